// A run that fails releases everything it made, as the cleanup of a
// complete run does: after the failed run no OpenGL object of any kind is
// left (and in the sanitizer build the leak check at the child's exit finds
// no block of the project's). Each failure path is a context of its own in
// a child process: the box filter refused (Mesa's default), no frame buffer
// objects (the run ends at the clock), OpenGL 1.5 (it ends at the MRT
// stage's shader).
#include "program/stages/Stages.h"

#include "gl/extensions/EntryPoints.h"
#include "tests/gl/ChildRun.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

/** The names asked for of each kind: far more than a run makes in a fresh process. */
const GLuint n_max_name = 1024;

/**
 * The OpenGL objects that exist, as "KIND NAME": in this fresh child
 * process every one of them is the run's. Kinds whose query the context
 * does not provide have no objects either.
 */
std::vector<std::string> v_LiveObjects()
{
	const struct {
		const char *p_s_kind;
		GLboolean (*p_is)(GLuint);
	} p_kind_list[] = {
		{"texture", glIsTexture},
		{"frame buffer", glep::glIsFramebufferEXT},
		{"render buffer", glep::glIsRenderbufferEXT},
		{"program", glep::glIsProgram},
		{"assembly program", glep::glIsProgramARB}
	};
	std::vector<std::string> v_objects;
	for(const auto &r_kind : p_kind_list) {
		for(GLuint n_name = 1; r_kind.p_is && n_name <= n_max_name; ++ n_name) {
			if(r_kind.p_is(n_name) == GL_TRUE)
				v_objects.push_back(std::string(r_kind.p_s_kind) + " " + std::to_string(n_name));
		}
	}
	return v_objects;
}

TEST(FailedRunGLTest, EveryFailurePathReleasesWhatTheRunMade)
{
	for(const char *p_s_env : {"", "MESA_EXTENSION_OVERRIDE=-GL_EXT_framebuffer_object",
	   "MESA_GL_VERSION_OVERRIDE=1.5"}) {
		SCOPED_TRACE(p_s_env);
		PrintChildLines(s_ExpectChildTestsPass(std::string("KESTRAVA_FAILED_RUN_CHILD=1 ") + p_s_env,
			"FailedRunChildGLTest.*"), "failed run: ");
	}
}

TEST(FailedRunChildGLTest, NoObjectOutlivesTheFailedRun)
{
	if(!std::getenv("KESTRAVA_FAILED_RUN_CHILD"))
		GTEST_SKIP() << "runs only as the child of FailedRunGLTest.EveryFailurePathReleasesWhatTheRunMade";
	CRunDirectory t_dir;
	ASSERT_FALSE(t_dir.s_dir.empty());
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	const int n_result = n_Run();
	const std::string s_stdout = testing::internal::GetCapturedStdout();
	const std::string s_stderr = testing::internal::GetCapturedStderr();
	ASSERT_EQ(-1, n_result) << "the run did not fail on this context:\n" << s_stdout;
	std::printf("failed run: %s", s_stderr.substr(0, s_stderr.find('\n') + 1).c_str());
	EXPECT_EQ(std::vector<std::string>(), v_LiveObjects()) << "left by the failed run";
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

} // namespace
