// The shader object and its parameter tables on real OpenGL: the choice of
// back end, the parameter list, sampler units, uploads at bind time, the
// registries, and the box filter programs run through shader objects.
#include "gl/shaderobject/ShaderObject.h"

#include "program/stages/BoxFilterSources.h"
#include "program/stages/RenderTarget.h"
#include "gl/extensions/EntryPoints.h"
#include "gl/extensions/ExtensionHandler.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/Shader.h"
#include "gl/shaderobject/ShaderInfo.h"
#include "gl/shaderobject/ShaderParams.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/gl/ChildRun.h"
#include "tests/support/LogText.h"
#include "tests/support/TextureLevel.h"
#include "tests/gl/FilterPrograms.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// ---- program texts ---------------------------------------------------------------

const char *const p_s_glsl_vs = "void main() { gl_Position = ftransform(); }\n";
// One vec4 is the smallest table worth testing: 16 bytes under a single name. Most tests here that
// need plain GLSL use this text, write v_col in a table and read it back from the linked program.
const char *const p_s_glsl_fs = "uniform vec4 v_col; void main() { gl_FragColor = v_col; }\n";
const char *const p_s_glsl_gs =
	"#version 120\n#extension GL_EXT_geometry_shader4 : require\n"
	"void main() { EmitVertex(); }\n";
// The program reads environment parameter 2, the index that the binding "e_v:E:2" addresses in the
// parameter list test.
const char *const p_s_arb_vp =
	"!!ARBvp1.0\nPARAM e = program.env[2];\n"
	"MOV result.position, vertex.position;\nMOV result.color, e;\nEND\n";
// The colour comes from local parameter 1, so a binding such as "v_col:l:1" gives this program the
// same adjustable colour as the GLSL text above, and one test body can serve both back ends.
const char *const p_s_arb_fp =
	"!!ARBfp1.0\nPARAM l = program.local[1];\nMOV result.color, l;\nEND\n";

/**
 * Uniforms of several types at fixed locations, declared out of location
 * order; the vertex stage uses the built-in matrices (gl_ uniforms).
 */
const char *const p_s_layout_vs =
	"#version 130\n#extension GL_ARB_explicit_attrib_location : require\n#extension GL_ARB_explicit_uniform_location : require\n"
	"layout(location = 20) uniform ivec2 n_i;\n"
	"void main() { gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex + vec4(n_i, 0, 0); }\n";
// The declarations run from location 12 down to 0, so a list in location order cannot come out
// right by following the source. Reading v_a[4], the last element, keeps the array's active size
// at five; the linker may cut an array down to its highest used index.
const char *const p_s_layout_fs =
	"#version 130\n#extension GL_ARB_explicit_attrib_location : require\n#extension GL_ARB_explicit_uniform_location : require\n"
	"layout(location = 12) uniform mat3 m_m;\n"
	"layout(location = 5) uniform vec4 v_a[5];\n"
	"layout(location = 2) uniform float f_b;\n"
	"layout(location = 0) uniform sampler2D n_s;\n"
	"void main() { gl_FragColor = v_a[0] + v_a[4] + vec4(m_m[1], f_b) + texture2D(n_s, vec2(0)); }\n";

/** Four samplers: s_b and s_a both ask for unit 0, s_c for unit 3, s_d for nothing. */
const char *const p_s_sampler_vs =
	"#version 130\n#extension GL_ARB_explicit_attrib_location : require\n#extension GL_ARB_explicit_uniform_location : require\n"
	"layout(location = 1) uniform sampler2D s_a;\n"
	"void main() { gl_Position = gl_Vertex + texture2DLod(s_a, vec2(0), 0.0); }\n";
// Each sampler is read in main, because the linker drops an unused uniform and it would then be
// missing from the parameter list. With s_a at location 1 in the vertex stage, the two stages
// interleave in location order: s_b, s_a, s_c, s_d.
const char *const p_s_sampler_fs =
	"#version 130\n#extension GL_ARB_explicit_attrib_location : require\n#extension GL_ARB_explicit_uniform_location : require\n"
	"layout(location = 0) uniform sampler2D s_b;\n"
	"layout(location = 2) uniform sampler2D s_c;\n"
	"layout(location = 3) uniform sampler2D s_d;\n"
	"void main() { gl_FragColor = texture2D(s_b, vec2(0)) + texture2D(s_c, vec2(0)) +"
	" texture2D(s_d, vec2(0)); }\n";

/** Unsigned and non-square uniforms (GLSL 1.30). */
const char *const p_s_unsigned_fs =
	"#version 130\nuniform uvec2 n_u; uniform vec4 v_c;\n"
	"void main() { gl_FragColor = v_c + vec4(n_u, 0, 0); }\n";
const char *const p_s_nonsquare_fs =
	"#version 130\nuniform mat2x3 m_n; uniform vec4 v_c;\n"
	"void main() { gl_FragColor = v_c + vec4(m_n[0], 0); }\n";

/** Matrices that no transposition leaves alike: a square one and two non-square ones. */
const char *const p_s_matrix_fs =
	"#version 130\nuniform mat3 m_square; uniform mat2x3 m_two_by_three; uniform mat4x2 m_four_by_two;\n"
	"void main() { gl_FragColor = vec4(m_square[1] + m_two_by_three[1], 1) + vec4(m_four_by_two[3], 0, 0); }\n";

using testlog::s_TakeLog; // "(null)" for no log; frees it as the callers do

// The query belongs to OpenGL 2.0, so it serves programs bound through that interface; the tests
// on a 1.5 context ask glGetHandleARB instead.
GLuint n_CurrentProgram()
{
	GLint n_program = 0;
	glGetIntegerv(GL_CURRENT_PROGRAM, &n_program);
	return GLuint(n_program);
}

// Reads a uniform back from OpenGL, not from a table, so it shows what an upload really did.
// OpenGL writes as many floats as the uniform has, up to 16 for a 4 by 4 matrix, whatever n_size
// says; hence the full-size buffer, cut down afterwards. The -1 filling stays visible when the
// name is unknown and nothing is written.
std::vector<GLfloat> v_UniformFloats(GLuint n_program, const char *p_s_name, int n_size = 4)
{
	std::vector<GLfloat> v_value(16, -1);
	glep::glGetUniformfv(n_program, glep::glGetUniformLocation(n_program, p_s_name), v_value.data());
	v_value.resize(n_size);
	return v_value;
}

// Starts from -1, which is no texture unit, so a query that writes nothing cannot pass for unit 0.
GLint n_UniformInt(GLuint n_program, const char *p_s_name)
{
	GLint n_value = -1;
	glep::glGetUniformiv(n_program, glep::glGetUniformLocation(n_program, p_s_name), &n_value);
	return n_value;
}

/** A vec4 uniform of the program made current through GL_ARB_shader_objects. */
std::vector<GLfloat> v_UniformFloatsARB(const char *p_s_name)
{
	const GLhandleARB n_program = glep::glGetHandleARB(GL_PROGRAM_OBJECT_ARB);
	std::vector<GLfloat> v_value(4, -1);
	glep::glGetUniformfvARB(n_program, glep::glGetUniformLocationARB(n_program, p_s_name), v_value.data());
	return v_value;
}

