// GLSL on real OpenGL (Mesa) through both back ends: compile and link with
// Mesa's logs in their sections, attribute locations, the active uniforms
// with their type codes and sizes, and uniform values read back from OpenGL.
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/state/State.h"
#include "platform/Platform.h"
#include "tests/support/LogText.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <unistd.h>

#include <ctime>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs two shader classes against the real driver and checks their results with direct OpenGL
// queries. The parameterized tests reach either class through a TBackEnd, which supplies the
// constructor, the expected log headers and the matching read-back calls, while the fixture owns
// the state guard, the shaders and the generated texts. A shader is compiled, then linked, and
// then has its uniforms listed or written. Entry points must be loaded before that, and shaders
// must be destroyed before the guard and the texts they use. The last test covers the setters of
// the core class that take unsigned vectors and non-square matrices.
const char *const p_s_vertex =
	"#version 130\n"
	"in vec4 v_pos;\n"
	"void main() { gl_Position = gl_ModelViewProjectionMatrix * v_pos; }\n";

/** Every kind of uniform the type codes tell apart; each one reaches the output. */
const char *const p_s_fragment =
	"#version 130\n"
	"uniform float f_scale;\n"
	"uniform vec2 v_offset;\n"
	"uniform vec3 v_tint;\n"
	"uniform vec4 v_weights[3];\n"
	"uniform int n_mode;\n"
	"uniform ivec3 v_steps;\n"
	"uniform ivec4 v_box;\n"
	"uniform bvec2 b_flags;\n"
	"uniform uint n_seed;\n"
	"uniform uvec2 v_mask;\n"
	"uniform uvec3 v_trio;\n"
	"uniform uvec4 v_bits;\n"
	"uniform mat2 m_rotate;\n"
	"uniform mat3 m_color;\n"
	"uniform mat4 m_project;\n"
	"uniform mat2x3 m_2x3;\n"
	"uniform mat2x4 m_2x4;\n"
	"uniform mat3x2 m_3x2;\n"
	"uniform mat3x4 m_3x4;\n"
	"uniform mat4x2 m_4x2;\n"
	"uniform mat4x3 m_4x3;\n"
	"uniform sampler2D t_image;\n"
	"uniform samplerCube t_cube;\n"
	"uniform usampler2D t_counts;\n"
	"void main()\n"
	"{\n"
	"	vec4 c = vec4(f_scale) + v_offset.xyxy + v_tint.xyzx + v_weights[0] + v_weights[1] + v_weights[2];\n"
	"	c += vec4(float(n_mode)) + vec4(v_steps, 0.0) + vec4(v_box);\n"
	"	if(b_flags.x || b_flags.y)\n"
	"		c += vec4(1.0);\n"
	"	c += vec4(float(n_seed)) + vec4(v_mask, 0.0, 0.0) + vec4(v_trio, 0.0) + vec4(v_bits);\n"
	"	c.xy = m_rotate * c.xy;\n"
	"	c.xyz = m_color * c.xyz;\n"
	"	c = m_project * c;\n"
	"	c.xyz += m_2x3 * c.xy;\n"
	"	c += m_2x4 * c.xy;\n"
	"	c.xy += m_3x2 * c.xyz;\n"
	"	c += m_3x4 * c.xyz;\n"
	"	c.xy += m_4x2 * c;\n"
	"	c.xyz += m_4x3 * c;\n"
	"	c += texture(t_image, c.xy) + texture(t_cube, c.xyz) + vec4(texture(t_counts, c.xy));\n"
	"	gl_FragColor = c;\n"
	"}\n";

// Has no uniforms and no #version line, so it links with either vertex text and adds nothing to
// the log.
const char *const p_s_plain_fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
/** Mesa warns about an unknown extension asked for with "warn" and compiles on. */
const char *const p_s_warning_vertex =
	"#extension GL_KESTRAVA_no_such_extension : warn\n"
	"void main() { gl_Position = ftransform(); }\n";
