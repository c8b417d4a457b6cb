// The checks of --check-state on real OpenGL, failing: a value changed
// directly through OpenGL behind the guard's back is named with both of its
// values, and an object that outlives the cleanup of an in-process run is
// named with its kind and name.
#include "program/stages/BoxFilterSources.h"
#include "program/stages/RunCheck.h"
#include "program/stages/StageBoxFilter.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/extensions/ExtensionHandler.h"
#include "gl/shader/Shader.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/support/RunOutput.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <functional>
#include <string>

namespace {

/** What one check printed on its two streams, and its result. */
struct TCheckOutput {
	bool b_result;
	std::string s_stdout, s_stderr;
};

TCheckOutput t_Check(const std::function<bool()> &f_check)
{
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	TCheckOutput t_output;
	t_output.b_result = f_check();
	t_output.s_stdout = testing::internal::GetCapturedStdout();
	t_output.s_stderr = testing::internal::GetCapturedStderr();
	return t_output;
}

class StateCheckGLTest : public testing::Test {
protected:
	CGLState *p_guard = nullptr;
	GLuint n_texture = 0;
	CRunCheck t_check;

	void SetUp() override
	{
		while(glGetError() != GL_NO_ERROR)
			;
		glPushAttrib(GL_ALL_ATTRIB_BITS);
		// the values the cases below start from, captured by the guard
		glDisable(GL_BLEND);
		glColor4f(1, 1, 1, 1);
		glDepthFunc(GL_LESS);
		glGenTextures(1, &n_texture);
		p_guard = new CGLState;
		ASSERT_GE(CGLState::p_Shadow->n_TextureUnitNum, 3);
		glep::glActiveTexture(GL_TEXTURE1);
		glBindTexture(GL_TEXTURE_2D, 0);
		glep::glActiveTexture(GL_TEXTURE0);
		p_guard->Update();
	}

	void TearDown() override
	{
		delete p_guard;
		glDeleteTextures(1, &n_texture);
		glPopAttrib();
		EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
	}

	bool b_StateConsistent()
	{
		return t_check.b_StateConsistent();
	}
};

TEST_F(StateCheckGLTest, ValueChangedBehindTheGuardsBackIsNamedWithBothValues)
{
	const GLuint n_name = n_texture;
	const struct {
		const char *p_s_what;
		std::function<void()> f_change, f_undo;
		std::string s_difference;
	} p_case_list[] = {
		{"a capability", [] { glEnable(GL_BLEND); }, [] { glDisable(GL_BLEND); },
			"GL_BLEND is disabled in the record, enabled in OpenGL"},
		{"a value the guard sets", [] { glColor4f(0.25f, 0.5f, 0.75f, 1); }, [] { glColor4f(1, 1, 1, 1); },
			"GL_CURRENT_COLOR is 1 1 1 1 in the record, 0.25 0.5 0.75 1 in OpenGL"},
		{"a binding on another unit", [n_name] {
				glep::glActiveTexture(GL_TEXTURE1);
				glBindTexture(GL_TEXTURE_2D, n_name);
				glep::glActiveTexture(GL_TEXTURE0);
			}, [] {
				glep::glActiveTexture(GL_TEXTURE1);
				glBindTexture(GL_TEXTURE_2D, 0);
				glep::glActiveTexture(GL_TEXTURE0);
			}, "GL_TEXTURE_BINDING_2D of unit 1 is 0 in the record, " + std::to_string(n_name) + " in OpenGL"},
		{"the active unit", [] { glep::glActiveTexture(GL_TEXTURE2); }, [] { glep::glActiveTexture(GL_TEXTURE0); },
			"GL_ACTIVE_TEXTURE unit is 0 in the record, 2 in OpenGL"},
		{"a value no guard operation sets", [] { glDepthFunc(GL_ALWAYS); }, [] { glDepthFunc(GL_LESS); },
			"GL_DEPTH_FUNC is 0x0201 in the record, 0x0207 in OpenGL"},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_what);
		r_case.f_change();
		const TCheckOutput t_differs = t_Check([this] { return b_StateConsistent(); });
		EXPECT_FALSE(t_differs.b_result);
		EXPECT_EQ("", t_differs.s_stdout);
		EXPECT_EQ("error: state record differs from OpenGL: " + r_case.s_difference + "\n", t_differs.s_stderr);
		r_case.f_undo();
		const TCheckOutput t_agrees = t_Check([this] { return b_StateConsistent(); });
		EXPECT_TRUE(t_agrees.b_result) << t_agrees.s_stderr;
		EXPECT_TRUE(!t_agrees.s_stdout.empty() && t_agrees.s_stdout.back() == '\n' &&
			b_IsConsistentStateLine(t_agrees.s_stdout.substr(0, t_agrees.s_stdout.size() - 1))) << t_agrees.s_stdout;
		EXPECT_EQ("", t_agrees.s_stderr);
	}
}

