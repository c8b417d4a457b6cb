// The multiple render target stage on the fake OpenGL: what it prints for
// every result of the shader build (warnings that let it go on, errors that
// stop it, "(null)" for a missing log), its other failures, and the order of
// its work when it succeeds.
#include "program/stages/Stages.h"

#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/Shader.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/support/fakegl/FakeGL.h"
#include "tests/support/fakegl/fake_framebuffer.h"
#include "tests/support/fakegl/fake_glsl.h"
#include "tests/support/DirectoryNames.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> TBytes;

const char *const p_s_stage_lines =
	"create render-buffer for multi r2t (with depth buffer)\n"
	"bulid very simple shader, using CGLShader\n";
const char *const p_s_fragment_header = "=== fragment shader (OpenGL 2.0 core) ===\n";
const char *const p_s_link_header = "=== shader (OpenGL 2.0 core) ===\n";

TBytes v_ReadFile(const char *p_s_name)
{
	std::ifstream t_in(p_s_name, std::ios::binary);
	return TBytes(std::istreambuf_iterator<char>(t_in), std::istreambuf_iterator<char>());
}

/**
 * A fake OpenGL 2.1 context with frame buffer objects, the run's guard and
 * its textures 0 and 1 as the earlier stages leave them (each filled with a
 * colour of its own, so that the snapshots show which texture they hold),
 * in a working directory of its own.
 */
class MRTStageTest : public testing::Test {
protected:
	TRun t_run;
	std::unique_ptr<CRunDirectory> p_dir; ///< the stage's working directory
	std::string s_stdout, s_stderr;

	void SetUp() override
	{
		fakegl::Reset();
		fakegl::SetVersion("2.1 Fake");
		// GLSL of OpenGL 2.0 without GL_ARB_shader_objects: the guard makes
		// programs current only through glUseProgram
		fakegl::SetExtensions("GL_EXT_framebuffer_object GL_ARB_fragment_shader GL_ARB_shading_language_100");
		ASSERT_TRUE(CGLFrameBuffer::b_Supported()); // the clock stage's test loads the group
		p_state = new CGLState();
		fakegl::SetInteger(GL_UNPACK_ALIGNMENT, {1});
		t_run.p_texture0 = p_Filled(1, 2, 3);
		t_run.p_texture1 = p_Filled(4, 5, 6);
		p_dir.reset(new CRunDirectory());
		ASSERT_FALSE(p_dir->s_dir.empty());
		fakegl::ClearLog();
	}

	void TearDown() override
	{
		delete t_run.p_mrt_shader;
		delete t_run.p_mrt_fbo;
		delete t_run.p_texture0;
		delete t_run.p_texture1;
		t_run = TRun();
		delete p_state;
		p_state = nullptr;
		std::remove("4_left.tga");
		std::remove("5_right.tga");
		if(p_dir) {
			EXPECT_EQ(v_DirectoryNames(p_dir->s_dir), std::vector<std::string>()) << "the stage left other files";
		}
		p_dir.reset();
	}

	static CGLTexture_2D *p_Filled(unsigned char n_red, unsigned char n_green, unsigned char n_blue)
	{
		std::vector<unsigned char> v_rgb(256 * 256 * 3);
		for(size_t i = 0; i < v_rgb.size(); i += 3) {
			v_rgb[i] = n_red;
			v_rgb[i + 1] = n_green;
			v_rgb[i + 2] = n_blue;
		}
		return new CGLTexture_2D(p_state, 256, 256, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, v_rgb.data());
	}

	bool b_RunStage()
	{
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		const bool b_result = b_Stage_MultipleRenderTargets(t_run);
		std::fflush(stdout);
		std::fflush(stderr);
		s_stdout = testing::internal::GetCapturedStdout();
		s_stderr = testing::internal::GetCapturedStderr();
		return b_result;
	}
};