// The undeclared name makes the compile itself fail, which puts an error in the fragment section.
const char *const p_s_broken_fragment = "void main() { gl_FragColor = no_such_variable; }\n";
/** Compiles, but the function is defined nowhere: only the link fails. */
const char *const p_s_unlinkable_fragment =
	"void f_nowhere();\n"
	"void main() { f_nowhere(); gl_FragColor = vec4(1.0); }\n";

using testlog::s_TakeLog; // "(null)" for no log; frees it as the callers do

// A text shorter than the prefix compares unequal, so it gives false without a length check.
bool b_StartsWith(const std::string &r_s_text, const std::string &r_s_prefix)
{
	return r_s_text.compare(0, r_s_prefix.size(), r_s_prefix) == 0;
}

/** One back end: how to make it, its log headers and its OpenGL read-back calls. */
struct TBackEnd {
	// Becomes the last part of the test's name, so it may hold only characters that GoogleTest
	// accepts there.
	const char *p_s_name;
	// The value n_Api() must return for a shader made by f_create.
	int n_api;
	// Returns a new object that the caller owns.
	std::function<CGLSLShader*(const char*, const char*)> f_create;
	// The headers include their closing newline, so whatever follows one in a log section is the
	// driver's own text.
	const char *p_s_vertex_header;
	const char *p_s_fragment_header;
	const char *p_s_link_header;
	// Reads one uniform, given the program, the location and room for the whole value. It is a
	// lambda, not a copy of the entry point, because these tables are set up before SetUp loads
	// the pointers; the lambda looks the pointer up when it is called.
	std::function<void(GLuint, GLint, GLfloat*)> f_get_floats;
	std::function<void(GLuint, GLint, GLint*)> f_get_ints;
};

// A new back end needs a table like this one and a place in the instantiation below. The tests
// themselves name no shader class.
const TBackEnd t_core = {"Core", 2,
	[](const char *p_s_v, const char *p_s_f) -> CGLSLShader* { return new CGL_Core_shader(p_s_v, p_s_f); },
	"=== vertex shader (OpenGL 2.0 core) ===\n", "=== fragment shader (OpenGL 2.0 core) ===\n",
	"=== shader (OpenGL 2.0 core) ===\n",
	[](GLuint n_program, GLint n_location, GLfloat *p_value) { glep::glGetUniformfv(n_program, n_location, p_value); },
	[](GLuint n_program, GLint n_location, GLint *p_value) { glep::glGetUniformiv(n_program, n_location, p_value); }};

const TBackEnd t_arb = {"ARB", 1,
	[](const char *p_s_v, const char *p_s_f) -> CGLSLShader* { return new CGL_ARB_shader(p_s_v, p_s_f); },
	"=== vertex shader (ARB) ===\n", "=== fragment shader (ARB) ===\n", "=== shader (ARB) ===\n",
	[](GLuint n_program, GLint n_location, GLfloat *p_value) { glep::glGetUniformfvARB(n_program, n_location, p_value); },
	[](GLuint n_program, GLint n_location, GLint *p_value) { glep::glGetUniformivARB(n_program, n_location, p_value); }};

// Gives each test a fresh state guard and keeps every shader and text it makes until TearDown.
// Members are destroyed in reverse order, which would free the texts before the shaders, so
// TearDown clears the shaders explicitly.
class GLSLGLTest : public testing::TestWithParam<const TBackEnd*> {
protected:
	std::unique_ptr<CGLState> p_state;
	std::vector<std::unique_ptr<CGLSLShader>> v_shaders;
	// A list never moves its elements when it grows, so pointers from c_str() stay valid as more
	// texts are added. In a growing vector, strings could be moved and such pointers left
	// dangling.
	std::list<std::string> l_texts; ///< texts must outlive their shaders

	const TBackEnd &r_BackEnd() const { return *GetParam(); }