// Local parameters belong to the program bound to the target, so this has to follow a Bind of the
// assembly object in question.
std::vector<GLfloat> v_FragmentLocal(GLuint n_index)
{
	std::vector<GLfloat> v_value(4, -1);
	glep::glGetProgramLocalParameterfvARB(GL_FRAGMENT_PROGRAM_ARB, n_index, v_value.data());
	return v_value;
}

// Sets a vec4 in the table's memory; OpenGL sees it at the next Bind with that table. The
// reference lives just for this call, while the value stays in the table. A failed ASSERT leaves
// this helper but not the test that called it.
void WriteVec4(CGLShaderParams *p_params, const char *p_s_name, float f_x, float f_y, float f_z, float f_w)
{
	CGLShaderParamRef t_ref = p_params->t_Find_Parameter(p_s_name);
	ASSERT_NE(nullptr, t_ref.p_Value) << p_s_name;
	ASSERT_EQ(4, t_ref.n_Components);
	const float p_value[4] = {f_x, f_y, f_z, f_w};
	std::memcpy(t_ref.p_Value, p_value, sizeof(p_value));
}

// Holds what the shader objects of a test lean on: the state guard passed to their calls and the
// descriptors they point to. The objects are mostly locals of the test body, so they are destroyed
// before TearDown drops the guard and before the descriptors go with the fixture.
class ShaderObjectGLTest : public testing::Test {
protected:
	std::unique_ptr<CGLState> p_state;
	// Shader objects keep bare pointers to these descriptors. Holding them by unique_ptr keeps
	// their addresses fixed when the vector grows; a vector of the descriptors themselves would
	// move them under an object built earlier.
	std::vector<std::unique_ptr<CGLShaderInfo>> v_infos;

	void SetUp() override
	{
		// Each glGetError call takes one recorded error, so the loop runs until none is left;
		// otherwise a leftover of an earlier test would fail this test's final error check.
		while(glGetError() != GL_NO_ERROR)
			;
		p_state.reset(new CGLState);
	}

	void TearDown() override
	{
		// GoogleTest runs TearDown even after a skip in SetUp, and p_state is still null then.
		if(!p_state)
			return; // a skipped child test never set up
		p_state->BindProgram(0);
		p_state->DisableFragmentProgram();
		p_state->DisableVertexProgram();
		p_state.reset();
	}

	// Makes a GLSL descriptor. The optional sampler list is text such as "s_b|x|y|s_c", where the
	// position of a name is the texture unit it asks for: s_c asks for unit 3.
	CGLShaderInfo *p_High(const char *p_s_source, const char *p_s_samplers = nullptr)
	{
		v_infos.emplace_back(new CGLShaderInfo("test", 0, p_s_source, p_s_samplers));
		return v_infos.back().get();
	}

	// Makes an assembly descriptor; the fifth constructor argument is what tells it from the GLSL
	// one. Bindings are items of name, kind letter and index joined by "|", as in
	// "l_f:L:1|e_f:e:4". Text that does not parse, such as "broken", gives a failed descriptor.
	CGLShaderInfo *p_Low(const char *p_s_source, const char *p_s_bindings)
	{
		v_infos.emplace_back(new CGLShaderInfo("test", 0, p_s_source, p_s_bindings, nullptr));
		return v_infos.back().get();
	}

	/** b_Compile_Link; both logs go to *p_s_logs when given, else they are dropped. */
	bool b_TryCompileLink(CGLShaderObject &r_object, std::string *p_s_logs = nullptr)
	{
		// Both logs start as null, so a log that the call did not write is told apart from an
		// empty one. Taking them right after the call also frees them, whether or not the caller
		// wants the text.
		char *p_s_compile_log = nullptr, *p_s_link_log = nullptr;
		const bool b_result = r_object.b_Compile_Link(p_state.get(), &p_s_compile_log, &p_s_link_log);
		const std::string s_logs = s_TakeLog(p_s_compile_log) + "\n" + s_TakeLog(p_s_link_log);
		if(p_s_logs)
			*p_s_logs = s_logs;
		return b_result;
	}

	/** Compiles and links, expecting success. */
	void CompileLink(CGLShaderObject &r_object)
	{
		std::string s_logs;
		// A failure here ends this helper alone, and the test goes on; that is one reason why the
		// tests check the table they get next for null.
		ASSERT_TRUE(b_TryCompileLink(r_object, &s_logs)) << s_logs;
	}
};

// ---- choice of back end ----------------------------------------------------------------

enum EStage { none, glsl, arb, failed };

struct TChoiceCase {
	const char *p_s_what;
	EStage n_vertex, n_geometry, n_fragment;
	// The answer of b_Using_HighLevel before compiling. It is true in the three rows where the
	// given descriptors are GLSL and no geometry stage is asked for.
	bool b_high_level_at_construction;
	bool b_result;
	// The numbers are those of n_Api: 0 for assembly programs, 1 for GLSL through
	// GL_ARB_shader_objects and 2 for GLSL through OpenGL 2.0. This context offers both GLSL
	// interfaces, so the table expects 2 and not 1.
	int n_api; ///< of the shader built; -1 when none
};

/** Every mix of descriptors on a context with both GLSL interfaces and assembly programs. */
const TChoiceCase p_choice_cases[] = {
	{"no descriptors", none, none, none, false, false, -1},
	{"GLSL fragment", none, none, glsl, true, true, 2},
	{"GLSL vertex and fragment", glsl, none, glsl, true, true, 2},
	{"GLSL vertex only", glsl, none, none, true, true, 2},
	{"assembly fragment", none, none, arb, false, true, 0},
	{"assembly vertex and fragment", arb, none, arb, false, true, 0},
	{"mixed kinds", glsl, none, arb, false, false, -1},
	{"failed descriptor", none, none, failed, false, false, -1},
	{"GLSL and a failed descriptor", glsl, none, failed, false, false, -1},
	// no GL_EXT_geometry_shader4 on this context; assembly programs have no geometry stage
	{"GLSL geometry", glsl, glsl, glsl, false, false, -1},
	{"assembly geometry", arb, arb, arb, false, false, -1},
};

