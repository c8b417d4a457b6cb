// An OpenGL error raised at each of the library's glGetError checkpoints, seen
// from the code that uses the checkpoint: the run of the benchmark's stages
// on the fake (which message, which exit path, which images), and the shader
// object for the checkpoints that the run cannot reach (GLSL through
// GL_ARB_shader_objects, geometry parameters, attribute binding). Each error
// is consumed by the first checkpoint after it, so none is left behind.
#include "program/stages/Stages.h"
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "gl/shaderobject/ShaderInfo.h"
#include "gl/shaderobject/ShaderObject.h"
#include "gl/shaderobject/ShaderParams.h"
#include "gl/state/State.h"
#include "tests/support/fakegl/FakeGL.h"
#include "tests/support/fakegl/fake_arbprogram.h"
#include "tests/support/fakegl/fake_glsl.h"
#include "tests/support/RunOutput.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "program/process/AddressSanitizer.h"
#ifdef KESTRAVA_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

/** What a run shows: its exit path, its two streams, and how many images it wrote, in order. */
struct TRunOutcome {
	int n_result;
	std::string s_out, s_err;
	int n_image_num;
};

std::ostream &operator <<(std::ostream &r_stream, const TRunOutcome &r_outcome)
{
	return r_stream << "result " << r_outcome.n_result << ", " << r_outcome.n_image_num <<
		" images\nstdout:\n" << r_outcome.s_out << "stderr:\n" << r_outcome.s_err;
}

bool operator ==(const TRunOutcome &r_a, const TRunOutcome &r_b)
{
	return r_a.n_result == r_b.n_result && r_a.s_out == r_b.s_out && r_a.s_err == r_b.s_err &&
		r_a.n_image_num == r_b.n_image_num;
}

/**
 * A failed box filter pass leaves its shader object and table to process
 * exit, on purpose; the allocation-failure tests check that nothing else is
 * left. Here they are kept out of the leak report.
 */
bool b_RunBoxFilter(TRun &r_run)
{
#ifdef KESTRAVA_ADDRESS_SANITIZER
	__lsan::ScopedDisabler t_left_to_process_exit;
#endif
	return b_Stage_BoxFilter(r_run);
}

/** A fake OpenGL 2.1 context on which the whole run succeeds, in a working directory of its own. */
class GLFailureTest : public testing::Test {
protected:
	std::unique_ptr<CRunDirectory> p_dir; ///< the test's working directory

	/** A fresh context (every case starts from one). */
	static void ScriptContext()
	{
		fakegl::Reset();
		fakegl::SetExtensions("GL_EXT_framebuffer_object GL_ARB_draw_buffers GL_ARB_vertex_program "
			"GL_ARB_fragment_program GL_ARB_shader_objects GL_ARB_vertex_shader "
			"GL_ARB_fragment_shader GL_ARB_shading_language_100 GL_EXT_geometry_shader4");
		fakegl::SetActiveUniforms({{"n_tex", GL_SAMPLER_2D, 1, 0}, {"v_pix", GL_FLOAT_VEC4, 1, 1}});
	}

	void SetUp() override
	{
		p_dir.reset(new CRunDirectory());
		ASSERT_FALSE(p_dir->s_dir.empty());
	}

	void TearDown() override
	{
		RemoveImages();
		p_dir.reset();
	}

	void RemoveImages()
	{
		for(const char *p_s_image : p_s_run_file_list)
			std::remove(p_s_image);
	}

	/** The stages in the program's order, the final check and the cleanup, as the program runs them. */
	TRunOutcome t_Run()
	{
		TRun t_run;
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		const bool b_complete = b_Stage_StateAndTextures(t_run) && b_Stage_Clock(t_run) &&
			b_Stage_MultipleRenderTargets(t_run) && b_RunBoxFilter(t_run);
		if(b_complete) {
			CheckErrors();
			Cleanup(t_run);
		}
		TRunOutcome t_outcome = {(b_complete)? 0 : -1, testing::internal::GetCapturedStdout(),
			testing::internal::GetCapturedStderr(), 0};
		if(!b_complete) {
			testing::internal::CaptureStdout();
			Cleanup(t_run); // what process exit does after the failure
			testing::internal::GetCapturedStdout();
		}
		while(t_outcome.n_image_num < n_run_file_num &&
		   access(p_s_run_file_list[t_outcome.n_image_num], F_OK) == 0)
			++ t_outcome.n_image_num;
		RemoveImages();
		return t_outcome;
	}
};

