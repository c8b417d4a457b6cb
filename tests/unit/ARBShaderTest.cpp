// What only the GL_ARB_shader_objects back end has, on the fake OpenGL: its
// support test over the four extensions and their entry points.
#include "tests/unit/GLSLShaderFixture.h"

namespace {

// An empty subclass: it gives these tests a suite name of their own while they keep the shared
// fixture's set-up.
class ARBShaderTest : public CGLSLFakeContext {};

TEST_F(ARBShaderTest, SupportNeedsEveryExtensionTheFlagsAskFor)
{
	const char *const p_s_all = "GL_ARB_shading_language_100 GL_ARB_vertex_shader "
		"GL_ARB_fragment_shader GL_ARB_shader_objects";
	struct TCase {
		const char *p_s_label;
		const char *p_s_extensions;
		const char *p_s_missing; ///< an entry point that does not resolve, or null
		bool b_both;             ///< (true, true)
		bool b_vertex;           ///< (true, false)
		bool b_fragment;         ///< (false, true)
	};
	// The shading language and shader objects serve both stages, so losing either clears all three
	// results. Losing one stage's extension clears only the flag pairs that ask for that stage.
	// The last row lists GL_ARB_shading_language_1000, in which a plain substring search would
	// wrongly find the _100 name.
	const TCase p_case_list[] = {
		{"all listed", p_s_all, nullptr, true, true, true},
		{"no shading language", "GL_ARB_vertex_shader GL_ARB_fragment_shader GL_ARB_shader_objects",
			nullptr, false, false, false},
		{"no vertex shader", "GL_ARB_shading_language_100 GL_ARB_fragment_shader GL_ARB_shader_objects",
			nullptr, false, false, true},
		{"no fragment shader", "GL_ARB_shading_language_100 GL_ARB_vertex_shader GL_ARB_shader_objects",
			nullptr, false, true, false},
		{"no shader objects", "GL_ARB_shading_language_100 GL_ARB_vertex_shader GL_ARB_fragment_shader",
			nullptr, false, false, false},
		{"vertex group incomplete", p_s_all, "glBindAttribLocationARB", false, false, true},
		{"shader object group incomplete", p_s_all, "glGetInfoLogARB", false, false, false},
		{"a name that is only a prefix", "GL_ARB_shading_language_1000 GL_ARB_vertex_shader "
			"GL_ARB_fragment_shader GL_ARB_shader_objects", nullptr, false, false, false},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_label);
		// Forgets the entry point the previous case made missing; otherwise it would fail the
		// cases after it too.
		fakegl::Reset();
		fakegl::SetVersion("1.5 Fake"); // no OpenGL 2.0 needed
		fakegl::SetExtensions(r_case.p_s_extensions);
		if(r_case.p_s_missing)
			fakegl::SetMissing(r_case.p_s_missing);
		EXPECT_EQ(CGL_ARB_shader::b_Supported(true, true), r_case.b_both);
		EXPECT_EQ(CGL_ARB_shader::b_Supported(true, false), r_case.b_vertex);
		EXPECT_EQ(CGL_ARB_shader::b_Supported(false, true), r_case.b_fragment);
	}
}

TEST_F(ARBShaderTest, ObjectsAreMadeAndDeletedThroughTheExtension)
{
	std::unique_ptr<CGL_ARB_shader> p_shader(new CGL_ARB_shader(p_s_test_vertex, p_s_test_fragment));
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_shader->b_Compile(p_guard.get(), &p_s_log));
	ASSERT_TRUE(p_shader->b_Link(&p_s_log));
	ASSERT_EQ(fakegl::GLSLPrograms().size(), 1u);
	EXPECT_TRUE(fakegl::GLSLPrograms().begin()->second.b_arb);
	for(const auto &r_shader : fakegl::GLSLShaders())
		EXPECT_TRUE(r_shader.second.b_arb);
	// The counts are unsigned, so a sum of zero means that none of the three core functions was
	// called.
	EXPECT_EQ(fakegl::n_Count("glCreateProgram") + fakegl::n_Count("glCreateShader") +
		fakegl::n_Count("glLinkProgram"), 0u);
	// From here the log holds only what the destructor does.
	fakegl::ClearLog();
	p_shader.reset();
	// One program and two shaders: in this extension the same function deletes both kinds of
	// object.
	EXPECT_EQ(fakegl::n_Count("glDeleteObjectARB"), 3u);
	EXPECT_TRUE(fakegl::GLSLPrograms().empty());
	EXPECT_TRUE(fakegl::GLSLShaders().empty());
}

} // namespace