TEST_F(ShaderObjectGLTest, ChoosesTheBackEndByDescriptorsAndSupport)
{
	// The "GLSL geometry" row expects failure because of the missing extension. On a context that
	// has it the row would fail for no fault of the library, so the assumption is checked first.
	ASSERT_FALSE(CGLExtensionHandler::b_SupportedExtension("GL_EXT_geometry_shader4"))
		<< "the geometry cases assume a context without geometry shaders";
	for(const TChoiceCase &r_case : p_choice_cases) {
		// Turns a table entry into a descriptor for its stage. The failed kind uses a valid
		// program text with the binding text "broken", so the descriptor alone is at fault and not
		// the program.
		const auto p_Stage = [&](EStage n_kind, const char *p_s_glsl, const char *p_s_arb) -> CGLShaderInfo* {
			switch(n_kind) {
			case glsl: return p_High(p_s_glsl);
			case arb: return p_Low(p_s_arb, nullptr);
			case failed: return p_Low(p_s_arb, "broken");
			default: return nullptr;
			}
		};
		CGLShaderObject t_object(p_Stage(r_case.n_vertex, p_s_glsl_vs, p_s_arb_vp),
			p_Stage(r_case.n_geometry, p_s_glsl_gs, p_s_arb_vp),
			p_Stage(r_case.n_fragment, p_s_glsl_fs, p_s_arb_fp));
		EXPECT_EQ(r_case.b_high_level_at_construction, t_object.b_Using_HighLevel()) << r_case.p_s_what;
		EXPECT_EQ(r_case.b_result, b_TryCompileLink(t_object)) << r_case.p_s_what;
		if(r_case.n_api < 0)
			EXPECT_EQ(nullptr, t_object.p_GetShader()) << r_case.p_s_what;
		else {
			ASSERT_NE(nullptr, t_object.p_GetShader()) << r_case.p_s_what;
			EXPECT_EQ(r_case.n_api, t_object.p_GetShader()->n_Api()) << r_case.p_s_what;
			// After a successful build the flag has to agree with the shader in place: api 0 means
			// low level, 1 or 2 high level.
			EXPECT_EQ(r_case.n_api != 0, t_object.b_Using_HighLevel()) << r_case.p_s_what;
		}
		EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << r_case.p_s_what;
	}
}

TEST_F(ShaderObjectGLTest, FailedChoiceKeepsTheEarlierProgramWorking)
{
	// The pointer is kept so that the descriptor can be emptied later. The object reads it again
	// at each compile, which is how a change made here reaches the second b_Compile_Link.
	CGLShaderInfo *p_info = p_High(p_s_glsl_fs);
	CGLShaderObject t_object(nullptr, nullptr, p_info);
	CompileLink(t_object);
	CGLShaderParams *p_params = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	WriteVec4(p_params, "v_col", 1, 2, 3, 4);
	*p_info = CGLShaderInfo(); // the descriptor loses its source record
	// The choice fails before a program is compiled, so both pointers must still be null after the
	// call and there is nothing to free.
	char *p_s_compile_log = nullptr, *p_s_link_log = nullptr;
	EXPECT_FALSE(t_object.b_Compile_Link(p_state.get(), &p_s_compile_log, &p_s_link_log));
	EXPECT_EQ(nullptr, p_s_compile_log);
	EXPECT_EQ(nullptr, p_s_link_log);
	EXPECT_TRUE(t_object.b_Using_HighLevel()); // still describes the program in place
	ASSERT_EQ(1u, t_object.r_ParamList().size());
	// A successful recompile would detach this table. A failed choice must leave it attached, or
	// the Bind below would refuse it although the old program still runs.
	EXPECT_EQ(p_params->p_GetOwner(), &t_object); // not detached
	EXPECT_TRUE(t_object.Bind(p_state.get(), p_params));
	EXPECT_EQ((std::vector<GLfloat>{1, 2, 3, 4}), v_UniformFloats(n_CurrentProgram(), "v_col"));
	// Tables belong to whoever asked for them; the object does not delete those it handed out.
	delete p_params;
}

// ---- the same choices on poorer contexts (a child process with Mesa overrides) -----------

TEST(ShaderObjectPoorContextGLTest, ChoicesOnContextsWithoutSomeSupport)
{
	// The overrides must be in the environment before Mesa makes the context, so one process
	// cannot try them in turn: each case starts a child that runs a single test of the fixture
	// below.
	const struct {
		const char *p_s_test;
		const char *p_s_env;
	} p_cases[] = {
		{"WithoutOpenGL20", "MESA_GL_VERSION_OVERRIDE=1.5"},
		{"WithoutGLSL", "MESA_GL_VERSION_OVERRIDE=1.5 MESA_EXTENSION_OVERRIDE=-GL_ARB_shader_objects"},
		{"WithoutFragmentPrograms", "MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_program"},
	};
	for(const auto &r_case : p_cases) {
		SCOPED_TRACE(r_case.p_s_test);
		s_ExpectChildTestsPass(std::string("KESTRAVA_SHADER_OBJECT_CHILD=1 ") + r_case.p_s_env,
			std::string("ShaderObjectChildGLTest.") + r_case.p_s_test);
	}
}

// Its tests expect a context with something taken away. The marker variable, set by the parent
// test, keeps them from failing on the full context of an ordinary run.
class ShaderObjectChildGLTest : public ShaderObjectGLTest {
protected:
	void SetUp() override
	{
		// The skip returns before the base SetUp, so no guard is made; TearDown allows for that.
		if(!std::getenv("KESTRAVA_SHADER_OBJECT_CHILD"))
			GTEST_SKIP() << "runs only as a child of ShaderObjectPoorContextGLTest";
		ShaderObjectGLTest::SetUp();
	}

	/** Builds an object of one fragment descriptor; the API kind built, or -1 on failure. */
	int n_BuildFragment(CGLShaderInfo *p_info, bool b_expected_high_level_at_construction)
	{
		// The value is returned, so ASSERT cannot be used here: it needs a function returning
		// void. A failed build is reported as -1, which no api number equals.
		CGLShaderObject t_object(nullptr, nullptr, p_info);
		EXPECT_EQ(b_expected_high_level_at_construction, t_object.b_Using_HighLevel());
		return (b_TryCompileLink(t_object))? t_object.p_GetShader()->n_Api() : -1;
	}
};

TEST_F(ShaderObjectChildGLTest, WithoutOpenGL20)
{
	// Confirms that the override took effect; otherwise the expectation of api 1 below would be
	// tested against the wrong context.
	ASSERT_FALSE(CGLExtensionHandler::b_SupportedVersion(2, 0));
	EXPECT_EQ(1, n_BuildFragment(p_High(p_s_glsl_fs), true)); // GLSL through GL_ARB_shader_objects
	EXPECT_EQ(0, n_BuildFragment(p_Low(p_s_arb_fp, "a:l:1"), false));

	// that API has no upload call for unsigned and non-square uniforms
	for(const char *p_s_source : {p_s_unsigned_fs, p_s_nonsquare_fs})
		EXPECT_EQ(-1, n_BuildFragment(p_High(p_s_source), true)) << p_s_source;
	{
		// the failed build keeps the linked program and its default table, so
		// tables are still handed out; Bind binds but uploads none of them
		CGLShaderObject t_failed(nullptr, nullptr, p_High(p_s_unsigned_fs));
		EXPECT_FALSE(b_TryCompileLink(t_failed));
		CGLShaderParams *p_params = t_failed.p_GetParameterBuffer();
		ASSERT_NE(nullptr, p_params);
		WriteVec4(p_params, "v_c", 1, 2, 3, 4);
		EXPECT_FALSE(t_failed.Bind(p_state.get(), p_params));
		// The handle shows that the program was bound although Bind returned false.
		EXPECT_NE(GLhandleARB(0), glep::glGetHandleARB(GL_PROGRAM_OBJECT_ARB));
		// Uniforms are zero after linking, so zeros here mean that the 1, 2, 3, 4 written in the
		// table did not reach OpenGL.
		EXPECT_EQ((std::vector<GLfloat>{0, 0, 0, 0}), v_UniformFloatsARB("v_c"));
		delete p_params;
	}

	// and uploads through the ARB calls
	CGLShaderObject t_object(nullptr, nullptr, p_High(p_s_glsl_fs));
	CompileLink(t_object);
	CGLShaderParams *p_params = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	// These values are exact in binary floating point, so they can be compared for equality after
	// the trip through OpenGL.
	WriteVec4(p_params, "v_col", 0.5f, 1.5f, 2.5f, 3.5f);
	ASSERT_TRUE(t_object.Bind(p_state.get(), p_params));
	EXPECT_EQ((std::vector<GLfloat>{0.5f, 1.5f, 2.5f, 3.5f}), v_UniformFloatsARB("v_col"));
	delete p_params;
}

