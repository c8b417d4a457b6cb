// The success path of the run, in-process on real OpenGL: every stage, the
// box filter stage with the portable form of its assembly filter (this OpenGL
// refuses the stage's own option), the final error check and the cleanup.
#include "program/stages/StageBoxFilter.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/shader/Shader.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/support/RunOutput.h"
#include "tests/gl/FilterPrograms.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TextureLevel.h"
#include "verify/Verify.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

/** Level n_level of a texture as BGRA bytes, bound through the run's guard so that its record stays true. */
std::vector<unsigned char> v_ReadLevel(CGLTexture_2D *p_texture, int n_level)
{
	return v_ReadTextureLevel(p_state, *p_texture, n_level);
}

TEST(BoxFilterStageGLTest, PortableFilterCompletesTheRunWithConsistentImagesAndReleasesEverything)
{
	ASSERT_EQ(nullptr, p_state) << "another test left the run's guard behind";
	CRunDirectory t_dir;
	ASSERT_FALSE(t_dir.s_dir.empty());
	std::srand(1); // the noise of a fresh process, which never seeds
	// the run leaves its state behind (the fragment program enable, blending,
	// the depth test, ...); the tests that follow expect OpenGL's defaults
	glPushAttrib(GL_ALL_ATTRIB_BITS);

	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	TRun t_run;
	bool b_stages = b_Stage_StateAndTextures(t_run) && b_Stage_Clock(t_run) &&
		b_Stage_MultipleRenderTargets(t_run);
	std::vector<unsigned char> v_clock_before[2], v_clock_after[2], v_texture0;
	if(b_stages) {
		for(int n_level = 0; n_level < 2; ++ n_level)
			v_clock_before[n_level] = v_ReadLevel(t_run.p_clock_texture, n_level);
		b_stages = b_Stage_BoxFilter(t_run, filter_programs::p_s_arb_box_filter);
	}
	GLint n_current_program = -1;
	GLint n_mrt_program = 0;
	GLuint p_texture_name[3] = {};
	if(b_stages) {
		for(int n_level = 0; n_level < 2; ++ n_level)
			v_clock_after[n_level] = v_ReadLevel(t_run.p_clock_texture, n_level);
		v_texture0 = v_ReadLevel(t_run.p_texture0, 0);
		glGetIntegerv(GL_CURRENT_PROGRAM, &n_current_program);
		p_texture_name[0] = t_run.p_texture0->n_Id;
		p_texture_name[1] = t_run.p_texture1->n_Id;
		p_texture_name[2] = t_run.p_clock_texture->n_Id;
		// the MRT shader's program, made current once to learn its name
		t_run.p_mrt_shader->Bind(p_state);
		glGetIntegerv(GL_CURRENT_PROGRAM, &n_mrt_program);
		t_run.p_mrt_shader->Release(p_state);
		CheckErrors();
		Cleanup(t_run);
	}
	glPopAttrib();
	const std::string s_stdout = testing::internal::GetCapturedStdout();
	const std::string s_stderr = testing::internal::GetCapturedStderr();
	ASSERT_TRUE(b_stages) << s_stdout << s_stderr;
	EXPECT_EQ(s_RunProgress(n_run_progress_num), s_stdout);
	EXPECT_EQ("", s_stderr); // no warning, no OpenGL error

	// the filter only read the clock texture and its mipmaps
	EXPECT_TRUE(v_clock_before[0] == v_clock_after[0]);
	EXPECT_TRUE(v_clock_before[1] == v_clock_after[1]);
	EXPECT_EQ(0, n_current_program); // no program left current after a pass

	// all eight files: the clock filtered alike by both passes, as on the CPU
	const std::map<std::string, TVerifyInput> t_files = t_ReadRunFiles(t_dir.s_dir);
	for(const TFileVerdict &r_verdict : v_VerifyFiles(t_files))
		EXPECT_EQ(verdict_Consistent, r_verdict.n_verdict) << s_FormatVerdict(r_verdict);
	// texture 0 ends holding the second pass's result
	TVerifyImage t_glsl;
	std::string s_reason;
	ASSERT_TRUE(t_files.count("7_clock_box_glsl.tga"));
	ASSERT_TRUE(b_DecodeTGA(t_files.at("7_clock_box_glsl.tga").v_bytes, t_glsl, s_reason)) << s_reason;
	EXPECT_TRUE(t_glsl.v_bgra == v_texture0);

	// the cleanup released every kept object, the guard last
	EXPECT_EQ(nullptr, p_state);
	for(GLuint n_name : p_texture_name) {
		EXPECT_NE(0u, n_name);
		EXPECT_FALSE(glIsTexture(n_name)) << n_name;
	}
	EXPECT_NE(0, n_mrt_program);
	EXPECT_FALSE(glep::glIsProgram(GLuint(n_mrt_program))) << n_mrt_program;
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

} // namespace
