// What only the OpenGL 2.0 core back end has, on the fake OpenGL: the
// geometry stage and its parameters, the support tests, and the unsigned and
// non-square setters whose entry points may be missing.
#include "tests/unit/GLSLShaderFixture.h"

#include "gl/extensions/EntryPoints.h"

#include <functional>

namespace {

// Headings that b_Compile puts above a stage's log. The expected texts below are built from them,
// so a change of wording in the shader class has to be repeated here.
const char *const p_s_vertex_header = "=== vertex shader (OpenGL 2.0 core) ===\n";
const char *const p_s_geometry_header = "=== geometry shader (EXT) ===\n";

// Adds to the shared fixture a shortcut for the tests that need a shader with a geometry stage,
// compiled but not yet linked, which is the state in which its geometry parameters can be set.
class CoreShaderTest : public CGLSLFakeContext {
protected:
	/** Vertex, geometry and fragment texts, compiled. */
	std::unique_ptr<CGL_Core_shader> p_MakeCompiledGeometry()
	{
		std::unique_ptr<CGL_Core_shader> p_shader(
			new CGL_Core_shader(p_s_test_vertex, p_s_test_geometry, p_s_test_fragment));
		char *p_s_log = nullptr;
		EXPECT_TRUE(p_shader->b_Compile(p_guard.get(), &p_s_log));
		// s_TakeLog gives "(null)" for a log pointer that is still null, so this checks that a
		// silent compile produces no log at all, not even an empty one.
		EXPECT_EQ(s_TakeLog(p_s_log), "(null)");
		// Callers compare the logged calls exactly, so those made by the compile must not be left
		// in the log.
		fakegl::ClearLog();
		return p_shader;
	}
};

TEST_F(CoreShaderTest, GeometryStageSitsBetweenVertexAndFragment)
{
	struct TCase {
		const char *p_s_label;
		const char *p_s_vertex_log;
		bool b_geometry_ok;
		const char *p_s_geometry_log;
		bool b_result;
		std::string s_expected_log;
		std::vector<GLenum> v_created; ///< shader types, in order
	};
	// A stage with an empty log adds neither heading nor blank line. In the second row the vertex
	// warning "vw" comes under its heading, then a blank line, then the geometry heading and
	// "gerr"; in the third row the text starts directly with the geometry heading. A geometry
	// failure ends the compile, so the fragment type is absent from v_created in both.
	const TCase p_case_list[] = {
		{"all compile", "", true, "", true, "(null)",
			{GL_VERTEX_SHADER, GL_GEOMETRY_SHADER_EXT, GL_FRAGMENT_SHADER}},
		{"geometry fails after a vertex warning", "vw", false, "gerr", false,
			std::string(p_s_vertex_header) + "vw\n\n" + p_s_geometry_header + "gerr",
			{GL_VERTEX_SHADER, GL_GEOMETRY_SHADER_EXT}},
		{"geometry fails after a silent vertex", "", false, "gerr", false,
			std::string(p_s_geometry_header) + "gerr", {GL_VERTEX_SHADER, GL_GEOMETRY_SHADER_EXT}},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_label);
		fakegl::SetCompileResult(GL_VERTEX_SHADER, true, r_case.p_s_vertex_log);
		fakegl::SetCompileResult(GL_GEOMETRY_SHADER_EXT, r_case.b_geometry_ok, r_case.p_s_geometry_log);
		// The fragment shader compiles but leaves a log, which makes its compile visible: the text
		// must turn up when all the stages pass, and the exact comparison for the failing cases
		// would show it if the fragment stage had been reached.
		fakegl::SetCompileResult(GL_FRAGMENT_SHADER, true, "never seen unless compiled");
		fakegl::ClearLog();
		CGL_Core_shader t_shader(p_s_test_vertex, p_s_test_geometry, p_s_test_fragment);
		char *p_s_log = nullptr;
		EXPECT_EQ(t_shader.b_Compile(p_guard.get(), &p_s_log), r_case.b_result);
		std::string s_log = s_TakeLog(p_s_log);
		if(r_case.b_result)
			EXPECT_NE(s_log.find("never seen"), std::string::npos);
		else
			EXPECT_EQ(s_log, r_case.s_expected_log);
		std::vector<std::string> v_expected;
		for(GLenum n_type : r_case.v_created)
			v_expected.push_back("glCreateShader(" + fakegl::s_Enum(n_type) + ")");
		// The whole list is compared, so this checks the order of creation and also that no shader
		// is created after the one that failed.
		EXPECT_EQ(v_CallsOf("glCreateShader"), v_expected);
		// attached in stage order, or not at all
		const std::vector<GLuint> &r_v_attached = fakegl::GLSLPrograms().begin()->second.v_attached;
		// The program object exists even after a failed compile, but nothing is attached to it.
		// The shader of the previous case is destroyed at the end of its iteration, so the first
		// program in the fake is the one of this case.
		if(r_case.b_result) {
			// Stops the test here if the count is wrong, as the loop below indexes three elements.
			ASSERT_EQ(r_v_attached.size(), 3u);
			for(size_t i = 0; i < 3; ++ i)
				EXPECT_EQ(fakegl::GLSLShaders().at(r_v_attached[i]).n_type, r_case.v_created[i]);
		} else
			EXPECT_TRUE(r_v_attached.empty());
	}
}