TEST_F(ShaderObjectChildGLTest, WithoutGLSL)
{
	ASSERT_FALSE(CGLExtensionHandler::b_SupportedExtension("GL_ARB_shader_objects"));
	// GLSL unavoidable: low level chosen at construction, no assembly source, GLSL unsupported
	EXPECT_EQ(-1, n_BuildFragment(p_High(p_s_glsl_fs), false));
	EXPECT_EQ(0, n_BuildFragment(p_Low(p_s_arb_fp, "a:l:1"), false));
}

TEST_F(ShaderObjectChildGLTest, WithoutFragmentPrograms)
{
	ASSERT_FALSE(CGLExtensionHandler::b_SupportedExtension("GL_ARB_fragment_program"));
	// An assembly descriptor has no GLSL source to fall back on, so without the extension the
	// build fails, while the GLSL descriptor is unaffected.
	EXPECT_EQ(-1, n_BuildFragment(p_Low(p_s_arb_fp, "a:l:1"), false));
	EXPECT_EQ(2, n_BuildFragment(p_High(p_s_glsl_fs), true));
}

// ---- the parameter list -----------------------------------------------------------------

TEST_F(ShaderObjectGLTest, ParameterListIsSortedByLocationWithOffsets)
{
	CGLShaderObject t_object(p_High(p_s_layout_vs), nullptr, p_High(p_s_layout_fs));
	CompileLink(t_object);
	const struct {
		const char *p_s_name;
		// The top digit of a type code is its number of components: 0x4100 >> 12 is 4 for a vec4,
		// 0x9500 >> 12 is 9 for a mat3. An offset is the sum of the sizes before it, with no
		// padding: 4 for the sampler, 4 more for f_b, then 5 * 16 = 80 for the array, which puts
		// m_m at 88.
		int n_type, n_location, n_count, n_offset;
	} p_expected[] = {
		{"n_s", 0x1701, 0, 1, 0},
		{"f_b", 0x1100, 2, 1, 4},
		{"v_a[0]", 0x4100, 5, 5, 8},   // five vec4: 80 bytes
		{"m_m", 0x9500, 12, 1, 88},    // 36 bytes
		{"n_i", 0x2200, 20, 1, 124},   // 8 bytes; the gl_ matrices are left out
	};
	const std::vector<TParamInfo> &r_list = t_object.r_ParamList();
	ASSERT_EQ(sizeof(p_expected) / sizeof(p_expected[0]), r_list.size());
	for(size_t i = 0; i < r_list.size(); ++ i) {
		EXPECT_STREQ(p_expected[i].p_s_name, r_list[i].p_s_Name);
		EXPECT_EQ(p_expected[i].n_type, r_list[i].n_Type) << p_expected[i].p_s_name;
		EXPECT_EQ(p_expected[i].n_location, r_list[i].n_Location) << p_expected[i].p_s_name;
		EXPECT_EQ(p_expected[i].n_count, r_list[i].n_Count) << p_expected[i].p_s_name;
		EXPECT_EQ(p_expected[i].n_offset, r_list[i].n_Offset) << p_expected[i].p_s_name;
		EXPECT_EQ(param_Uniform, r_list[i].n_Kind);
	}
	ASSERT_NE(nullptr, t_object.p_GetDefaultParams());
	// The last entry ends the buffer: offset 124 plus the 8 bytes of the ivec2 is 132.
	EXPECT_EQ(132u, t_object.p_GetDefaultParams()->n_GetBufferSize());

	// only float scalars and vectors are handed out
	CGLShaderParams *p_params = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	{
		CGLShaderParamRef t_array = p_params->t_Find_Parameter("v_a[0]");
		EXPECT_EQ(reinterpret_cast<const float*>(p_params->p_GetBuffer() + 8), t_array.p_Value);
		EXPECT_EQ(4, t_array.n_Components);
		EXPECT_EQ(5, t_array.n_Count);
		CGLShaderParamRef t_float = p_params->t_Find_Parameter("f_b");
		EXPECT_EQ(1, t_float.n_Components);
		// The first three exist but are a sampler, a matrix and an integer vector. "F_B" shows
		// that case counts, "v_a" that an array is found just under its listed name "v_a[0]", and
		// the last that built-in uniforms are not offered.
		for(const char *p_s_name : {"n_s", "m_m", "n_i", "F_B", "v_a", "gl_ModelViewProjectionMatrix"}) {
			CGLShaderParamRef t_none = p_params->t_Find_Parameter(p_s_name);
			EXPECT_EQ(nullptr, t_none.p_Value) << p_s_name;
			EXPECT_EQ(nullptr, t_none.p_Table) << p_s_name;
		}
		// Just t_array and t_float are registered; the empty references from the loop are not
		// counted.
		EXPECT_EQ(2u, p_params->n_GetRefNum());
	}
	// The references left the table's list when the block ended, which must happen before the
	// table is deleted below.
	EXPECT_EQ(0u, p_params->n_GetRefNum());
	delete p_params;
}