	void SetUp() override
	{
		// Both back ends are loaded whichever one is under test. This allows a test to use a core
		// query such as glGetAttribLocation on a program of the ARB class.
		ASSERT_TRUE(CGL_Core_shader::b_Supported(true, true));
		ASSERT_TRUE(CGL_ARB_shader::b_Supported(true, true));
		// glGetError hands back one recorded error at a time, so it is called until none is left.
		// The check in TearDown then speaks for this test alone.
		while(glGetError() != GL_NO_ERROR)
			; // not ours: start clean
		p_state.reset(new CGLState);
	}

	void TearDown() override
	{
		// OpenGL only marks a program for deletion while it is current. Unbinding it first lets
		// the shaders' destructors really free it, and the guard must still exist to do so.
		p_state->BindProgram(0);
		v_shaders.clear();
		p_state.reset();
		// Comes last so that errors raised by the cleanup itself are caught too.
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	}

	/**
	 * The text behind a comment no run used before. Mesa's shader cache (on
	 * disk, so it outlives the process) skips compiling a text it compiled
	 * before, and then has no message for it: a warning is only seen on a
	 * new text.
	 */
	const char *p_s_Fresh(const char *p_s_text)
	{
		// Static, so it keeps counting across all tests of the process. The time and process id
		// separate one run from another, and this number separates texts made within the same
		// second.
		static unsigned int n_serial = 0;
		// The new comment goes in front of the text, which GLSL allows even before an #extension
		// line.
		l_texts.push_back("// kestrava " + std::to_string(std::time(nullptr)) + " " +
			std::to_string(getpid()) + " " + std::to_string(++ n_serial) + "\n" + p_s_text);
		return l_texts.back().c_str();
	}

	// The fixture keeps ownership. The returned pointer stays valid until TearDown, even when the
	// vector grows, since only the unique_ptr is moved. A null vertex text makes a shader with a
	// fragment stage alone.
	CGLSLShader *p_Shader(const char *p_s_vertex_text, const char *p_s_fragment_text)
	{
		v_shaders.emplace_back(r_BackEnd().f_create(p_s_vertex_text, p_s_fragment_text));
		return v_shaders.back().get();
	}

	/** Compiles and links, expecting both to succeed silently. */
	CGLSLShader *p_Linked(const char *p_s_vertex_text, const char *p_s_fragment_text)
	{
		// EXPECT is used throughout because GoogleTest's ASSERT macros return without a value and
		// cannot stand in a function that returns one. A caller therefore gets the shader even
		// after a failure.
		CGLSLShader *p_shader = p_Shader(p_s_vertex_text, p_s_fragment_text);
		char *p_s_log = nullptr;
		EXPECT_TRUE(p_shader->b_Compile(p_state.get(), &p_s_log)) << s_TakeLog(p_s_log);
		EXPECT_EQ(s_TakeLog(p_s_log), "(null)");
		EXPECT_TRUE(p_shader->b_Link(&p_s_log)) << s_TakeLog(p_s_log);
		EXPECT_EQ(s_TakeLog(p_s_log), "(null)");
		return p_shader;
	}

	/** The program OpenGL runs after Bind: the object's own name. */
	GLuint n_ProgramOf(CGLSLShader &r_shader)
	{
		// Asks OpenGL which program is current, not the class. The program is left bound, so a
		// test that needs another state afterwards must release it.
		r_shader.Bind(p_state.get());
		GLint n_program = 0;
		glGetIntegerv(GL_CURRENT_PROGRAM, &n_program);
		return GLuint(n_program);
	}
};

// The parameters are pointers, so both tables must outlive the test run, which their static
// lifetime ensures. The names come out as, for example,
// BothBackEnds/GLSLGLTest.LinkFailureComesWithMesasLinkSection/ARB.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, GLSLGLTest, testing::Values(&t_core, &t_arb),
	[](const testing::TestParamInfo<const TBackEnd*> &r_info) { return std::string(r_info.param->p_s_name); });