TEST_F(StateCheckGLTest, ComparisonLeavesTheActiveUnitAndTheErrorFlagAsFound)
{
	for(GLenum n_unit : {GL_TEXTURE2, GL_TEXTURE0}) {
		glep::glActiveTexture(n_unit);
		p_guard->Update();
		const TCheckOutput t_output = t_Check([this] { return b_StateConsistent(); });
		EXPECT_TRUE(t_output.b_result) << t_output.s_stderr;
		GLint n_active = 0;
		glGetIntegerv(GL_ACTIVE_TEXTURE, &n_active);
		EXPECT_EQ(GLint(n_unit), n_active);
		EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
	}
	// an error raised before the comparison is still there for the run's final check
	glEnable(GL_TEXTURE_GEN_MODE); // not a capability: GL_INVALID_ENUM
	const TCheckOutput t_output = t_Check([this] { return b_StateConsistent(); });
	EXPECT_TRUE(t_output.b_result) << t_output.s_stderr;
	EXPECT_EQ(GLenum(GL_INVALID_ENUM), glGetError());
}

/**
 * The run of the program with the checks, in-process, up to the cleanup; the
 * cleanup leaves the object that f_forget takes out of the run (it returns
 * the expected message text), then the released check runs.
 */
struct TLeakCase {
	const char *p_s_what;
	std::function<std::string(TRun &r_run)> f_forget;
	std::function<void()> f_delete; ///< deletes what was forgotten, after the check
};

TEST(RunCheckGLTest, ObjectLeftAfterTheCleanupIsNamed)
{
	CGLTexture_2D *p_texture = nullptr;
	CGLShader *p_shader = nullptr;
	const TLeakCase p_case_list[] = {
		{"a texture", [&p_texture](TRun &r_run) {
				p_texture = r_run.p_texture1;
				r_run.p_texture1 = nullptr;
				return "texture " + std::to_string(p_texture->n_Id);
			}, [&p_texture] { delete p_texture; }},
		{"the MRT shader's program", [&p_shader](TRun &r_run) {
				p_shader = r_run.p_mrt_shader;
				r_run.p_mrt_shader = nullptr;
				// made current once to learn its name
				p_shader->Bind(p_state);
				GLint n_program = 0;
				glGetIntegerv(GL_CURRENT_PROGRAM, &n_program);
				p_shader->Release(p_state);
				return "program " + std::to_string(n_program);
			}, [&p_shader] { delete p_shader; }},
	};
	for(const TLeakCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_what);
		ASSERT_EQ(nullptr, p_state) << "another test left the run's guard behind";
		CRunDirectory t_dir;
		ASSERT_FALSE(t_dir.s_dir.empty());
		glPushAttrib(GL_ALL_ATTRIB_BITS); // the run leaves its state behind
		CRunCheck t_check;
		std::string s_left;
		const TCheckOutput t_run_output = t_Check([&] {
			TRun t_run;
			t_run.p_check = &t_check;
			if(!b_Stage_StateAndTextures(t_run) || !t_check.b_StateConsistent() ||
			   !b_Stage_Clock(t_run) || !t_check.b_StateConsistent() ||
			   !b_Stage_MultipleRenderTargets(t_run) || !t_check.b_StateConsistent() ||
			   !b_Stage_BoxFilter(t_run, p_s_box_filter_portable_arbfp_source))
				return false;
			t_check.AddKeptObjects(t_run);
			s_left = r_case.f_forget(t_run);
			Cleanup(t_run);
			return true;
		});
		ASSERT_TRUE(t_run_output.b_result) << t_run_output.s_stdout << t_run_output.s_stderr;
		const TCheckOutput t_left = t_Check([&t_check] { return t_check.b_AllReleased(); });
		EXPECT_FALSE(t_left.b_result);
		EXPECT_EQ("", t_left.s_stdout);
		EXPECT_EQ("error: OpenGL object left after the cleanup: " + s_left + "\n", t_left.s_stderr);
		// once that one is gone too, the check finds every object of the run released
		r_case.f_delete();
		const TCheckOutput t_gone = t_Check([&t_check] { return t_check.b_AllReleased(); });
		EXPECT_TRUE(t_gone.b_result) << t_gone.s_stderr;
		EXPECT_EQ("\tall 10 OpenGL objects released\n", t_gone.s_stdout);
		glPopAttrib();
		EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
	}
}