TEST_F(ShaderObjectGLTest, BindingsMakeTheAssemblyParameterList)
{
	// The kind letter is taken in either case: E and e mean environment, L and l local. Whether it
	// is a vertex or a fragment parameter follows from the descriptor that carries the binding.
	CGLShaderObject t_object(p_Low(p_s_arb_vp, "e_v:E:2|l_v:l:7"), nullptr,
		p_Low(p_s_arb_fp, "l_f:L:1|e_f:e:4"));
	CompileLink(t_object);
	// Unlike uniforms, bindings are not sorted: the locations run 2, 7, 1, 4, vertex stage first
	// and then the order of the text. Each is one vec4, so the offsets go up by 16.
	const struct {
		const char *p_s_name;
		int n_kind, n_location, n_offset;
	} p_expected[] = {
		{"e_v", param_VertexEnv, 2, 0}, {"l_v", param_VertexLocal, 7, 16},
		{"l_f", param_FragmentLocal, 1, 32}, {"e_f", param_FragmentEnv, 4, 48},
	};
	const std::vector<TParamInfo> &r_list = t_object.r_ParamList();
	ASSERT_EQ(4u, r_list.size());
	for(size_t i = 0; i < 4; ++ i) {
		EXPECT_STREQ(p_expected[i].p_s_name, r_list[i].p_s_Name);
		EXPECT_EQ(p_expected[i].n_kind, r_list[i].n_Kind) << p_expected[i].p_s_name;
		EXPECT_EQ(p_expected[i].n_location, r_list[i].n_Location) << p_expected[i].p_s_name;
		EXPECT_EQ(p_expected[i].n_offset, r_list[i].n_Offset) << p_expected[i].p_s_name;
		EXPECT_EQ(0x4100, r_list[i].n_Type);
		EXPECT_EQ(1, r_list[i].n_Count);
	}
	EXPECT_EQ(64u, t_object.p_GetDefaultParams()->n_GetBufferSize());
	// Asked before the first Bind, so this counts uploads prepared and not uploads done: one for
	// each of the four parameters.
	EXPECT_EQ(4, t_object.n_GetUploadNum());

	// every binding reaches its own parameter
	CGLShaderParams *p_params = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	WriteVec4(p_params, "e_v", 1, 2, 3, 4);
	WriteVec4(p_params, "l_v", 5, 6, 7, 8);
	WriteVec4(p_params, "l_f", 9, 10, 11, 12);
	WriteVec4(p_params, "e_f", 13, 14, 15, 16);
	ASSERT_TRUE(t_object.Bind(p_state.get(), p_params));
	std::vector<GLfloat> v_value(4);
	// The values differ in all sixteen components, so an upload to the wrong stage, kind or index
	// shows up. Environment parameters are shared by the programs of a target; the local ones are
	// read from the program just bound.
	glep::glGetProgramEnvParameterfvARB(GL_VERTEX_PROGRAM_ARB, 2, v_value.data());
	EXPECT_EQ((std::vector<GLfloat>{1, 2, 3, 4}), v_value);
	glep::glGetProgramLocalParameterfvARB(GL_VERTEX_PROGRAM_ARB, 7, v_value.data());
	EXPECT_EQ((std::vector<GLfloat>{5, 6, 7, 8}), v_value);
	EXPECT_EQ((std::vector<GLfloat>{9, 10, 11, 12}), v_FragmentLocal(1));
	glep::glGetProgramEnvParameterfvARB(GL_FRAGMENT_PROGRAM_ARB, 4, v_value.data());
	EXPECT_EQ((std::vector<GLfloat>{13, 14, 15, 16}), v_value);
	delete p_params;
}

// ---- sampler units ----------------------------------------------------------------------

TEST_F(ShaderObjectGLTest, SamplersGetTheirUnitsListedFirst)
{
	// s_a and s_b both ask for unit 0: s_b comes first in location order;
	// s_c is the fourth item of its list; s_d is listed nowhere
	CGLShaderObject t_object(p_High(p_s_sampler_vs, "s_a"), nullptr,
		p_High(p_s_sampler_fs, "s_b|x|y|s_c"));
	CompileLink(t_object);
	CGLShaderParams *p_params = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	// Listed samplers choose first. s_b takes unit 0; s_a wants it too and moves to the lowest
	// free one, 1; s_c takes its own 3. The unlisted s_d then gets 2, the lowest still free.
	const struct {
		const char *p_s_name;
		int n_unit;
	} p_expected[] = {{"s_b", 0}, {"s_a", 1}, {"s_c", 3}, {"s_d", 2}};
	ASSERT_EQ(4u, t_object.r_ParamList().size());
	for(const auto &r_expected : p_expected) {
		for(const TParamInfo &r_param : t_object.r_ParamList()) {
			if(std::strcmp(r_param.p_s_Name, r_expected.p_s_name))
				continue;
			int32_t n_unit = -1;
			// The table stores a sampler's unit as a 32-bit integer. It is copied out because the
			// buffer is one of bytes, and the sampler gets no reference to read it through.
			std::memcpy(&n_unit, p_params->p_GetBuffer() + r_param.n_Offset, sizeof(n_unit));
			EXPECT_EQ(r_expected.n_unit, n_unit) << r_expected.p_s_name;
		}
	}
	// Bind sends them
	ASSERT_TRUE(t_object.Bind(p_state.get(), p_params));
	for(const auto &r_expected : p_expected)
		EXPECT_EQ(r_expected.n_unit, n_UniformInt(n_CurrentProgram(), r_expected.p_s_name)) << r_expected.p_s_name;
	delete p_params;

	// listed alone far out, with an unlisted second sampler taking the lowest free unit
	CGLShaderObject t_second(nullptr, nullptr, p_High(p_s_sampler_fs, "a|b|c|s_d"));
	// a, b and c match no sampler but still take up positions, so s_d asks for unit 3. The
	// unlisted s_b and s_c fill 0 and 1 in location order.
	CompileLink(t_second);
	p_params = t_second.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	ASSERT_TRUE(t_second.Bind(p_state.get(), p_params));
	EXPECT_EQ(3, n_UniformInt(n_CurrentProgram(), "s_d"));
	EXPECT_EQ(0, n_UniformInt(n_CurrentProgram(), "s_b"));
	EXPECT_EQ(1, n_UniformInt(n_CurrentProgram(), "s_c"));
	delete p_params;
}

// ---- tables and binding ----------------------------------------------------------------------

TEST_F(ShaderObjectGLTest, TwoTablesKeepSeparateValuesAndBindUploadsEach)
{
	CGLShaderObject t_glsl(nullptr, nullptr, p_High(p_s_glsl_fs));
	CompileLink(t_glsl);
	CGLShaderObject t_arb(nullptr, nullptr, p_Low(p_s_arb_fp, "v_col:l:1"));
	CompileLink(t_arb);
	for(CGLShaderObject *p_object : {&t_glsl, &t_arb}) {
		CGLShaderParams *p_first = p_object->p_GetParameterBuffer();
		CGLShaderParams *p_second = p_object->p_GetParameterBuffer();
		ASSERT_NE(nullptr, p_first);
		ASSERT_NE(nullptr, p_second);
		EXPECT_EQ(2u, p_object->n_GetParamsBufferNum());
		WriteVec4(p_first, "v_col", 1, 2, 3, 4);
		WriteVec4(p_second, "v_col", 5, 6, 7, 8);
		// Reads the colour from OpenGL in the way the back end stores it: a uniform of the current
		// program, or local parameter 1 of the bound fragment program.
		const auto v_Read = [&]() {
			return (p_object == &t_glsl)? v_UniformFloats(n_CurrentProgram(), "v_col") : v_FragmentLocal(1);
		};
		// The second round returns to a table that was uploaded before. It fails if Bind skips a
		// table it has already sent once, since the other table's values are in OpenGL by then.
		for(int n_round = 0; n_round < 2; ++ n_round) {
			ASSERT_TRUE(p_object->Bind(p_state.get(), p_first));
			EXPECT_EQ((std::vector<GLfloat>{1, 2, 3, 4}), v_Read());
			ASSERT_TRUE(p_object->Bind(p_state.get(), p_second));
			EXPECT_EQ((std::vector<GLfloat>{5, 6, 7, 8}), v_Read());
		}
		// a fresh table starts from the defaults, not from another table's values
		CGLShaderParams *p_fresh = p_object->p_GetParameterBuffer();
		ASSERT_NE(nullptr, p_fresh);
		ASSERT_TRUE(p_object->Bind(p_state.get(), p_fresh));
		EXPECT_EQ((std::vector<GLfloat>{0, 0, 0, 0}), v_Read());
		delete p_fresh;
		delete p_first;
		// A deleted table has to leave the object's list, or the object would later detach a table
		// that no longer exists.
		EXPECT_EQ(1u, p_object->n_GetParamsBufferNum());
		delete p_second;
		EXPECT_EQ(0u, p_object->n_GetParamsBufferNum());
	}
}

