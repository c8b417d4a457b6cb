// What the tests of the two GLSL back ends share: a description of each back
// end (its OpenGL names and log headers) and a fixture with a fake context
// that offers both interfaces and a state guard.
#ifndef KESTRAVA_TESTS_UNIT_GLSLSHADERFIXTURE_H
#define KESTRAVA_TESTS_UNIT_GLSLSHADERFIXTURE_H

#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "gl/state/State.h"
#include "tests/support/LogText.h"
#include "tests/support/fakegl/FakeGL.h"
#include "tests/support/fakegl/fake_glsl.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

/** The OpenGL names and log headers of one back end. */
struct TGLSLBackEnd {
	const char *p_s_name;
	int n_api;
	CGLSLShader *(*p_create)(const char *p_s_vertex, const char *p_s_fragment);
	const char *p_s_vertex_header;
	const char *p_s_fragment_header;
	const char *p_s_link_header;
	const char *p_s_create_shader;
	const char *p_s_compile;
	const char *p_s_attach;
	const char *p_s_link;
	const char *p_s_delete_program;
	const char *p_s_delete_shader;
	const char *p_s_bind_attrib;
	const char *p_s_use_program;
	const char *p_s_suffix; ///< of the uniform setters: "" or "ARB"
	bool b_link_tests_error;
};

inline const TGLSLBackEnd &r_CoreBackEnd()
{
	static const TGLSLBackEnd t_back_end = {"Core", 2,
		[](const char *p_s_vertex, const char *p_s_fragment) -> CGLSLShader* {
			return new CGL_Core_shader(p_s_vertex, p_s_fragment); },
		"=== vertex shader (OpenGL 2.0 core) ===\n", "=== fragment shader (OpenGL 2.0 core) ===\n",
		"=== shader (OpenGL 2.0 core) ===\n", "glCreateShader", "glCompileShader", "glAttachShader",
		"glLinkProgram", "glDeleteProgram", "glDeleteShader", "glBindAttribLocation", "glUseProgram",
		"", false};
	return t_back_end;
}

inline const TGLSLBackEnd &r_ARBBackEnd()
{
	static const TGLSLBackEnd t_back_end = {"ARB", 1,
		[](const char *p_s_vertex, const char *p_s_fragment) -> CGLSLShader* {
			return new CGL_ARB_shader(p_s_vertex, p_s_fragment); },
		"=== vertex shader (ARB) ===\n", "=== fragment shader (ARB) ===\n", "=== shader (ARB) ===\n",
		"glCreateShaderObjectARB", "glCompileShaderARB", "glAttachObjectARB", "glLinkProgramARB",
		"glDeleteObjectARB", "glDeleteObjectARB", "glBindAttribLocationARB", "glUseProgramObjectARB",
		"ARB", true};
	return t_back_end;
}

inline std::ostream &operator <<(std::ostream &r_stream, const TGLSLBackEnd *p_back_end)
{
	return r_stream << p_back_end->p_s_name;
}

/** Takes a log text and frees it as the callers do; "(null)" for none. */
using testlog::s_TakeLog;

const char *const p_s_test_vertex = "void main() { gl_Position = ftransform(); }";
const char *const p_s_test_fragment = "void main() { gl_FragColor = vec4(1.0); }";
const char *const p_s_test_geometry = "void main() { EmitVertex(); }";

/**
 * A fake OpenGL 2.1 context that also lists the GLSL extensions, with the
 * entry points of both back ends loaded by their support tests and a guard.
 */
class CGLSLFakeContext : public testing::Test {
protected:
	std::unique_ptr<CGLState> p_guard;

	void SetUp() override
	{
		fakegl::Reset();
		fakegl::SetVersion("2.1 Fake");
		fakegl::SetExtensions("GL_ARB_shader_objects GL_ARB_vertex_shader GL_ARB_fragment_shader "
			"GL_ARB_shading_language_100 GL_EXT_geometry_shader4 GL_EXT_gpu_shader4");
		ASSERT_TRUE(CGL_Core_shader::b_Supported(true, true, true));
		ASSERT_TRUE(CGL_ARB_shader::b_Supported(true, true));
		p_guard.reset(new CGLState());
		ASSERT_NE(CGLState::p_Shadow, nullptr);
		fakegl::ClearLog();
	}

	void TearDown() override
	{
		p_guard.reset();
	}

	/** Logged calls whose function name is exactly p_s_function. */
	static std::vector<std::string> v_CallsOf(const char *p_s_function)
	{
		return fakegl::Calls((std::string(p_s_function) + "(").c_str());
	}

	typedef std::pair<const char*, std::function<void(CGLSLShader&)>> TState;
	/**
	 * The ways a freshly constructed object of two texts ends up not linked,
	 * for the tests of what only a linked object does. Each leaves the
	 * compile and link results as it found them.
	 */
	std::vector<TState> v_UnlinkedStates()
	{
		CGLState *p_state = p_guard.get();
		return {
			{"constructed", [](CGLSLShader&) {}},
			{"compile failed", [p_state](CGLSLShader &r_s) {
				fakegl::SetCompileResult(GL_FRAGMENT_SHADER, false, "ferr");
				char *p_s_log = nullptr;
				EXPECT_FALSE(r_s.b_Compile(p_state, &p_s_log));
				s_TakeLog(p_s_log);
				fakegl::SetCompileResult(GL_FRAGMENT_SHADER, true, ""); }},
			{"compiled, not linked", [p_state](CGLSLShader &r_s) {
				char *p_s_log = nullptr;
				EXPECT_TRUE(r_s.b_Compile(p_state, &p_s_log)); }},
			{"link failed", [p_state](CGLSLShader &r_s) {
				fakegl::SetLinkResult(false, "");
				char *p_s_log = nullptr;
				EXPECT_TRUE(r_s.b_Compile(p_state, &p_s_log));
				EXPECT_FALSE(r_s.b_Link(&p_s_log));
				fakegl::SetLinkResult(true, ""); }},
			{"deleted after the link", [p_state](CGLSLShader &r_s) {
				char *p_s_log = nullptr;
				EXPECT_TRUE(r_s.b_Compile(p_state, &p_s_log));
				EXPECT_TRUE(r_s.b_Link(&p_s_log));
				r_s.Delete(); }},
		};
	}
};

#endif // KESTRAVA_TESTS_UNIT_GLSLSHADERFIXTURE_H