TEST_F(GLFailureTest, AnErrorAtEachCheckpointOfTheRunEndsItWithItsMessage)
{
	const std::string s_compile_error = "error: error compiling shader:\n";
	const std::string s_bind_error = "error: failed to bind FBO for r2t\n";
	const std::string s_fp_log = "=== fragment program (ARB) ===\nfp warning";
	const struct TCase {
		const char *p_s_checkpoint;
		std::function<void()> f_raise;
		TRunOutcome t_expected;
	} p_case_list[] = {
		// a texture whose creation failed has no name, which the snapshot refuses
		// (it would read OpenGL's texture 0, of another size, into the buffer)
		{"creation of the noise texture", []() { fakegl::ErrorOnCall("glTexImage2D", GL_OUT_OF_MEMORY, 3); },
			{-1, s_RunProgress(3), "error: error saving texture to file\n\t2_noise.tga: no texture to read\n", 2}},
		{"clock frame buffer object", []() { fakegl::ErrorOnCall("glBindFramebufferEXT", GL_OUT_OF_MEMORY); },
			{-1, s_RunProgress(5), s_bind_error, 3}},
		{"clock depth renderbuffer", []() { fakegl::ErrorOnCall("glRenderbufferStorageEXT", GL_OUT_OF_MEMORY); },
			{-1, s_RunProgress(5), s_bind_error, 3}},
		{"MRT frame buffer object", []() { fakegl::ErrorOnCall("glGenFramebuffersEXT", GL_INVALID_VALUE, 2); },
			{-1, s_RunProgress(7), s_bind_error, 4}},
		{"MRT depth renderbuffer", []() { fakegl::ErrorOnCall("glRenderbufferStorageEXT", GL_OUT_OF_MEMORY, 2); },
			{-1, s_RunProgress(7), s_bind_error, 4}},
		// an error pending before a snapshot's readback is not the readback's:
		// the snapshot takes it and the final check reports it
		{"an error left by the clock's mipmaps, taken by its snapshot",
			[]() { fakegl::ErrorOnCall("glGenerateMipmapEXT", GL_INVALID_OPERATION); },
			{0, s_RunProgress(n_run_progress_num), "error: OpenGL errors detected\n", 8}},
		{"end of the MRT shader's compile", []() { fakegl::ErrorOnCall("glAttachShader", GL_INVALID_OPERATION); },
			{-1, s_RunProgress(7), s_compile_error + "(null)\n", 4}},
		// OpenGL 2.0 linking reports the status only: the error stays pending
		// until the stage's snapshots, which keep it for the final check
		{"end of the MRT shader's link, taken by its snapshot",
			[]() { fakegl::ErrorOnCall("glLinkProgram", GL_INVALID_OPERATION); },
			{0, s_RunProgress(n_run_progress_num), "error: OpenGL errors detected\n", 8}},
		{"the readback of the clock", []() { fakegl::ErrorOnCall("glGetTexImage", GL_INVALID_OPERATION, 4); },
			{-1, s_RunProgress(5), "error: error saving texture to file\n"
				"\t3_clock.tga: OpenGL error 0x0502 in the readback\n", 3}},
		{"end of the assembly program's compile, its warning kept", []() {
			fakegl::SetProgramResult(GL_FRAGMENT_PROGRAM_ARB, -1, "fp warning");
			fakegl::ErrorOnCall("glProgramStringARB", GL_INVALID_OPERATION); },
			{-1, s_RunProgress(9), s_compile_error + s_fp_log + "\n(null)\n", 6}},
		{"end of the GLSL filter's compile", []() { fakegl::ErrorOnCall("glAttachShader", GL_INVALID_OPERATION, 2); },
			{-1, s_RunProgress(10), s_compile_error + "(null)\n(null)\n", 7}},
		{"uniform count, an error left by the GLSL filter's link",
			[]() { fakegl::ErrorOnCall("glLinkProgram", GL_INVALID_OPERATION, 2); },
			{-1, s_RunProgress(10), s_compile_error + "(null)\n(null)\n", 7}},
		{"uniform name of the GLSL filter", []() { fakegl::ErrorOnCall("glGetActiveUniform", GL_INVALID_VALUE, 2); },
			{-1, s_RunProgress(10), s_compile_error + "(null)\n(null)\n", 7}},
		{"the driver's final check", []() { fakegl::ErrorOnCall("glClear", GL_INVALID_OPERATION, 4); },
			{0, s_RunProgress(n_run_progress_num), "error: OpenGL errors detected\n", 8}},
	};
	ScriptContext();
	ASSERT_EQ((TRunOutcome{0, s_RunProgress(n_run_progress_num), "", 8}), t_Run()) << "without an error";
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_checkpoint);
		ScriptContext();
		r_case.f_raise();
		EXPECT_EQ(r_case.t_expected, t_Run());
		EXPECT_FALSE(fakegl::b_ErrorPending()) << "the checkpoint consumed the error";
	}
}

/** The fake with both GLSL interfaces, assembly programs and geometry shaders, and a guard. */
class GLFailureShaderObjectTest : public testing::Test {
protected:
	std::unique_ptr<CGLState> p_guard;

	/** A fresh context of the given version and its guard (every case starts from one). */
	void ScriptContext(const char *p_s_version)
	{
		p_guard.reset();
		fakegl::Reset();
		fakegl::SetVersion(p_s_version);
		fakegl::SetExtensions("GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader "
			"GL_ARB_shading_language_100 GL_EXT_geometry_shader4");
		fakegl::SetActiveUniforms({{"v_pix", GL_FLOAT_VEC4, 1, 0}});
		p_guard.reset(new CGLState);
	}