TEST_F(ShaderObjectGLTest, BindUploadsMatricesInTheTablesColumnOrder)
{
	// the table holds a matrix column after column, as OpenGL reads it back:
	// values 1, 2, 3 ... read back in the same order unless the upload transposed them
	const struct {
		const char *p_s_name;
		int n_components;
	} p_matrix_list[] = {{"m_square", 9}, {"m_two_by_three", 6}, {"m_four_by_two", 8}};
	// mat2x3 is two columns of three. The values 1 to 6 are stored as columns (1, 2, 3) and (4, 5,
	// 6); an upload that transposed them would read back as 1, 3, 5, 2, 4, 6.
	CGLShaderObject t_object(nullptr, nullptr, p_High(p_s_matrix_fs));
	CompileLink(t_object);
	std::unique_ptr<CGLShaderParams> p_params(t_object.p_GetParameterBuffer());
	ASSERT_NE(nullptr, p_params);
	for(const auto &r_matrix : p_matrix_list) {
		// the table hands out no reference to a matrix: its values are written
		// where the parameter list puts them
		const TParamInfo *p_entry = nullptr;
		for(const TParamInfo &r_param : *p_params->p_GetParamList()) {
			if(!std::strcmp(r_param.p_s_Name, r_matrix.p_s_name))
				p_entry = &r_param;
		}
		ASSERT_NE(nullptr, p_entry) << r_matrix.p_s_name;
		ASSERT_EQ(r_matrix.n_components, p_entry->n_Type >> 12) << r_matrix.p_s_name;
		// The values are written below without the table's help, so the entry is first shown to
		// lie inside the buffer.
		ASSERT_LE(size_t(p_entry->n_Offset) + size_t(r_matrix.n_components) * sizeof(float),
			p_params->n_GetBufferSize());
		// The buffer is handed out as const; the cast stands in for the reference that a matrix
		// does not get.
		unsigned char *p_value = const_cast<unsigned char*>(p_params->p_GetBuffer()) + p_entry->n_Offset;
		for(int i = 0; i < r_matrix.n_components; ++ i) {
			const float f_value = float(i + 1);
			std::memcpy(p_value + i * sizeof(float), &f_value, sizeof(float));
		}
	}
	ASSERT_TRUE(t_object.Bind(p_state.get(), p_params.get()));
	for(const auto &r_matrix : p_matrix_list) {
		std::vector<GLfloat> v_expected;
		for(int i = 0; i < r_matrix.n_components; ++ i)
			v_expected.push_back(float(i + 1));
		EXPECT_EQ(v_expected, v_UniformFloats(n_CurrentProgram(), r_matrix.p_s_name, r_matrix.n_components))
			<< r_matrix.p_s_name;
	}
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(ShaderObjectGLTest, TableOfAnotherObjectBindsButUploadsNothing)
{
	CGLShaderObject t_mine(nullptr, nullptr, p_High(p_s_glsl_fs));
	CGLShaderObject t_other(nullptr, nullptr, p_High(p_s_glsl_fs));
	CompileLink(t_mine);
	CompileLink(t_other);
	CGLShaderParams *p_mine = t_mine.p_GetParameterBuffer();
	CGLShaderParams *p_other = t_other.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_mine);
	ASSERT_NE(nullptr, p_other);
	WriteVec4(p_mine, "v_col", 1, 1, 1, 1);
	WriteVec4(p_other, "v_col", 9, 9, 9, 9);
	ASSERT_TRUE(t_mine.Bind(p_state.get(), p_mine));
	const GLuint n_mine = n_CurrentProgram();
	// Makes the other program current, so that the refused Bind below has to switch programs to
	// pass.
	ASSERT_TRUE(t_other.Bind(p_state.get(), p_other));
	ASSERT_NE(n_mine, n_CurrentProgram());

	EXPECT_FALSE(t_mine.Bind(p_state.get(), p_other));
	EXPECT_EQ(n_mine, n_CurrentProgram()); // bound all the same
	// Both objects are built from the same source and their tables have the same layout, so
	// nothing but the owner tells them apart. Had the foreign table been accepted, the uniform
	// would be 9, 9, 9, 9.
	EXPECT_EQ((std::vector<GLfloat>{1, 1, 1, 1}), v_UniformFloats(n_mine, "v_col")); // nothing uploaded
	EXPECT_FALSE(t_mine.Bind(p_state.get(), nullptr));
	delete p_mine;
	delete p_other;
}

TEST_F(ShaderObjectGLTest, CompilingAgainDetachesTablesAndNullsTheirReferences)
{
	CGLShaderObject t_object(nullptr, nullptr, p_High(p_s_glsl_fs));
	CompileLink(t_object);
	CGLShaderParams *p_first = t_object.p_GetParameterBuffer();
	CGLShaderParams *p_second = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_first);
	ASSERT_NE(nullptr, p_second);
	// Two references to one table and one to another: the detaching has to go through each table
	// of the object and each reference of a table, not just the first.
	CGLShaderParamRef t_first = p_first->t_Find_Parameter("v_col");
	CGLShaderParamRef t_again = p_first->t_Find_Parameter("v_col");
	CGLShaderParamRef t_second = p_second->t_Find_Parameter("v_col");
	ASSERT_NE(nullptr, t_first.p_Value);
	ASSERT_NE(nullptr, t_second.p_Value);

	// A new program may place its parameters elsewhere, so pointers into the old tables must not
	// survive the compile.
	CompileLink(t_object);
	for(const CGLShaderParamRef *p_ref : {&t_first, &t_again, &t_second}) {
		EXPECT_EQ(nullptr, p_ref->p_Value);
		EXPECT_EQ(nullptr, p_ref->p_Table);
	}
	// The tables themselves are still there, as the caller owns them; detached, they have neither
	// owner nor buffer, and their methods must cope with that.
	for(CGLShaderParams *p_params : {p_first, p_second}) {
		EXPECT_EQ(nullptr, p_params->p_GetOwner());
		EXPECT_EQ(nullptr, p_params->p_GetBuffer());
		EXPECT_EQ(0u, p_params->n_GetRefNum());
		EXPECT_FALSE(t_object.Bind(p_state.get(), p_params));
		CGLShaderParamRef t_none = p_params->t_Find_Parameter("v_col");
		EXPECT_EQ(nullptr, t_none.p_Value);
		EXPECT_TRUE(p_params->Detach()); // harmless again
	}
	EXPECT_EQ(0u, t_object.n_GetParamsBufferNum());
	// the object hands out working tables again
	CGLShaderParams *p_new = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_new);
	WriteVec4(p_new, "v_col", 4, 3, 2, 1);
	EXPECT_TRUE(t_object.Bind(p_state.get(), p_new));
	EXPECT_EQ((std::vector<GLfloat>{4, 3, 2, 1}), v_UniformFloats(n_CurrentProgram(), "v_col"));
	delete p_new;
	delete p_first;
	delete p_second;
}