TEST(RunCheckGLTest, AnObjectOpenGLCannotBeAskedAboutIsNoReleasedObject)
{
	// a context without the query's entry point cannot vouch for the object:
	// the check fails, naming it, instead of counting it released
	ASSERT_EQ(0, CGLExtensionHandler::n_GetEXTFramebufferObjectFuncPointers());
	ASSERT_EQ(0, CGLExtensionHandler::n_GetGL20FuncPointers());
	ASSERT_EQ(0, CGLExtensionHandler::n_GetARBVertexProgramFuncPointers());
	GLuint n_texture = 0;
	glGenTextures(1, &n_texture);
	glDeleteTextures(1, &n_texture); // released: asked first, and found gone
	const struct {
		CRunCheck::EKind n_kind;
		void **p_entry_point; ///< the variable of the query, cleared for the case
		const char *p_s_named;
	} p_case_list[] = {
		{CRunCheck::kind_FrameBuffer, reinterpret_cast<void**>(&glep::glIsFramebufferEXT), "frame buffer 7"},
		{CRunCheck::kind_RenderBuffer, reinterpret_cast<void**>(&glep::glIsRenderbufferEXT), "render buffer 7"},
		{CRunCheck::kind_Program, reinterpret_cast<void**>(&glep::glIsProgram), "program 7"},
		{CRunCheck::kind_AssemblyProgram, reinterpret_cast<void**>(&glep::glIsProgramARB), "program 7"},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_named);
		CRunCheck t_check;
		t_check.Add(CRunCheck::kind_Texture, n_texture);
		t_check.Add(r_case.n_kind, 7); // never made: with the query there, it is released
		void *const p_saved = *r_case.p_entry_point;
		ASSERT_NE(nullptr, p_saved);
		*r_case.p_entry_point = nullptr;
		const TCheckOutput t_unasked = t_Check([&t_check] { return t_check.b_AllReleased(); });
		*r_case.p_entry_point = p_saved;
		EXPECT_FALSE(t_unasked.b_result);
		EXPECT_EQ("", t_unasked.s_stdout);
		EXPECT_EQ(std::string("error: OpenGL cannot be asked whether ") + r_case.p_s_named + " was released\n",
			t_unasked.s_stderr);
		const TCheckOutput t_asked = t_Check([&t_check] { return t_check.b_AllReleased(); });
		EXPECT_TRUE(t_asked.b_result) << t_asked.s_stderr;
		EXPECT_EQ("\tall 2 OpenGL objects released\n", t_asked.s_stdout);
	}
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

} // namespace