	void SetUp() override
	{
		ScriptContext("2.1 Fake");
	}
};

TEST_F(GLFailureShaderObjectTest, AnErrorAtACheckpointFailsTheBuildAndBindUploadsNothing)
{
	const char *const p_s_vertex = "void main() { gl_Position = ftransform(); }";
	const char *const p_s_geometry = "void main() { EmitVertex(); }";
	const char *const p_s_fragment = "uniform vec4 v_pix;\nvoid main() { gl_FragColor = v_pix; }";
	const struct TCase {
		const char *p_s_checkpoint;
		const char *p_s_version;
		bool b_geometry;
		const char *p_s_function; ///< raises the error
		int n_nth;
		int n_api;                ///< of the shader that was chosen
		bool b_shader_kept;       ///< the build failed after compiling and linking
		const char *p_s_not_reached; ///< the build stops before this call
	} p_case_list[] = {
		{"end of compile, GL_ARB_shader_objects", "1.5 Fake", false, "glAttachObjectARB", 2, 1, false,
			"glLinkProgramARB"},
		{"end of link, GL_ARB_shader_objects", "1.5 Fake", false, "glLinkProgramARB", 1, 1, false,
			"glGetActiveUniformARB"},
		// the seventh query is the uniform count, after two per stage and two of the link
		{"uniform count, GL_ARB_shader_objects", "1.5 Fake", false, "glGetObjectParameterivARB", 7, 1, true,
			"glGetActiveUniformARB"},
		{"geometry parameters", "2.1 Fake", true, "glProgramParameteriEXT", 2, 2, true, "glLinkProgram"},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_checkpoint);
		ScriptContext(r_case.p_s_version);
		CGLShaderInfo t_vertex("vertex", 0, p_s_vertex, nullptr);
		CGLShaderInfo t_geometry("geometry", 0, p_s_geometry, nullptr);
		CGLShaderInfo t_fragment("fragment", 0, p_s_fragment, nullptr);
		CGLShaderObject t_object(&t_vertex, (r_case.b_geometry)? &t_geometry : nullptr, &t_fragment);
		ASSERT_TRUE(t_object.b_Compile_Link(p_guard.get(), nullptr, nullptr)) << "without an error";
		ASSERT_EQ(r_case.n_api, t_object.p_GetShader()->n_Api());

		fakegl::ErrorOnCall(r_case.p_s_function, GL_INVALID_OPERATION, r_case.n_nth);
		fakegl::ClearLog();
		EXPECT_FALSE(t_object.b_Compile_Link(p_guard.get(), nullptr, nullptr));
		EXPECT_FALSE(fakegl::b_ErrorPending()) << "the checkpoint consumed the error";
		EXPECT_EQ(0u, fakegl::n_Count(r_case.p_s_not_reached)) << "the build stopped at the checkpoint";
		EXPECT_EQ(r_case.b_shader_kept, t_object.p_GetShader() != nullptr);
		EXPECT_EQ(nullptr, t_object.p_GetParameterBuffer()) << "no parameter list was built";
		fakegl::ClearLog();
		EXPECT_FALSE(t_object.Bind(p_guard.get(), nullptr));
		EXPECT_TRUE(fakegl::Calls("glUniform").empty());
		// the error belonged to that build only
		EXPECT_TRUE(t_object.b_Compile_Link(p_guard.get(), nullptr, nullptr));
	}
}

TEST_F(GLFailureShaderObjectTest, AttributeBindingReportsAnErrorLeftByEarlierCode)
{
	const std::function<CGLSLShader*()> p_make_list[] = {
		[]() -> CGLSLShader* { return new CGL_ARB_shader("void main() {}", nullptr); },
		[]() -> CGLSLShader* { return new CGL_Core_shader("void main() {}", nullptr); }
	};
	for(const auto &f_make : p_make_list) {
		std::unique_ptr<CGLSLShader> p_shader(f_make());
		SCOPED_TRACE(p_shader->n_Api());
		ASSERT_TRUE(CGL_ARB_shader::b_Supported(true, false));
		ASSERT_TRUE(CGL_Core_shader::b_Supported(true, false));
		char *p_s_log = nullptr;
		ASSERT_TRUE(p_shader->b_Compile(p_guard.get(), &p_s_log));
		fakegl::PushError(GL_INVALID_VALUE);
		EXPECT_FALSE(p_shader->b_BindAttribLocation(1, "v_pos"));
		EXPECT_FALSE(fakegl::b_ErrorPending());
		EXPECT_TRUE(p_shader->b_BindAttribLocation(2, "v_normal")) << "the error was consumed";
		EXPECT_TRUE(p_shader->b_Link(&p_s_log));
		EXPECT_EQ(nullptr, p_s_log);
	}
}

} // namespace