TEST_F(CoreShaderTest, GeometryTypeTheContextCannotCreateFailsTheCompile)
{
	fakegl::SetShaderTypeSupported(GL_GEOMETRY_SHADER_EXT, false);
	CGL_Core_shader t_shader(p_s_test_vertex, p_s_test_geometry, p_s_test_fragment);
	char *p_s_log = nullptr;
	EXPECT_FALSE(t_shader.b_Compile(p_guard.get(), &p_s_log));
	// A failed compile does not always come with a log. With no shader object created there is
	// none to read, and the pointer stays null, so callers have to check it before they use the
	// text.
	EXPECT_EQ(p_s_log, nullptr);
	EXPECT_FALSE(t_shader.b_SetGeometryMaxVertices(4)); // there is no geometry shader
}

TEST_F(CoreShaderTest, GeometryParametersOnlyBetweenCompileAndLink)
{
	// Pairs each parameter name with its setter, so that the same sequence of states can be run on
	// all three. The setters are wrapped to take a plain int, which lets the test pass -3 below.
	const std::pair<GLenum, std::function<bool(CGL_Core_shader&, int)>> p_setter_list[] = {
		{GL_GEOMETRY_INPUT_TYPE_EXT, [](CGL_Core_shader &r_s, int n) { return r_s.b_SetGeometryInputType(n); }},
		{GL_GEOMETRY_OUTPUT_TYPE_EXT, [](CGL_Core_shader &r_s, int n) { return r_s.b_SetGeometryOutputType(n); }},
		{GL_GEOMETRY_VERTICES_OUT_EXT, [](CGL_Core_shader &r_s, int n) { return r_s.b_SetGeometryMaxVertices(n); }},
	};
	for(const auto &r_setter : p_setter_list) {
		SCOPED_TRACE(fakegl::s_Enum(r_setter.first));
		// before the compile: refused without a call
		CGL_Core_shader t_fresh(p_s_test_vertex, p_s_test_geometry, p_s_test_fragment);
		fakegl::ClearLog();
		EXPECT_FALSE(r_setter.second(t_fresh, GL_TRIANGLES));
		EXPECT_TRUE(fakegl::Log().empty());
		// compiled without a geometry text: refused without a call
		CGL_Core_shader t_no_geometry(p_s_test_vertex, p_s_test_fragment);
		char *p_s_log = nullptr;
		ASSERT_TRUE(t_no_geometry.b_Compile(p_guard.get(), &p_s_log));
		fakegl::ClearLog();
		EXPECT_FALSE(r_setter.second(t_no_geometry, GL_TRIANGLES));
		EXPECT_TRUE(fakegl::Log().empty());
		// between compile and link: set on the program, the error is the result
		std::unique_ptr<CGL_Core_shader> p_shader = p_MakeCompiledGeometry();
		// The shader without geometry is still alive and owns a program too. The container is
		// ordered by name, so its last entry is the program created most recently, that of
		// p_shader.
		const GLuint n_program = fakegl::GLSLPrograms().rbegin()->first;
		EXPECT_TRUE(r_setter.second(*p_shader, 6));
		EXPECT_EQ(fakegl::GLSLPrograms().at(n_program).t_parameters.at(r_setter.first), 6);
		EXPECT_EQ(v_CallsOf("glProgramParameteriEXT"), std::vector<std::string>{
			"glProgramParameteriEXT(" + std::to_string(n_program) + ", " + fakegl::s_Enum(r_setter.first) + ", 6)"});
		// Makes the fake report an error for the next setter call. The setter must turn it into a
		// false result and also take it out of OpenGL; left pending, it would be blamed on some
		// later, unrelated call.
		fakegl::ErrorOnCall("glProgramParameteriEXT", GL_INVALID_VALUE);
		EXPECT_FALSE(r_setter.second(*p_shader, -3));
		EXPECT_FALSE(fakegl::b_ErrorPending());
		// after the link: refused without a call
		ASSERT_TRUE(p_shader->b_Link(&p_s_log));
		// The link itself makes calls, so the log is emptied again to show that the refused setter
		// adds none. The value is the 6 accepted before the link, so only the state of the shader
		// can be the reason for the refusal.
		fakegl::ClearLog();
		EXPECT_FALSE(r_setter.second(*p_shader, 6));
		EXPECT_TRUE(fakegl::Log().empty());
	}
}