TEST_F(ShaderObjectGLTest, DestroyingTheObjectDetachesItsTables)
{
	// On the heap, so that the object can be destroyed while its table and the reference are still
	// in use.
	CGLShaderObject *p_object = new CGLShaderObject(nullptr, nullptr, p_High(p_s_glsl_fs));
	CompileLink(*p_object);
	CGLShaderParams *p_params = p_object->p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	CGLShaderParamRef t_ref = p_params->t_Find_Parameter("v_col");
	ASSERT_NE(nullptr, t_ref.p_Value);
	delete p_object;
	EXPECT_EQ(nullptr, t_ref.p_Value);
	EXPECT_EQ(nullptr, t_ref.p_Table);
	EXPECT_EQ(nullptr, p_params->p_GetOwner());
	delete p_params; // must not reach the destroyed object
}

TEST_F(ShaderObjectGLTest, ReferenceDestroyedBeforeItsTable)
{
	CGLShaderObject t_object(nullptr, nullptr, p_High(p_s_glsl_fs));
	CompileLink(t_object);
	CGLShaderParams *p_params = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	// on the heap, so that a table still holding it would touch freed memory
	CGLShaderParamRef *p_ref = new CGLShaderParamRef(p_params->t_Find_Parameter("v_col"));
	CGLShaderParamRef t_kept = p_params->t_Find_Parameter("v_col");
	ASSERT_EQ(p_params, p_ref->p_Table);
	// The copy on the heap and t_kept count; the temporary that the copy was made from has already
	// left the list.
	EXPECT_EQ(2u, p_params->n_GetRefNum());
	delete p_ref;
	EXPECT_EQ(1u, p_params->n_GetRefNum());
	// Detaching visits the references still registered. It must reach t_kept and not the one
	// deleted above.
	p_params->Detach();
	EXPECT_EQ(nullptr, t_kept.p_Value);
	delete p_params;
}

// ---- the box filter -------------------------------------------------------------------------

const int n_size = 256;

/** A deterministic noise texture with its mipmaps, clamped at the edges. */
std::unique_ptr<CGLTexture_2D> p_NoiseTexture(CGLState *p_state)
{
	// The fixed seed gives the same bytes on each run. The multiplication wraps around in unsigned
	// arithmetic, which is well defined, and the byte is taken from bits 16 to 23 because the low
	// bits of such a generator repeat after short periods.
	std::vector<unsigned char> v_data(n_size * n_size * 4);
	unsigned int n_seed = 12345;
	for(unsigned char &r_byte : v_data) {
		n_seed = n_seed * 1103515245u + 12345u;
		r_byte = (unsigned char)(n_seed >> 16);
	}
	std::unique_ptr<CGLTexture_2D> p_texture(new CGLTexture_2D(p_state, n_size, n_size,
		GL_RGBA8, true, 0, GL_RGBA, GL_UNSIGNED_BYTE, v_data.data()));
	p_texture->Bind(p_state);
	if(CGLFrameBuffer::b_Supported()) // loads glGenerateMipmapEXT
		glep::glGenerateMipmapEXT(GL_TEXTURE_2D);
	// Clamping matches the reference filter, which holds its texel indices inside the level; with
	// repetition the pixels along the edges would differ.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
	return p_texture;
}

std::vector<unsigned char> v_ReadLevel(CGLState *p_state, CGLTexture_2D &r_texture, int n_level)
{
	return v_ReadTextureLevel(p_state, r_texture, n_level, GL_RGBA);
}

/** Renders the full-screen quad of the stage into p_target through the shader object and its table. */
std::vector<unsigned char> v_RunFilter(CGLState *p_state, CGLShaderObject &r_object,
	CGLShaderParams *p_params, CGLTexture_2D &r_source, CGLTexture_2D &r_target)
{
	CGLFrameBuffer t_fbo(n_size, n_size, 1, true, GL_RGBA8, true, false, GL_DEPTH_COMPONENT24,
		false, false, 0);
	EXPECT_TRUE(t_fbo.b_Status());
	EXPECT_TRUE(t_fbo.Bind());
	EXPECT_TRUE(t_fbo.BindColorTexture(r_target.n_Id, GL_TEXTURE_2D, 0));
	ViewWholeTarget(t_fbo);
	// White is a marker: pixels that the quad does not cover stay 255 and fail the comparison with
	// the filtered noise.
	p_state->ClearColor4f(1, 1, 1, 1);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	EXPECT_TRUE(r_object.Bind(p_state, p_params));
	r_source.Bind_Enable(p_state);
	DrawWholeTargetQuad(true);
	// The target is taken off the frame buffer before it is read back at the end.
	EXPECT_TRUE(t_fbo.BindColorTexture(0, GL_TEXTURE_2D, 0));
	EXPECT_TRUE(t_fbo.Release());
	p_state->BindProgram(0);
	p_state->DisableFragmentProgram();
	return v_ReadLevel(p_state, r_target, 0);
}

/** The binomial 3 by 3 filter over level 1 (bilinear, clamped), one texel per step. */
std::vector<float> v_ReferenceFilter(const std::vector<unsigned char> &r_level1)
{
	const int n_level_size = n_size / 2;
	const auto f_Texel = [&](int n_x, int n_y, int n_channel) {
		// Indices outside the level are moved to its edge, as GL_CLAMP_TO_EDGE does: -1 becomes 0
		// and 128 becomes 127.
		n_x = std::min(std::max(n_x, 0), n_level_size - 1);
		n_y = std::min(std::max(n_y, 0), n_level_size - 1);
		return float(r_level1[(size_t(n_y) * n_level_size + n_x) * 4 + n_channel]);
	};
	const auto f_Bilinear = [&](float f_u, float f_v, int n_channel) {
		// Texel centres lie at half positions, hence the 0.5. For output pixel 0, f_u is 0.5 /
		// 256, so f_x is 0.25 - 0.5 = -0.25. std::floor gives -1 and the weight f_a is 0.75; a
		// plain cast to int would give 0 and a negative weight.
		const float f_x = f_u * n_level_size - 0.5f, f_y = f_v * n_level_size - 0.5f;
		const int n_x = int(std::floor(f_x)), n_y = int(std::floor(f_y));
		const float f_a = f_x - n_x, f_b = f_y - n_y;
		return (1 - f_a) * (1 - f_b) * f_Texel(n_x, n_y, n_channel) +
			f_a * (1 - f_b) * f_Texel(n_x + 1, n_y, n_channel) +
			(1 - f_a) * f_b * f_Texel(n_x, n_y + 1, n_channel) +
			f_a * f_b * f_Texel(n_x + 1, n_y + 1, n_channel);
	};
	// One texel of level 1, which is 128 texels wide.
	const float f_step = 1.0f / 128;
	std::vector<float> v_result(size_t(n_size) * n_size * 4);
	for(int y = 0; y < n_size; ++ y) {
		for(int x = 0; x < n_size; ++ x) {
			const float f_u = (x + 0.5f) / n_size, f_v = (y + 0.5f) / n_size;
			for(int c = 0; c < 4; ++ c) {
				// The centre counts 4, its four direct neighbours 2 each and the four corners 1
				// each: 4 + 8 + 4 = 16, the divisor below. An even area therefore keeps its value.
				float f_sum = 4 * f_Bilinear(f_u, f_v, c);
				for(int n_sign : {-1, 1}) {
					f_sum += 2 * f_Bilinear(f_u + n_sign * f_step, f_v, c);
					f_sum += 2 * f_Bilinear(f_u, f_v + n_sign * f_step, c);
					f_sum += f_Bilinear(f_u + n_sign * f_step, f_v + f_step, c);
					f_sum += f_Bilinear(f_u + n_sign * f_step, f_v - f_step, c);
				}
				v_result[(size_t(y) * n_size + x) * 4 + c] = f_sum / 16;
			}
		}
	}
	return v_result;
}