// Compiles pairs of texts with known faults, cuts the log into its sections and checks that each
// stage with a message has one section, in vertex, fragment order, and that a silent stage has
// none.
TEST_P(GLSLGLTest, MesasMessagesGoIntoTheSectionOfTheirStage)
{
	const std::string s_v = r_BackEnd().p_s_vertex_header, s_f = r_BackEnd().p_s_fragment_header;
	struct TCase {
		const char *p_s_label;
		const char *p_s_vertex_text, *p_s_fragment_text;
		bool b_compiles;
		std::vector<std::string> v_sections; ///< headers, in order
	};
	const TCase p_case_list[] = {
		{"vertex warning on success", p_s_warning_vertex, p_s_plain_fragment, true, {s_v}},
		{"vertex warning, fragment error", p_s_warning_vertex, p_s_broken_fragment, false, {s_v, s_f}},
		{"fragment error alone", nullptr, p_s_broken_fragment, false, {s_f}},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_label);
		// Each text gets its own serial comment, so neither stage can be served from the cache. A
		// null vertex text has to stay null and cannot go through p_s_Fresh.
		CGLSLShader *p_shader = p_Shader((r_case.p_s_vertex_text)? p_s_Fresh(r_case.p_s_vertex_text) : nullptr,
			p_s_Fresh(r_case.p_s_fragment_text));
		char *p_s_log = nullptr;
		EXPECT_EQ(p_shader->b_Compile(p_state.get(), &p_s_log), r_case.b_compiles);
		const std::string s_log = s_TakeLog(p_s_log);
		// split at the separator; each part is one header and Mesa's text
		std::vector<std::string> v_parts;
		// A part ends where a blank line is followed by "===", and the next begins two characters
		// later, past both newlines. In "=== A\nx\n\n=== B\ny" the first part ends at 7 and the
		// second starts at 9. At the end n_start becomes size + 2, which stops the loop. A missing
		// log reads as "(null)" and yields one part, which then fails the header check.
		for(size_t n_start = 0, n_end; n_start <= s_log.size(); n_start = n_end + 2) {
			n_end = s_log.find("\n\n" + std::string("==="), n_start);
			n_end = (n_end == std::string::npos)? s_log.size() : n_end;
			v_parts.push_back(s_log.substr(n_start, n_end - n_start));
		}
		// Fatal, because the loop below indexes both vectors with the same i.
		ASSERT_EQ(v_parts.size(), r_case.v_sections.size()) << s_log;
		for(size_t i = 0; i < v_parts.size(); ++ i) {
			ASSERT_TRUE(b_StartsWith(v_parts[i], r_case.v_sections[i])) << s_log;
			// Strictly longer than the header: a section must carry a message, not just its title.
			EXPECT_GT(v_parts[i].size(), r_case.v_sections[i].size()) << s_log;
		}
		// Looked for in the last section. When the vertex stage warns and the fragment stage
		// fails, that is the fragment's section, so the word must be "error" there.
		const std::string s_expected_word = (r_case.b_compiles)? "warning" : "error";
		EXPECT_NE(v_parts.back().find(s_expected_word), std::string::npos) << s_log;
		if(r_case.p_s_vertex_text) {
			// The vertex section comes first, and the extension's name shows that the warning
			// landed in it and not under the other header.
			EXPECT_NE(v_parts.front().find("GL_KESTRAVA_no_such_extension"), std::string::npos) << s_log;
		}
		// warnings do not stop the link; a refused compile cannot be linked
		EXPECT_EQ(p_shader->b_Link(&p_s_log), r_case.b_compiles);
		s_TakeLog(p_s_log);
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	}
}