TEST_F(CoreShaderTest, SupportTestsAskForOpenGL20AndGeometryOnlyWhenAsked)
{
	struct TCase {
		const char *p_s_label;
		const char *p_s_version;
		const char *p_s_extensions;
		const char *p_s_missing; ///< an entry point that does not resolve, or null
		bool b_two_flags;        ///< (true, true) and (false, false) alike
		bool b_without_geometry; ///< three flags, geometry clear
		bool b_with_geometry;    ///< three flags, geometry set
	};
	// The version and the core entry points decide every result: with 1.5, or with glCreateShader
	// or glDrawBuffers missing, all three are false, whatever the extensions say. The geometry
	// extension and its entry point affect only the last column.
	const TCase p_case_list[] = {
		{"2.1 with geometry", "2.1 Fake", "GL_EXT_geometry_shader4", nullptr, true, true, true},
		{"2.0 without geometry", "2.0 Fake", "", nullptr, true, true, false},
		{"geometry listed, its entry point missing", "2.0", "GL_EXT_geometry_shader4",
			"glProgramParameteriEXT", true, true, false},
		{"1.5 lists geometry", "1.5 Fake", "GL_EXT_geometry_shader4", nullptr, false, false, false},
		{"2.0 without glCreateShader", "2.0", "GL_EXT_geometry_shader4", "glCreateShader", false, false, false},
		{"2.0 without glDrawBuffers", "2.0", "", "glDrawBuffers", false, false, false},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_label);
		// Restores the entry points made missing by the previous case before this one describes
		// its own context.
		fakegl::Reset();
		fakegl::SetVersion(r_case.p_s_version);
		fakegl::SetExtensions(r_case.p_s_extensions);
		if(r_case.p_s_missing)
			fakegl::SetMissing(r_case.p_s_missing);
		EXPECT_EQ(CGL_Core_shader::b_Supported(true, true), r_case.b_two_flags);
		// The vertex and fragment stages are both part of OpenGL 2.0, so clearing the two flags
		// gives the same answer as setting them.
		EXPECT_EQ(CGL_Core_shader::b_Supported(false, false), r_case.b_two_flags);
		// The flags come in stage order, vertex, geometry, fragment, so the middle one asks for
		// geometry.
		EXPECT_EQ(CGL_Core_shader::b_Supported(true, false, true), r_case.b_without_geometry);
		EXPECT_EQ(CGL_Core_shader::b_Supported(false, true, false), r_case.b_with_geometry);
		EXPECT_TRUE(fakegl::Notices().empty());
	}
}