TEST_F(ShaderObjectGLTest, BoxFilterProgramsComputeTheBinomialFilterAtLevelOne)
{
	// Besides the support itself, this call loads the entry points that generating the mipmaps and
	// rendering rely on.
	ASSERT_TRUE(CGLFrameBuffer::b_Supported());
	std::unique_ptr<CGLTexture_2D> p_source = p_NoiseTexture(p_state.get());
	std::unique_ptr<CGLTexture_2D> p_target(new CGLTexture_2D(p_state.get(), n_size, n_size,
		GL_RGBA8, false, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
	ASSERT_NE(0u, p_source->n_Id);
	ASSERT_NE(0u, p_target->n_Id);
	const std::vector<unsigned char> v_level0 = v_ReadLevel(p_state.get(), *p_source, 0);
	const std::vector<float> v_reference = v_ReferenceFilter(v_ReadLevel(p_state.get(), *p_source, 1));

	std::vector<unsigned char> v_outputs[2];
	// Pass 0 runs the GLSL program and pass 1 the assembly one, on the same source and into the
	// same target; each result is read back before the next pass overwrites it.
	for(int n_pass = 0; n_pass < 2; ++ n_pass) {
		CGLShaderInfo t_info;
		if(n_pass == 0)
			t_info = CGLShaderInfo("filter", 1, p_s_box_filter_glsl_source, "n_tex");
		else
			t_info = CGLShaderInfo("filter", 1, filter_programs::p_s_arb_box_filter, "v_pix:l:0", "n_tex");
		CGLShaderObject t_object(nullptr, nullptr, &t_info);
		CompileLink(t_object);
		ASSERT_EQ((n_pass == 0)? 2 : 0, t_object.p_GetShader()->n_Api());
		CGLShaderParams *p_params = t_object.p_GetParameterBuffer();
		ASSERT_NE(nullptr, p_params);
		{
			// In a block of its own, so that the reference is gone before the table is deleted.
			CGLShaderParamRef t_pix = p_params->t_Find_Parameter("v_pix");
			ASSERT_NE(nullptr, t_pix.p_Value);
			ASSERT_EQ(4, t_pix.n_Components);
			ASSERT_EQ(1, t_pix.n_Count);
			// 0.0078125 is 1 / 128, the same step as in the reference filter; the third component
			// is that step negated.
			const float p_step[4] = {0.0078125f, 0.0078125f, -0.0078125f, 0};
			std::memcpy(t_pix.p_Value, p_step, sizeof(p_step));
		}
		v_outputs[n_pass] = v_RunFilter(p_state.get(), t_object, p_params, *p_source, *p_target);
		delete p_params;
	}
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

	int n_glsl_far = 0, n_arb_far = 0, n_max_glsl = 0, n_max_arb = 0;
	for(size_t i = 0; i < v_reference.size(); ++ i) {
		// The reference is kept in floating point and rounded just here. A byte may be off by 2
		// from it, as OpenGL's filtering has limited precision, but by no more than 1 between the
		// two programs.
		const int n_glsl = std::abs(int(v_outputs[0][i]) - int(std::lround(v_reference[i])));
		const int n_arb = std::abs(int(v_outputs[1][i]) - int(v_outputs[0][i]));
		n_glsl_far += n_glsl > 2;
		n_arb_far += n_arb > 1;
		n_max_glsl = std::max(n_max_glsl, n_glsl);
		n_max_arb = std::max(n_max_arb, n_arb);
	}
	EXPECT_EQ(0, n_glsl_far) << "largest difference from the reference: " << n_max_glsl;
	EXPECT_EQ(0, n_arb_far) << "largest difference between the programs: " << n_max_arb;
	// and the filter really changed the noise (a pass-through would be far off)
	int n_changed = 0;
	for(size_t i = 0; i < v_level0.size(); ++ i)
		n_changed += std::abs(int(v_level0[i]) - int(v_outputs[0][i])) > 8;
	// More than half of the 262144 bytes must have moved by over 8 levels. Source and result have
	// the same size, so they can be compared byte by byte.
	EXPECT_GT(n_changed, int(v_level0.size() / 2));
}

TEST_F(ShaderObjectGLTest, StageGLSLFilterTableStartsWithZerosAndUnitZero)
{
	CGLShaderInfo t_info;
	t_info = CGLShaderInfo("filter", 1, p_s_box_filter_glsl_source, "n_tex");
	CGLShaderObject t_object(nullptr, nullptr, &t_info);
	CompileLink(t_object);
	CGLShaderParams *p_params = t_object.p_GetParameterBuffer();
	ASSERT_NE(nullptr, p_params);
	ASSERT_EQ(2u, t_object.r_ParamList().size());
	// Zeros are right for both entries: the step has not been set yet, and n_tex is first in its
	// sampler list, which gives it unit 0.
	for(uint32_t i = 0; i < p_params->n_GetBufferSize(); ++ i)
		EXPECT_EQ(0, p_params->p_GetBuffer()[i]) << "byte " << i;
	EXPECT_EQ(20u, p_params->n_GetBufferSize()); // one sampler, one vec4
	CGLShaderParamRef t_tex = p_params->t_Find_Parameter("n_tex");
	EXPECT_EQ(nullptr, t_tex.p_Value);
	delete p_params;

	// the assembly filter of the stage is refused by this OpenGL: its option is unknown
	CGLShaderInfo t_arb;
	t_arb = CGLShaderInfo("filter", 1, p_s_box_filter_arbfp_source, "v_pix:l:0", "n_tex");
	CGLShaderObject t_arb_object(nullptr, nullptr, &t_arb);
	// The compile stops the build, so a log comes back from that step while the link log stays
	// null.
	char *p_s_compile_log = nullptr, *p_s_link_log = nullptr;
	EXPECT_FALSE(t_arb_object.b_Compile_Link(p_state.get(), &p_s_compile_log, &p_s_link_log));
	EXPECT_EQ("=== fragment program (ARB) ===\nline 2, char 8: error: invalid ARB fragment program option\n",
		s_TakeLog(p_s_compile_log));
	EXPECT_EQ(nullptr, p_s_link_log);
	// No program was ever built here, so there is no default table to copy from and no table is
	// given out.
	EXPECT_EQ(nullptr, t_arb_object.p_GetParameterBuffer());
	// OpenGL raises an error for a program text it rejects; the build has to take that error
	// itself and not leave it for later checks.
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

} // namespace