TEST_P(GLSLGLTest, LinkFailureComesWithMesasLinkSection)
{
	// The function is declared in the fragment text, so the compile has nothing to refuse and the
	// missing body shows up at the link.
	CGLSLShader *p_shader = p_Shader(nullptr, p_s_unlinkable_fragment);
	char *p_s_log = nullptr;
	// The message is evaluated only if the assertion fails, and then the test returns. Otherwise
	// the next line takes the log, so it is freed once on either path.
	ASSERT_TRUE(p_shader->b_Compile(p_state.get(), &p_s_log)) << s_TakeLog(p_s_log);
	s_TakeLog(p_s_log);
	EXPECT_FALSE(p_shader->b_Link(&p_s_log));
	const std::string s_log = s_TakeLog(p_s_log);
	EXPECT_TRUE(b_StartsWith(s_log, r_BackEnd().p_s_link_header)) << s_log;
	// The name can only come from the driver's message, which proves that its text follows the
	// header.
	EXPECT_NE(s_log.find("f_nowhere"), std::string::npos) << s_log;
	// not linked: the queries are refused
	EXPECT_EQ(p_shader->n_GetActiveUniformNum(), -1);
	EXPECT_EQ(p_shader->n_GetUniformLocation("f_nowhere"), -1);
}

TEST_P(GLSLGLTest, AttributeLocationBoundBeforeTheLinkHolds)
{
	CGLSLShader *p_shader = p_Shader(p_s_vertex, p_s_plain_fragment);
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_shader->b_Compile(p_state.get(), &p_s_log)) << s_TakeLog(p_s_log);
	s_TakeLog(p_s_log);
	// OpenGL applies such a binding at the next link, so it has to be made between b_Compile and
	// b_Link.
	EXPECT_TRUE(p_shader->b_BindAttribLocation(5, "v_pos"));
	EXPECT_FALSE(p_shader->b_BindAttribLocation(6, "gl_Vertex")); // Mesa's error is the result
	ASSERT_TRUE(p_shader->b_Link(&p_s_log)) << s_TakeLog(p_s_log);
	s_TakeLog(p_s_log);
	EXPECT_EQ(glep::glGetAttribLocation(n_ProgramOf(*p_shader), "v_pos"), 5);
	// After the link a binding would have no effect until another link, and the class reports that
	// as a failure.
	EXPECT_FALSE(p_shader->b_BindAttribLocation(1, "v_pos"));
}

// Lists the active uniforms by index and compares names, type codes and array sizes with a table.
// Both sides are maps, so the order in which the driver lists them does not matter.
TEST_P(GLSLGLTest, ActiveUniformsHaveTheirTypeCodesAndSizes)
{
	CGLSLShader *p_shader = p_Linked(p_s_vertex, p_s_fragment);
	ASSERT_EQ(p_shader->n_Api(), r_BackEnd().n_api);
	typedef std::pair<int, int> TTypeSize;
	// In these codes the part above the low 12 bits equals the number of components: 0x3100 for a
	// vec3 gives 3, 0x10500 for a mat4 gives 16 and 0xC603 for a mat3x4 gives 12. Matrices with
	// equal counts, such as mat2x3 and mat3x2, differ in the lowest digits. An array appears once,
	// under its first element, with its length as the size.
	const std::map<std::string, TTypeSize> t_expected = {
		{"f_scale", {0x1100, 1}}, {"v_offset", {0x2100, 1}}, {"v_tint", {0x3100, 1}},
		{"v_weights[0]", {0x4100, 3}},
		{"n_mode", {0x1200, 1}}, {"v_steps", {0x3200, 1}}, {"v_box", {0x4200, 1}},
		{"b_flags", {0x2300, 1}},
		{"n_seed", {0x1400, 1}}, {"v_mask", {0x2400, 1}}, {"v_trio", {0x3400, 1}}, {"v_bits", {0x4400, 1}},
		{"m_rotate", {0x4500, 1}}, {"m_color", {0x9500, 1}}, {"m_project", {0x10500, 1}},
		{"m_2x3", {0x6600, 1}}, {"m_2x4", {0x8601, 1}}, {"m_3x2", {0x6602, 1}},
		{"m_3x4", {0xC603, 1}}, {"m_4x2", {0x8604, 1}}, {"m_4x3", {0xC605, 1}},
		{"t_image", {0x1701, 1}}, {"t_cube", {0x1703, 1}}, {"t_counts", {0x1717, 1}},
	};
	const int n_uniform_num = p_shader->n_GetActiveUniformNum();
	// At least, not exactly: the vertex text uses gl_ModelViewProjectionMatrix, which a driver may
	// count as an active uniform.
	ASSERT_GE(n_uniform_num, int(t_expected.size()));
	std::map<std::string, TTypeSize> t_found;
	for(int i = 0; i < n_uniform_num; ++ i) {
		int n_type = 0, n_size = 0;
		char *p_s_name = p_shader->p_s_GetActiveUniform(i, &n_type, &n_size);
		ASSERT_NE(p_s_name, nullptr) << i;
		// The name is allocated for the caller, and s_TakeLog copies and frees it just as it does
		// a log.
		const std::string s_name = s_TakeLog(p_s_name);
		if(!b_StartsWith(s_name, "gl_")) // built-in state, if Mesa lists it
			t_found[s_name] = TTypeSize(n_type, n_size);
	}
	// Comparing whole maps reports missing, unexpected and wrongly typed uniforms alike.
	EXPECT_EQ(t_found, t_expected);
	int n_type = 0, n_size = 0;
	// Valid indices end at n_uniform_num - 1, so this is the first one out of range.
	EXPECT_EQ(p_shader->p_s_GetActiveUniform(n_uniform_num, &n_type, &n_size), nullptr);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)); // the refused index was consumed
	EXPECT_EQ(p_shader->n_GetUniformLocation("no_such_uniform"), -1);
}