TEST_F(CoreShaderTest, UnsignedAndNonSquareSettersUploadWhenLoaded)
{
	CGL_Core_shader t_shader(p_s_test_vertex, p_s_test_fragment);
	char *p_s_log = nullptr;
	ASSERT_TRUE(t_shader.b_Compile(p_guard.get(), &p_s_log));
	ASSERT_TRUE(t_shader.b_Link(&p_s_log));
	// 4000000000 is above 2147483647, the largest signed 32-bit value, so a setter that went
	// through int on the way would deliver a negative number. A double holds it exactly, which is
	// why the expected values can be doubles.
	const unsigned int p_u[8] = {1, 2, 3, 4, 4000000000u, 6, 7, 8};
	const float p_f[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	struct TCase {
		const char *p_s_function;     ///< the entry point; case i writes location i + 1
		std::function<bool()> f_set;
		std::vector<double> v_values; ///< what reaches it
	};
	// The last argument counts vectors or matrices, not numbers: two 2-vectors make 4 values and
	// two 2x3 matrices make 12. Rows that ask for transposition expect the values in the order
	// given, as the setter must not rearrange the array itself.
	const TCase p_case_list[] = {
		{"glUniform1uivEXT", [&]() { return t_shader.b_Uniform1uiv(p_guard.get(), 1, p_u + 4, 1); },
			{4000000000.0}},
		{"glUniform2uivEXT", [&]() { return t_shader.b_Uniform2uiv(p_guard.get(), 2, p_u, 2); }, {1, 2, 3, 4}},
		{"glUniform3uivEXT", [&]() { return t_shader.b_Uniform3uiv(p_guard.get(), 3, p_u, 1); }, {1, 2, 3}},
		{"glUniform4uivEXT", [&]() { return t_shader.b_Uniform4uiv(p_guard.get(), 4, p_u, 2); },
			{1, 2, 3, 4, 4000000000.0, 6, 7, 8}},
		{"glUniformMatrix2x4fv", [&]() { return t_shader.b_UniformMatrix2x4fv(p_guard.get(), 5, true, p_f, 1); },
			{1, 2, 3, 4, 5, 6, 7, 8}},
		{"glUniformMatrix4x2fv", [&]() { return t_shader.b_UniformMatrix4x2fv(p_guard.get(), 6, false, p_f, 1); },
			{1, 2, 3, 4, 5, 6, 7, 8}},
		{"glUniformMatrix2x3fv", [&]() { return t_shader.b_UniformMatrix2x3fv(p_guard.get(), 7, true, p_f, 2); },
			{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
		{"glUniformMatrix3x2fv", [&]() { return t_shader.b_UniformMatrix3x2fv(p_guard.get(), 8, false, p_f, 1); },
			{1, 2, 3, 4, 5, 6}},
		{"glUniformMatrix3x4fv", [&]() { return t_shader.b_UniformMatrix3x4fv(p_guard.get(), 9, false, p_f, 1); },
			{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
		{"glUniformMatrix4x3fv", [&]() { return t_shader.b_UniformMatrix4x3fv(p_guard.get(), 10, true, p_f, 1); },
			{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
	};
	GLint n_location = 0;
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_function);
		EXPECT_TRUE(r_case.f_set());
		// Incremented before use, so the first row reads location 1, the number written in its
		// lambda. A new row has to take the next location in table order.
		const fakegl::TGLSLUniformValue *p_value = fakegl::p_GLSLUniformValue(++ n_location);
		ASSERT_NE(p_value, nullptr);
		EXPECT_EQ(p_value->s_function, r_case.p_s_function);
		EXPECT_EQ(p_value->v_values, r_case.v_values);
	}

	// each entry point missing in turn: the support test still passes, and
	// that setter alone fails without touching the guard or OpenGL
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_function);
		fakegl::SetMissing(r_case.p_s_function);
		// This call also loads the entry points again, so it is what makes the missing function
		// take effect; SetMissing alone would leave the pointer found earlier in use.
		EXPECT_TRUE(CGL_Core_shader::b_Supported(true, true));
		// With the program released, a setter that tried to make it current would have to call
		// OpenGL, and the log would show it.
		t_shader.Release(p_guard.get());
		fakegl::ClearLog();
		EXPECT_FALSE(r_case.f_set());
		EXPECT_TRUE(fakegl::Log().empty());
		fakegl::SetMissing(r_case.p_s_function, false);
		// Loads the pointer again now that the function resolves, so the setter works once more
		// and the next case starts with a full set.
		EXPECT_TRUE(CGL_Core_shader::b_Supported(true, true));
		EXPECT_TRUE(r_case.f_set());
		// The log was last cleared before the refused call, which left it empty, so the single
		// upload is the one made after the reload.
		EXPECT_EQ(v_CallsOf(r_case.p_s_function).size(), 1u);
	}
}

TEST_F(CoreShaderTest, UnsignedAndNonSquareSettersWaitForTheLink)
{
	const unsigned int p_u[4] = {1, 2, 3, 4};
	// Long enough for the largest matrices, 3x4 and 4x3 with 12 values. The contents do not
	// matter, since no upload may happen.
	const float p_f[12] = {};
	const std::pair<const char*, std::function<bool(CGL_Core_shader&, CGLState*)>> p_setter_list[] = {
		{"b_Uniform1uiv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_Uniform1uiv(p, 0, p_u, 1); }},
		{"b_Uniform2uiv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_Uniform2uiv(p, 0, p_u, 1); }},
		{"b_Uniform3uiv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_Uniform3uiv(p, 0, p_u, 1); }},
		{"b_Uniform4uiv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_Uniform4uiv(p, 0, p_u, 1); }},
		{"b_UniformMatrix2x4fv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_UniformMatrix2x4fv(p, 0, false, p_f, 1); }},
		{"b_UniformMatrix4x2fv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_UniformMatrix4x2fv(p, 0, false, p_f, 1); }},
		{"b_UniformMatrix2x3fv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_UniformMatrix2x3fv(p, 0, false, p_f, 1); }},
		{"b_UniformMatrix3x2fv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_UniformMatrix3x2fv(p, 0, false, p_f, 1); }},
		{"b_UniformMatrix3x4fv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_UniformMatrix3x4fv(p, 0, false, p_f, 1); }},
		{"b_UniformMatrix4x3fv", [&](CGL_Core_shader &r_s, CGLState *p) { return r_s.b_UniformMatrix4x3fv(p, 0, false, p_f, 1); }},
	};
	// Each state is a label and a function that brings a new shader into it, so every setter is
	// tried in every state short of a successful link.
	for(const TState &r_state : v_UnlinkedStates()) {
		SCOPED_TRACE(r_state.first);
		CGL_Core_shader t_shader(p_s_test_vertex, p_s_test_fragment);
		r_state.second(t_shader);
		for(const auto &r_setter : p_setter_list) {
			SCOPED_TRACE(r_setter.first);
			fakegl::ClearLog();
			EXPECT_FALSE(r_setter.second(t_shader, p_guard.get()));
			// neither OpenGL nor the guard was asked to make a program current
			EXPECT_EQ(fakegl::Log(), std::vector<std::string>());
			// The log shows only calls; the shadow would also reveal a program noted as current
			// without one.
			EXPECT_EQ(CGLState::p_Shadow->n_Program, 0u);
		}
	}
}

TEST_F(CoreShaderTest, SettersOfAContextWithoutTheirExtensionAreNotLoaded)
{
	// neither GL_EXT_gpu_shader4 listed nor OpenGL 2.1: the two groups are not
	// looked up, so variables cleared by a failed lookup stay null
	fakegl::SetMissing("glUniform3uivEXT");
	fakegl::SetMissing("glUniformMatrix3x4fv");
	// The pointers are globals that outlive fakegl::Reset and may still be set from an earlier
	// test. Loading with both functions missing brings them to null first, and the two assertions
	// below confirm that starting point.
	ASSERT_TRUE(CGL_Core_shader::b_Supported(true, true));
	ASSERT_EQ(glep::glUniform3uivEXT, nullptr);
	ASSERT_EQ(glep::glUniformMatrix3x4fv, nullptr);
	// Also makes the two functions resolvable again. If they are still null after the next support
	// test, it is because they were not looked up, not because the lookup failed.
	fakegl::Reset();
	fakegl::SetVersion("2.0 Fake");
	ASSERT_TRUE(CGL_Core_shader::b_Supported(true, true));
	EXPECT_EQ(glep::glUniform3uivEXT, nullptr);
	EXPECT_EQ(glep::glUniformMatrix3x4fv, nullptr);
	// The extension brings in only the unsigned setters. The non-square matrices belong to OpenGL
	// 2.1, so with version 2.0 their pointer must stay null.
	fakegl::SetExtensions("GL_EXT_gpu_shader4");
	ASSERT_TRUE(CGL_Core_shader::b_Supported(true, true));
	EXPECT_NE(glep::glUniform3uivEXT, nullptr);
	EXPECT_EQ(glep::glUniformMatrix3x4fv, nullptr);
}

TEST_F(CoreShaderTest, DriverCaseFragmentOnlyBuildsWithoutLogs)
{
	// A null text leaves that stage out: no vertex shader is created, and the program links with
	// the fragment shader alone.
	CGL_Core_shader t_shader(nullptr, "void main() { gl_FragData[0] = vec4(1, 0, 0, 1); }");
	char *p_s_log = nullptr;
	EXPECT_TRUE(t_shader.b_Compile(p_guard.get(), &p_s_log));
	EXPECT_EQ(p_s_log, nullptr);
	EXPECT_TRUE(t_shader.b_Link(&p_s_log));
	EXPECT_EQ(p_s_log, nullptr);
	ASSERT_EQ(fakegl::GLSLShaders().size(), 1u);
	// The cast gives both sides the same unsigned type, as the macro is a plain integer constant.
	EXPECT_EQ(fakegl::GLSLShaders().begin()->second.n_type, GLenum(GL_FRAGMENT_SHADER));
	EXPECT_EQ(fakegl::GLSLPrograms().begin()->second.v_attached,
		std::vector<GLuint>{fakegl::GLSLShaders().begin()->first});
	EXPECT_EQ(t_shader.n_Api(), 2);
}

} // namespace