TEST_F(MRTStageTest, EveryBuildResultPrintsItsMessages)
{
	const std::string s_f = p_s_fragment_header, s_l = p_s_link_header;
	struct TCase {
		const char *p_s_label;
		std::function<void()> f_script;
		bool b_result;
		std::string s_stderr;
	};
	const TCase p_case_list[] = {
		{"silent build", []() {}, true, ""},
		{"empty logs of length 1", []() { fakegl::SetEmptyLogLength(1); }, true, ""},
		{"compile and link warnings", []() {
			fakegl::SetCompileResult(GL_FRAGMENT_SHADER, true, "fw");
			fakegl::SetLinkResult(true, "lw"); }, true,
			"warning: while compiling shader:\n" + s_f + "fw\nwarning: while linking shader:\n" + s_l + "lw\n"},
		{"compile error", []() { fakegl::SetCompileResult(GL_FRAGMENT_SHADER, false, "ferr"); }, false,
			"error: error compiling shader:\n" + s_f + "ferr\n"},
		{"compile error without a log", []() { fakegl::SetCompileResult(GL_FRAGMENT_SHADER, false, ""); }, false,
			"error: error compiling shader:\n(null)\n"},
		{"link error", []() { fakegl::SetLinkResult(false, "lerr"); }, false,
			"error: error linking shader:\n" + s_l + "lerr\n"},
		{"link error without a log after a compile warning", []() {
			fakegl::SetCompileResult(GL_FRAGMENT_SHADER, true, "fw");
			fakegl::SetLinkResult(false, ""); }, false,
			"warning: while compiling shader:\n" + s_f + "fw\nerror: error linking shader:\n(null)\n"},
		{"no OpenGL 2.0", []() { fakegl::SetVersion("1.5 Fake"); }, false,
			"error: CGL_Core_shader not supported\n"},
		{"frame buffer not created", []() { fakegl::ErrorOnCall("glRenderbufferStorageEXT", GL_OUT_OF_MEMORY); },
			false, "error: failed to bind FBO for r2t\n"},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_label);
		fakegl::SetCompileResult(GL_FRAGMENT_SHADER, true, "");
		fakegl::SetLinkResult(true, "");
		fakegl::SetEmptyLogLength(0);
		fakegl::SetVersion("2.1 Fake");
		r_case.f_script();
		EXPECT_EQ(b_RunStage(), r_case.b_result);
		EXPECT_EQ(s_stdout, p_s_stage_lines);
		EXPECT_EQ(s_stderr, r_case.s_stderr);
		// the snapshots are the stage's last step
		EXPECT_EQ(access("4_left.tga", F_OK) == 0, r_case.b_result);
		EXPECT_EQ(access("5_right.tga", F_OK) == 0, r_case.b_result);
		std::remove("4_left.tga");
		std::remove("5_right.tga");
		// the next case starts from the stage's beginning again
		delete t_run.p_mrt_shader;
		delete t_run.p_mrt_fbo;
		t_run.p_mrt_shader = nullptr;
		t_run.p_mrt_fbo = nullptr;
		while(fakegl::b_ErrorPending())
			glGetError();
	}
}

TEST_F(MRTStageTest, OneQuadDrawsIntoBothAttachmentsAndNoProgramStaysCurrent)
{
	ASSERT_TRUE(b_RunStage()) << s_stderr;
	// only a fragment shader, with the stage's one-line text
	ASSERT_EQ(fakegl::GLSLShaders().size(), 1u);
	const fakegl::TGLSLShader &r_shader = fakegl::GLSLShaders().begin()->second;
	EXPECT_EQ(r_shader.n_type, GLenum(GL_FRAGMENT_SHADER));
	EXPECT_EQ(r_shader.s_source,
		"void main() { gl_FragData[0] = vec4(1, 0, 0, 1); gl_FragData[1] = vec4(0, 1, 0, 1); }");
	ASSERT_NE(t_run.p_mrt_shader, nullptr);
	EXPECT_EQ(t_run.p_mrt_shader->n_Api(), 2);
	const GLuint n_program = fakegl::GLSLPrograms().begin()->first;

	// texture 0 on attachment 0 and texture 1 on attachment 1 while the quad is drawn
	const std::vector<std::string> &r_v_log = fakegl::Log();
	const std::string s_attach = "glFramebufferTexture2DEXT(0x8D40, ";
	const std::vector<std::string> v_expected_order = {
		s_attach + "0x8CE0, 0x0DE1, " + std::to_string(t_run.p_texture0->n_Id) + ", 0)",
		s_attach + "0x8CE1, 0x0DE1, " + std::to_string(t_run.p_texture1->n_Id) + ", 0)",
		"glClearColor(1, 1, 1, 1)",
		"glClear(0x4100)",
		"glUseProgram(" + std::to_string(n_program) + ")",
		"glBegin(0x0007)",
		"glVertex2f(-1, -1)", "glVertex2f(1, -1)", "glVertex2f(1, 1)", "glVertex2f(-1, 1)",
		"glEnd()",
		s_attach + "0x8CE0, 0x0DE1, 0, 0)",
		s_attach + "0x8CE1, 0x0DE1, 0, 0)",
		"glBindFramebufferEXT(0x8D40, 0)",
		"glUseProgram(0)",
	};
	auto p_at = r_v_log.begin();
	for(const std::string &r_s_call : v_expected_order) {
		p_at = std::find(p_at, r_v_log.end(), r_s_call);
		ASSERT_NE(p_at, r_v_log.end()) << "missing, or out of order: " << r_s_call;
	}
	EXPECT_TRUE(fakegl::b_Enabled(GL_DEPTH_TEST));
	EXPECT_EQ(fakegl::n_Integer(GL_CURRENT_PROGRAM), 0);
	EXPECT_EQ(fakegl::n_BoundFramebuffer(), 0u);
	EXPECT_EQ(fakegl::GetIntegers(GL_VIEWPORT), (std::vector<GLint>{0, 0, 256, 256}));

	// "4_left.tga" holds texture 1, "5_right.tga" texture 0
	const std::pair<const char*, TBytes> p_file_list[] = {
		{"4_left.tga", {6, 5, 4, 0xFF}}, {"5_right.tga", {3, 2, 1, 0xFF}}};
	for(const auto &r_file : p_file_list) {
		SCOPED_TRACE(r_file.first);
		const TBytes v_file = v_ReadFile(r_file.first);
		ASSERT_EQ(v_file.size(), 18u + 256 * 256 * 4);
		long n_other = 0;
		for(size_t n_offset = 18; n_offset < v_file.size(); n_offset += 4)
			n_other += !std::equal(r_file.second.begin(), r_file.second.end(), v_file.begin() + std::ptrdiff_t(n_offset));
		EXPECT_EQ(n_other, 0);
	}
}

} // namespace