/** One uniform written through a setter of the interface, read back with glGetUniform*. */
struct TValueCase {
	const char *p_s_name; ///< looked up with n_GetUniformLocation
	// Receives the shader, the state guard and the location, and returns the setter's own result.
	std::function<bool(CGLSLShader&, CGLState*, int)> f_set;
	bool b_ints;          ///< read with glGetUniformiv, else glGetUniformfv
	// Doubles hold every float and every 32-bit integer exactly, so one type serves both kinds of
	// read-back and can be compared with ==.
	std::vector<double> v_expected;
};

// Writes each uniform through the class and reads it back from OpenGL. The cases run in table
// order, and v_weights[2] relies on the three elements written by v_weights[0] just before it.
TEST_P(GLSLGLTest, SettersOfTheInterfaceReachTheirUniforms)
{
	CGLSLShader *p_shader = p_Linked(p_s_vertex, p_s_fragment);
	// The values all differ, so a wrong offset, count or transposition changes the result. For
	// m_rotate the rows 1 2 and 3 4 are given with transposition, and OpenGL, which stores
	// columns, returns 1 3 2 4.
	const float p_f[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
	const int p_i[4] = {4, -5, 6, -7};
	const TValueCase p_case_list[] = {
		{"f_scale", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_Parameter1fv(p, 0, n, p_f + 2, 1); },
			false, {3}},
		{"v_offset", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_Parameter2fv(p, 0, n, p_f, 1); },
			false, {1, 2}},
		{"v_tint", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_Parameter3fv(p, 0, n, p_f + 3, 1); },
			false, {4, 5, 6}},
		{"v_weights[0]", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_Parameter4fv(p, 0, n, p_f, 3); },
			false, {1, 2, 3, 4}},
		{"v_weights[2]", [](CGLSLShader&, CGLState*, int) { return true; }, // written above, as the third element
			false, {9, 10, 11, 12}},
		{"n_mode", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_Uniform1i(p, n, -3); }, true, {-3}},
		{"b_flags", [&](CGLSLShader &r_s, CGLState *p, int n) { const int p_b[2] = {0, 1};
			// A bool vector is written with the integer setter, and OpenGL returns its components
			// as 0 and 1.
			return r_s.b_Uniform2iv(p, n, p_b, 1); }, true, {0, 1}},
		{"v_steps", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_Uniform3iv(p, n, p_i, 1); },
			true, {4, -5, 6}},
		{"v_box", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_Uniform4iv(p, n, p_i, 1); },
			true, {4, -5, 6, -7}},
		{"t_image", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_Uniform1i(p, n, 3); }, true, {3}},
		{"t_cube", [&](CGLSLShader &r_s, CGLState *p, int n) { const int n_unit = 5;
			// OpenGL accepts a sampler's unit through glUniform1i and glUniform1iv only. This case
			// takes the array form and t_image the single one.
			return r_s.b_Uniform1iv(p, n, &n_unit, 1); }, true, {5}},
		// transposed: the rows given become OpenGL's columns
		{"m_rotate", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_UniformMatrix2fv(p, n, true, p_f, 1); },
			false, {1, 3, 2, 4}},
		{"m_color", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_UniformMatrix3fv(p, n, false, p_f, 1); },
			false, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
		{"m_project", [&](CGLSLShader &r_s, CGLState *p, int n) { return r_s.b_UniformMatrix4fv(p, n, true, p_f, 1); },
			false, {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}},
	};
	// Binding is needed just to learn the name. The release that follows leaves it to the setters
	// to make the program current, which the end of the test checks.
	const GLuint n_program = n_ProgramOf(*p_shader);
	p_shader->Release(p_state.get());
	for(const TValueCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_name);
		const int n_location = p_shader->n_GetUniformLocation(r_case.p_s_name);
		// Fatal, since OpenGL silently ignores writes to location -1 and the comparison would then
		// say nothing about the setter.
		ASSERT_NE(n_location, -1);
		EXPECT_TRUE(r_case.f_set(*p_shader, p_state.get(), n_location));
		std::vector<double> v_read;
		if(r_case.b_ints) {
			// Sixteen values hold the largest type, a mat4. OpenGL writes as many as the type has,
			// and for an array just the element at the location, so the expected size decides how
			// many are compared.
			GLint p_value[16] = {};
			r_BackEnd().f_get_ints(n_program, n_location, p_value);
			v_read.assign(p_value, p_value + r_case.v_expected.size());
		} else {
			GLfloat p_value[16] = {};
			r_BackEnd().f_get_floats(n_program, n_location, p_value);
			v_read.assign(p_value, p_value + r_case.v_expected.size());
		}
		EXPECT_EQ(v_read, r_case.v_expected);
	}
	// the setters left the program current
	GLint n_current = 0;
	glGetIntegerv(GL_CURRENT_PROGRAM, &n_current);
	EXPECT_EQ(GLuint(n_current), n_program);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

/** Setters only the core back end has: unsigned vectors and non-square matrices. */
TEST(GLSLCoreGLTest, UnsignedAndNonSquareSettersReachTheirUniforms)
{
	// Stands outside the fixture, so it has to load the entry points and drain old errors itself.
	ASSERT_TRUE(CGL_Core_shader::b_Supported(true, true)); // loads both groups of these setters
	while(glGetError() != GL_NO_ERROR)
		;
	// Declared before the shader, so that if an assertion leaves the test early the shader is
	// destroyed first and the guard after it.
	std::unique_ptr<CGLState> p_state(new CGLState);
	std::unique_ptr<CGL_Core_shader> p_shader(new CGL_Core_shader(p_s_vertex, p_s_fragment));
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_shader->b_Compile(p_state.get(), &p_s_log)) << s_TakeLog(p_s_log);
	ASSERT_TRUE(p_shader->b_Link(&p_s_log)) << s_TakeLog(p_s_log);
	p_shader->Bind(p_state.get());
	GLint n_program = 0;
	glGetIntegerv(GL_CURRENT_PROGRAM, &n_program);
	// Unsigned values need their own read-back call, which this test fetches from the platform
	// directly.
	PFNGLGETUNIFORMUIVEXTPROC p_get_unsigned =
		reinterpret_cast<PFNGLGETUNIFORMUIVEXTPROC>(p_Platform_GetProcAddress("glGetUniformuivEXT"));
	ASSERT_NE(p_get_unsigned, nullptr);

	// 4000000000 is above the signed maximum 2147483647. Passed through a signed 32-bit path and
	// widened, it would come back as -294967296.
	const unsigned int p_u[4] = {7, 4000000000u, 9, 10};
	const float p_f[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	CGLState *p_guard = p_state.get();
	CGL_Core_shader &r_s = *p_shader;
	struct TCase {
		const char *p_s_name;
		std::function<bool(int)> f_set;
		bool b_unsigned; ///< read with glGetUniformuivEXT, else glGetUniformfv
		std::vector<double> v_expected;
	};
	// The m_4x2 case gives two rows of four, 1 2 3 4 and 5 6 7 8, and reads back four columns of
	// two: 1 5, 2 6, 3 7, 4 8. The cases without transposition return the input order unchanged.
	const TCase p_case_list[] = {
		{"n_seed", [&](int n) { return r_s.b_Uniform1uiv(p_guard, n, p_u + 1, 1); }, true, {4000000000.0}},
		{"v_mask", [&](int n) { return r_s.b_Uniform2uiv(p_guard, n, p_u, 1); }, true, {7, 4000000000.0}},
		{"v_trio", [&](int n) { return r_s.b_Uniform3uiv(p_guard, n, p_u + 1, 1); }, true, {4000000000.0, 9, 10}},
		{"v_bits", [&](int n) { return r_s.b_Uniform4uiv(p_guard, n, p_u, 1); }, true, {7, 4000000000.0, 9, 10}},
		// transposed: three rows of two given, two columns of three stored
		{"m_2x3", [&](int n) { return r_s.b_UniformMatrix2x3fv(p_guard, n, true, p_f, 1); }, false, {1, 3, 5, 2, 4, 6}},
		{"m_2x4", [&](int n) { return r_s.b_UniformMatrix2x4fv(p_guard, n, false, p_f, 1); }, false, {1, 2, 3, 4, 5, 6, 7, 8}},
		{"m_3x2", [&](int n) { return r_s.b_UniformMatrix3x2fv(p_guard, n, false, p_f, 1); }, false, {1, 2, 3, 4, 5, 6}},
		{"m_3x4", [&](int n) { return r_s.b_UniformMatrix3x4fv(p_guard, n, false, p_f, 1); }, false,
			{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
		{"m_4x2", [&](int n) { return r_s.b_UniformMatrix4x2fv(p_guard, n, true, p_f, 1); }, false,
			{1, 5, 2, 6, 3, 7, 4, 8}},
		{"m_4x3", [&](int n) { return r_s.b_UniformMatrix4x3fv(p_guard, n, false, p_f, 1); }, false,
			{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_name);
		const int n_location = p_shader->n_GetUniformLocation(r_case.p_s_name);
		ASSERT_NE(n_location, -1);
		EXPECT_TRUE(r_case.f_set(n_location));
		std::vector<double> v_read;
		if(r_case.b_unsigned) {
			// Four values are enough here because a uvec4 is the largest unsigned type in the
			// table.
			GLuint p_value[4] = {};
			p_get_unsigned(GLuint(n_program), n_location, p_value);
			v_read.assign(p_value, p_value + r_case.v_expected.size());
		} else {
			GLfloat p_value[16] = {};
			glep::glGetUniformfv(GLuint(n_program), n_location, p_value);
			v_read.assign(p_value, p_value + r_case.v_expected.size());
		}
		EXPECT_EQ(v_read, r_case.v_expected);
	}
	// an unsigned sampler takes its unit as any sampler does
	const int n_counts = p_shader->n_GetUniformLocation("t_counts");
	// The sampler yields unsigned texels, yet its unit is a plain int, so it is written with
	// b_Uniform1i and read with glGetUniformiv.
	EXPECT_TRUE(p_shader->b_Uniform1i(p_guard, n_counts, 6));
	GLint n_unit = 0;
	glep::glGetUniformiv(GLuint(n_program), n_counts, &n_unit);
	EXPECT_EQ(n_unit, 6);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	// The same order as in the fixture's TearDown: unbind, destroy the shader, then destroy the
	// guard.
	p_state->BindProgram(0);
	p_shader.reset();
	p_state.reset();
}

} // namespace
