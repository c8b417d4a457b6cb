// The state capture and the reference counting of the shared record, on the
// fake OpenGL.
#include "gl/state/State.h"

#include "gl/extensions/EntryPointLists.h"
#include "tests/support/fakegl/FakeBinding.h"
#include "tests/support/fakegl/FakeGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Each entry of a group list expands to "+ 1", so a group of three entries becomes 0 + 1 + 1 + 1.
// The expected lookup counts therefore follow the entry point lists when a function is added to
// one.
#define KGL_COUNT_ONE(type, name) + 1
const size_t n_gl12_num = 0 KGL_GROUP_GL12(KGL_COUNT_ONE);
const size_t n_gl13_num = 0 KGL_GROUP_GL13(KGL_COUNT_ONE);
const size_t n_gl14_num = 0 KGL_GROUP_GL14(KGL_COUNT_ONE);
const size_t n_gl20_num = 0 KGL_GROUP_GL20(KGL_COUNT_ONE);
const size_t n_vp_num = 0 KGL_GROUP_ARBVertexProgram(KGL_COUNT_ONE);
const size_t n_fp_num = 0 KGL_GROUP_ARBFragmentProgram(KGL_COUNT_ONE);
const size_t n_vs_num = 0 KGL_GROUP_ARBVertexShader(KGL_COUNT_ONE);
const size_t n_so_num = 0 KGL_GROUP_ARBShaderObjects(KGL_COUNT_ONE);
const size_t n_vbo_num = 0 KGL_GROUP_ARBVertexBufferObject(KGL_COUNT_ONE);
const size_t n_minmax_num = 0 KGL_GROUP_EXTBlendMinmax(KGL_COUNT_ONE);
#undef KGL_COUNT_ONE

// GL_EXT_blend_subtract is left out on purpose of the table below, where a case of its own lists
// it; the blend equation is reached here through OpenGL 2.0 or GL_EXT_blend_minmax.
const char *const p_s_all_extensions =
	"GL_ARB_imaging GL_EXT_blend_minmax GL_EXT_texture3D GL_ARB_texture_cube_map "
	"GL_EXT_separate_specular_color GL_ARB_fragment_program GL_ARB_vertex_program "
	"GL_ARB_fragment_shader GL_ARB_vertex_shader GL_ARB_shader_objects "
	"GL_ARB_shading_language_100 GL_ARB_vertex_buffer_object GL_ARB_pixel_buffer_object";

// All bits set: the mark the record holds for a blend value that the context offers no way to
// read.
const GLenum n_unknown = GLenum(-1);

// The closing parenthesis is missing so that the text fits the start of a logged call whether or
// not more arguments follow the first.
std::string s_Call(const char *p_s_function, GLenum n_value)
{
	return std::string(p_s_function) + "(" + fakegl::s_Enum(n_value);
}

/** Whether a call with this first argument was logged (glIsEnabled(cap), glGetIntegerv(pname, ...)). */
bool b_Called(const char *p_s_function, GLenum n_first)
{
	return !fakegl::Calls(s_Call(p_s_function, n_first).c_str()).empty();
}

// Cuts the logged call at its first parenthesis; without one, find() gives npos and the whole text
// comes back.
std::string s_FunctionName(const std::string &r_s_call)
{
	return r_s_call.substr(0, r_s_call.find('('));
}

// Each test starts in a fresh 2.1 context with the extensions above. The record is reached through
// the static CGLState::p_Shadow, which outlives a test, so the fixture also checks that it was
// released.
class StateCaptureTest : public testing::Test {
protected:
	void SetUp() override
	{
		NewContext("2.1 Fake", p_s_all_extensions);
	}

	/** A fresh context of this version and extension string; the names given (null: none) do not resolve. */
	static void NewContext(const char *p_s_version, const char *p_s_extensions,
		const std::vector<const char *> &r_v_missing = {})
	{
		// The reset comes first, so that values scripted by an earlier case are gone and the
		// version and extensions set next remain.
		fakegl::Reset();
		fakegl::SetVersion(p_s_version);
		fakegl::SetExtensions(p_s_extensions);
		// Null names are skipped, which lets a table pass its "nothing missing" entry straight
		// through as a list of one null pointer.
		for(const char *p_s_name : r_v_missing) {
			if(p_s_name)
				fakegl::SetMissing(p_s_name);
		}
	}

	// Runs after the locals of the test body are destroyed. A record still present here would be
	// shared by the next test's guard, which would then see old values instead of capturing.
	void TearDown() override
	{
		// every test releases its guards: the next one must capture afresh
		EXPECT_EQ(CGLState::p_Shadow, nullptr);
	}
};

// ---- loaders, support flags and the blend fields, by context ----------------------

struct TContextCase {
	const char *p_s_label;
	const char *p_s_version;
	const char *p_s_extensions;
	std::vector<const char *> v_missing; ///< entry points that do not resolve
	size_t n_lookups;             ///< names looked up by the capture, all loaders together
	// The alpha equation equals the colour equation where the context has a single equation for
	// both, and n_unknown stands where a value can't be read.
	GLenum n_equation, n_equation_alpha;
	GLenum n_src_alpha, n_dst_alpha;
	bool b_separate_stencil;
	// The flags don't follow from the extension string alone: an incomplete group of entry points
	// clears the flag of its feature even though the extension is listed.
	bool b_fragment_program, b_vertex_program, b_shader_objects, b_glsl, b_vbo, b_pbo;
	int n_unit_num;               ///< 1 without multitexture
};

// The lookup sums trace the path through the capture: a group counts once per load, even if it was
// loaded before or turns out incomplete. In "2.0 without glBlendEquationSeparate" the 2.0 group
// appears three times, for the blend equations, the stencil and GLSL, and the minmax group follows
// the first failure. In the 1.5 case GL_ARB_pixel_buffer_object is listed without
// GL_ARB_vertex_buffer_object, so no buffer group is loaded and both buffer flags are false.
const TContextCase p_context_cases[] = {
	// OpenGL 2.1 with everything: the 2.0 group is loaded three times (blend
	// equations, stencil, GLSL); the vertex shader group is skipped because
	// GL_ARB_fragment_shader already decides the first alternative
	{"everything", "2.1", p_s_all_extensions, {},
		3 * n_gl20_num + n_gl14_num + n_gl13_num + n_fp_num + n_vp_num + n_so_num + n_vbo_num,
		GL_FUNC_SUBTRACT, GL_MAX, GL_SRC_ALPHA, GL_DST_ALPHA, true,
		true, true, true, true, true, true, 4},
	// nothing but OpenGL 1.1: only the unconditional load of the 2.0 group
	{"bare 1.1", "1.1", "", {}, n_gl20_num,
		n_unknown, n_unknown, n_unknown, n_unknown, false,
		false, false, false, false, false, false, 1},
	// blend equation from GL_EXT_blend_subtract (the 1.2 group is not loaded
	// once the extension decided), vertex shader group before shader objects
	{"1.5 with subtract and vertex shader", "1.5",
		"GL_EXT_blend_subtract GL_ARB_vertex_shader GL_ARB_shader_objects GL_ARB_shading_language_100 GL_ARB_pixel_buffer_object",
		{}, n_minmax_num + n_gl14_num + n_gl20_num + n_gl13_num + n_vs_num + n_so_num,
		GL_FUNC_SUBTRACT, GL_FUNC_SUBTRACT, GL_SRC_ALPHA, GL_DST_ALPHA, false,
		false, false, true, false, false, false, 4},
	// an incomplete 2.0 group: no OpenGL 2.0 blend equations and no core
	// GLSL, but the separate-stencil entry points themselves are present
	{"2.0 without glBlendEquationSeparate", "2.0", p_s_all_extensions, {"glBlendEquationSeparate"},
		n_gl20_num + n_minmax_num + n_gl14_num + n_gl20_num + n_gl13_num + n_fp_num + n_vp_num +
			n_so_num + n_gl20_num + n_vbo_num,
		GL_FUNC_SUBTRACT, GL_FUNC_SUBTRACT, GL_SRC_ALPHA, GL_DST_ALPHA, true,
		true, true, true, false, true, true, 4},
	// blend equation through the 1.2 group; below 1.4 no alpha factors
	{"1.3 bare", "1.3", "", {}, n_gl12_num + n_gl20_num + n_gl13_num,
		GL_FUNC_SUBTRACT, GL_FUNC_SUBTRACT, n_unknown, n_unknown, false,
		false, false, false, false, false, false, 4},
	// a listed extension whose group is incomplete counts as absent
	{"1.2 with GL_EXT_blend_minmax, without glBlendEquationEXT and glBlendEquation", "1.2",
		"GL_EXT_blend_minmax GL_ARB_vertex_buffer_object GL_ARB_pixel_buffer_object GL_ARB_fragment_program",
		{"glBlendEquationEXT", "glBlendEquation"}, n_minmax_num + n_gl12_num + n_gl20_num + n_fp_num + n_vbo_num,
		n_unknown, n_unknown, n_unknown, n_unknown, false,
		true, false, false, false, true, true, 1},
	// without the separate-stencil entry points OpenGL 2.0 has no two-sided stencil
	{"2.0 without glStencilMaskSeparate", "2.0", "", {"glStencilMaskSeparate"},
		n_gl20_num + n_gl12_num + n_gl14_num + n_gl20_num + n_gl13_num,
		GL_FUNC_SUBTRACT, GL_FUNC_SUBTRACT, GL_SRC_ALPHA, GL_DST_ALPHA, false,
		false, false, false, false, false, false, 4},
};

TEST_F(StateCaptureTest, LoadsGroupsOnlyBehindPassedTestsAndStoresWhatTheContextOffers)
{
	for(const TContextCase &t_case : p_context_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		NewContext(t_case.p_s_version, t_case.p_s_extensions, t_case.v_missing);
		// The two equations get different values, so a record that fell back to the colour
		// equation for alpha (GL_FUNC_SUBTRACT in both) can be told from one that read GL_MAX.
		fakegl::SetInteger(GL_BLEND_EQUATION, {GL_FUNC_SUBTRACT});
		fakegl::SetInteger(GL_BLEND_EQUATION_ALPHA, {GL_MAX});
		fakegl::SetInteger(GL_BLEND_SRC_ALPHA, {GL_SRC_ALPHA});
		fakegl::SetInteger(GL_BLEND_DST_ALPHA, {GL_DST_ALPHA});
		// Starts the log and the lookup count afresh, so that the numbers below belong to the
		// capture alone.
		fakegl::ClearLog();
		{
			// The inner block ends the guard before the next case. A guard that stayed alive would
			// keep the record, and the next one would share it instead of capturing the new
			// context.
			CGLState t_guard;
			ASSERT_NE(CGLState::p_Shadow, nullptr);
			const CGLStateShadow &r = *CGLState::p_Shadow;
			EXPECT_EQ(fakegl::n_LookupCount(), t_case.n_lookups);
			EXPECT_EQ(r.n_BlendEquation, t_case.n_equation);
			EXPECT_EQ(r.n_BlendEquationAlpha, t_case.n_equation_alpha);
			EXPECT_EQ(r.n_BlendSrcAlpha, t_case.n_src_alpha);
			EXPECT_EQ(r.n_BlendDstAlpha, t_case.n_dst_alpha);
			EXPECT_EQ(r.b_SeparateStencil, t_case.b_separate_stencil);
			EXPECT_EQ(r.b_FragmentProgramSupported, t_case.b_fragment_program);
			EXPECT_EQ(r.b_VertexProgramSupported, t_case.b_vertex_program);
			EXPECT_EQ(r.b_ShaderObjectsSupported, t_case.b_shader_objects);
			EXPECT_EQ(r.b_GLSLSupported, t_case.b_glsl);
			EXPECT_EQ(r.b_VertexBufferObjectSupported, t_case.b_vbo);
			EXPECT_EQ(r.b_PixelBufferObjectSupported, t_case.b_pbo);
			EXPECT_EQ(r.n_TextureUnitNum, t_case.n_unit_num);
			// unknown values are neither queried nor guessed
			EXPECT_EQ(b_Called("glGetIntegerv", GL_BLEND_SRC_ALPHA), t_case.n_src_alpha != n_unknown);
			EXPECT_EQ(b_Called("glGetIntegerv", GL_BLEND_EQUATION), t_case.n_equation != n_unknown);
			// An alpha equation equal to the colour equation means that it was copied, and a
			// copied value must leave no query in the log. This works because the scripted values
			// differ.
			EXPECT_EQ(b_Called("glGetIntegerv", GL_BLEND_EQUATION_ALPHA),
				t_case.n_equation_alpha != n_unknown && t_case.n_equation_alpha != t_case.n_equation);
			// Each of these queries is an error in a context without the feature, so its presence
			// in the log has to match the support flag exactly.
			EXPECT_EQ(b_Called("glIsEnabled", GL_VERTEX_PROGRAM_ARB), t_case.b_vertex_program);
			EXPECT_EQ(b_Called("glIsEnabled", GL_FRAGMENT_PROGRAM_ARB), t_case.b_fragment_program);
			EXPECT_EQ(b_Called("glGetIntegerv", GL_STENCIL_BACK_FUNC), t_case.b_separate_stencil);
			EXPECT_EQ(b_Called("glGetIntegerv", GL_ARRAY_BUFFER_BINDING), t_case.b_vbo);
			EXPECT_EQ(b_Called("glGetIntegerv", GL_PIXEL_PACK_BUFFER_BINDING), t_case.b_pbo);
		}
	}
}

// ---- program bindings --------------------------------------------------------------

struct TProgramCase {
	const char *p_s_label;
	const char *p_s_version;
	const char *p_s_extensions;
	// 0 where the context has no way to ask, although the fake always has program 9 bound.
	GLuint n_program;              ///< n_Program expected
	const char *p_s_program_query; ///< the call that read it, null when none
};

TEST_F(StateCaptureTest, ReadsBoundProgramsThroughTheInterfaceThatExists)
{
	// The query texts are the beginnings of logged calls: glGetIntegerv has a second argument and
	// stays open, while glGetHandleARB is complete with its one. The last case shows that version
	// 2.0 without the shader extensions gives no GLSL support.
	const TProgramCase p_cases[] = {
		{"core GLSL", "2.0", p_s_all_extensions, 9, "glGetIntegerv(0x8B8D"},
		{"shader objects only", "1.5", p_s_all_extensions, 9, "glGetHandleARB(0x8B40)"},
		{"no GLSL", "2.0", "GL_ARB_fragment_program", 0, nullptr},
	};
	for(const TProgramCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		NewContext(t_case.p_s_version, t_case.p_s_extensions);
		fakegl::SetInteger(GL_CURRENT_PROGRAM, {9});
		// Both programs are bound but just the fragment target is enabled, because binding and
		// enable are separate states and the record must not derive one from the other.
		fakegl::SetBoundProgramARB(GL_VERTEX_PROGRAM_ARB, 4);
		fakegl::SetBoundProgramARB(GL_FRAGMENT_PROGRAM_ARB, 6);
		fakegl::SetEnabled(GL_FRAGMENT_PROGRAM_ARB, true);
		fakegl::ClearLog();
		CGLState t_guard;
		const CGLStateShadow &r = *CGLState::p_Shadow;
		EXPECT_EQ(r.n_Program, t_case.n_program);
		// Adding the two counts shows that a program is read through one interface or none, not
		// through both.
		EXPECT_EQ(fakegl::Calls("glGetHandleARB").size() + fakegl::Calls("glGetIntegerv(0x8B8D").size(),
			t_case.p_s_program_query? 1u : 0u);
		if(t_case.p_s_program_query) {
			EXPECT_EQ(fakegl::Calls(t_case.p_s_program_query).size(), 1u);
		}
		const bool b_vp = r.b_VertexProgramSupported, b_fp = r.b_FragmentProgramSupported;
		// An unsupported target gives 0 although the fake has a program bound to it, so the bound
		// name can't have leaked into the record.
		EXPECT_EQ(r.n_VertexProgram, b_vp? 4u : 0u);
		EXPECT_EQ(r.n_FragmentProgram, b_fp? 6u : 0u);
		EXPECT_FALSE(r.b_VertexProgram);
		EXPECT_EQ(r.b_FragmentProgram, b_fp);
		EXPECT_EQ(fakegl::Calls("glGetProgramivARB(0x8620, 0x8677").size(), b_vp? 1u : 0u);
		EXPECT_EQ(fakegl::Calls("glGetProgramivARB(0x8804, 0x8677").size(), b_fp? 1u : 0u);
	}
}

struct TAssemblyGroupCase {
	// Null when every entry point resolves.
	const char *p_s_missing;    ///< an entry point of one group only
	bool b_fragment, b_vertex;  ///< support found
};

// Removes one entry point at a time. glVertexAttrib1sARB belongs to the vertex group alone, so the
// fragment target survives its loss; glIsProgramARB is in both groups, so without it both targets
// are unsupported.
TEST_F(StateCaptureTest, EachAssemblyProgramTargetDependsOnItsOwnGroup)
{
	// the fragment group is the program calls, which the vertex group loads
	// too, besides the vertex attribute calls of its own
	const TAssemblyGroupCase p_cases[] = {
		{"glVertexAttrib1sARB", true, false},
		{"glIsProgramARB", false, false},
		{"glGetProgramivARB", false, false},
		{nullptr, true, true},
	};
	for(const TAssemblyGroupCase &t_case : p_cases) {
		SCOPED_TRACE((t_case.p_s_missing)? t_case.p_s_missing : "nothing missing");
		NewContext("2.1", "GL_ARB_fragment_program GL_ARB_vertex_program", {t_case.p_s_missing});
		fakegl::SetBoundProgramARB(GL_VERTEX_PROGRAM_ARB, 4);
		fakegl::SetBoundProgramARB(GL_FRAGMENT_PROGRAM_ARB, 6);
		// Both targets are enabled and have a program bound, so a false or 0 in the record can
		// come only from missing support.
		fakegl::SetEnabled(GL_VERTEX_PROGRAM_ARB, true);
		fakegl::SetEnabled(GL_FRAGMENT_PROGRAM_ARB, true);
		CGLState t_guard;
		const CGLStateShadow &r = *CGLState::p_Shadow;
		EXPECT_EQ(r.b_FragmentProgramSupported, t_case.b_fragment);
		EXPECT_EQ(r.b_VertexProgramSupported, t_case.b_vertex);
		EXPECT_EQ(r.b_FragmentProgram, t_case.b_fragment);
		EXPECT_EQ(r.b_VertexProgram, t_case.b_vertex);
		EXPECT_EQ(r.n_FragmentProgram, t_case.b_fragment? 6u : 0u);
		EXPECT_EQ(r.n_VertexProgram, t_case.b_vertex? 4u : 0u);
	}
}

struct TUnwrittenCase {
	const char *p_s_label;
	const char *p_s_version;
	const char *p_s_extensions;
	// Concerns the blend colour; whether the polygon offset fields are written is derived from the
	// version in the loop.
	bool b_written;
};

// An untouched field can't be seen after a first capture. So the guard creates the record, the
// test puts -7 into the fields, and Update() captures again: a -7 that is still there was not
// written.
TEST_F(StateCaptureTest, FieldsOfMissingFeaturesAreNeitherQueriedNorWritten)
{
	// the blend colour needs GL_ARB_imaging; polygon offset factor and units
	// are set to 0 only where polygon offset exists (they are never queried)
	const TUnwrittenCase p_cases[] = {
		{"1.1 with imaging", "1.1", "GL_ARB_imaging", true},
		{"1.1 without imaging", "1.1", "", false},
		{"1.0 with imaging", "1.0", "GL_ARB_imaging", true},
	};
	for(const TUnwrittenCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		NewContext(t_case.p_s_version, t_case.p_s_extensions);
		fakegl::SetFloat(GL_BLEND_COLOR, {0.1f, 0.2f, 0.3f, 0.4f});
		// The scripted 2 and 3 must not turn up in the record, which gets 0 for both where polygon
		// offset exists and keeps its marks where it doesn't.
		fakegl::SetFloat(GL_POLYGON_OFFSET_FACTOR, {2});
		fakegl::SetFloat(GL_POLYGON_OFFSET_UNITS, {3});
		CGLState t_guard;
		CGLStateShadow &r = *CGLState::p_Shadow;
		// Polygon offset is core from OpenGL 1.1, so among these cases just 1.0 lacks it.
		const bool b_offset = std::string(t_case.p_s_version) != "1.0";
		for(float &r_f_value : r.f_BlendColor)
			r_f_value = -7;
		r.f_PolygonOffsetFactor = -7;
		r.f_PolygonOffsetUnits = -7;
		// Drops the queries of the first capture, so that the log checks below see those of
		// Update() alone.
		fakegl::ClearLog();
		t_guard.Update();
		EXPECT_EQ(std::vector<float>(r.f_BlendColor, r.f_BlendColor + 4), t_case.b_written?
			std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}) : std::vector<float>(4, -7.0f));
		EXPECT_EQ(b_Called("glGetFloatv", GL_BLEND_COLOR), t_case.b_written);
		EXPECT_EQ(r.f_PolygonOffsetFactor, b_offset? 0.0f : -7.0f);
		EXPECT_EQ(r.f_PolygonOffsetUnits, b_offset? 0.0f : -7.0f);
		EXPECT_FALSE(b_Called("glGetFloatv", GL_POLYGON_OFFSET_FACTOR));
		EXPECT_FALSE(b_Called("glGetFloatv", GL_POLYGON_OFFSET_UNITS));
	}
}

// ---- stencil -------------------------------------------------------------------------

TEST_F(StateCaptureTest, BackStencilIsQueriedWithSeparateStencilAndCopiedFromTheFrontOtherwise)
{
	// The same values are scripted for both versions; 2.0 has the separate back state and 1.5
	// without extensions does not.
	for(const char *p_s_version : {"2.0", "1.5"}) {
		SCOPED_TRACE(p_s_version);
		NewContext(p_s_version, "");
		// Front and back differ in each of the seven values, so a back entry copied from the front
		// can't pass for one that was queried, nor the reverse.
		const std::pair<GLenum, GLint> p_script[] = {
			{GL_STENCIL_FUNC, GL_LEQUAL}, {GL_STENCIL_REF, 3}, {GL_STENCIL_VALUE_MASK, 0x0F},
			{GL_STENCIL_FAIL, GL_ZERO}, {GL_STENCIL_PASS_DEPTH_FAIL, GL_INCR},
			{GL_STENCIL_PASS_DEPTH_PASS, GL_DECR}, {GL_STENCIL_WRITEMASK, 0x33},
			{GL_STENCIL_BACK_FUNC, GL_GREATER}, {GL_STENCIL_BACK_REF, 5},
			{GL_STENCIL_BACK_VALUE_MASK, 0xF0}, {GL_STENCIL_BACK_FAIL, GL_INVERT},
			{GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_REPLACE}, {GL_STENCIL_BACK_PASS_DEPTH_PASS, GL_KEEP},
			{GL_STENCIL_BACK_WRITEMASK, 0x44},
		};
		for(const auto &r_value : p_script)
			fakegl::SetInteger(r_value.first, {r_value.second});
		fakegl::SetEnabled(GL_STENCIL_TEST, true);
		CGLState t_guard;
		const CGLStateShadow &r = *CGLState::p_Shadow;
		const bool b_separate = std::string(p_s_version) == "2.0";
		EXPECT_EQ(r.b_SeparateStencil, b_separate);
		EXPECT_TRUE(r.b_StencilTest);
		// Entry 1 of the stencil arrays is the front face and entry 0 the back face, the same
		// order as in the material arrays.
		EXPECT_EQ(r.n_StencilFunc[1], GLenum(GL_LEQUAL));
		EXPECT_EQ(r.n_StencilRef[1], 3);
		EXPECT_EQ(r.n_StencilValueMask[1], 0x0Fu);
		EXPECT_EQ(r.n_StencilFail[1], GLenum(GL_ZERO));
		EXPECT_EQ(r.n_StencilDepthFail[1], GLenum(GL_INCR));
		EXPECT_EQ(r.n_StencilDepthPass[1], GLenum(GL_DECR));
		EXPECT_EQ(r.n_StencilWriteMask[1], 0x33u);
		// In 1.5 one stencil state applies to both faces, so entry 0 repeats entry 1 (reference 3)
		// instead of the scripted back value 5.
		EXPECT_EQ(r.n_StencilFunc[0], b_separate? GLenum(GL_GREATER) : GLenum(GL_LEQUAL));
		EXPECT_EQ(r.n_StencilRef[0], b_separate? 5 : 3);
		EXPECT_EQ(r.n_StencilValueMask[0], b_separate? 0xF0u : 0x0Fu);
		EXPECT_EQ(r.n_StencilFail[0], b_separate? GLenum(GL_INVERT) : GLenum(GL_ZERO));
		EXPECT_EQ(r.n_StencilDepthFail[0], b_separate? GLenum(GL_REPLACE) : GLenum(GL_INCR));
		EXPECT_EQ(r.n_StencilDepthPass[0], b_separate? GLenum(GL_KEEP) : GLenum(GL_DECR));
		EXPECT_EQ(r.n_StencilWriteMask[0], b_separate? 0x44u : 0x33u);
	}
}

// ---- texture units ---------------------------------------------------------------------

struct TUnitCase {
	const char *p_s_label;
	const char *p_s_version;
	const char *p_s_extensions;
	// Null when every entry point resolves; NewContext() skips it.
	const char *p_s_missing;
	// False also when the version has multitexture but glActiveTexture does not resolve; the
	// capture then treats the context as having a single unit.
	bool b_multitexture;
	bool b_3d, b_cube_map;
};

TEST_F(StateCaptureTest, CapturesEveryUnitAndLeavesTheActiveUnitAsFound)
{
	const TUnitCase p_cases[] = {
		{"1.3", "1.3", "", nullptr, true, true, true},
		{"1.2: no multitexture", "1.2", "", nullptr, false, true, false},
		{"1.3 without glActiveTexture", "1.3", "", "glActiveTexture", false, true, true},
		{"1.1 with the extensions", "1.1", "GL_EXT_texture3D GL_ARB_texture_cube_map", nullptr, false, true, true},
		{"1.1 bare", "1.1", "", nullptr, false, false, false},
	};
	for(const TUnitCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		NewContext(t_case.p_s_version, t_case.p_s_extensions, {t_case.p_s_missing});
		// units 0 to 3 each with their own names; 2D enabled on unit 0 only,
		// texgen T on unit 1 only
		for(int i = 0; i < 4; ++ i) {
			// The tens digit tells the target and the ones digit the unit: 42 is the cube map of
			// unit 2, so a mix-up of either shows in the number.
			fakegl::SetBoundTexture(GL_TEXTURE_1D, i, GLuint(10 + i));
			fakegl::SetBoundTexture(GL_TEXTURE_2D, i, GLuint(20 + i));
			fakegl::SetBoundTexture(GL_TEXTURE_3D, i, GLuint(30 + i));
			fakegl::SetBoundTexture(GL_TEXTURE_CUBE_MAP, i, GLuint(40 + i));
			// Enables of texture targets and texgen belong to the active unit, so it must be
			// selected before the SetEnabled() calls.
			fakegl::SetActiveUnit(i);
			fakegl::SetEnabled(GL_TEXTURE_2D, i == 0);
			fakegl::SetEnabled(GL_TEXTURE_3D, i == 0);
			fakegl::SetEnabled(GL_TEXTURE_GEN_T, i == 1);
			fakegl::SetTexGen(i, GL_R, GL_TEXTURE_GEN_MODE, {GLfloat(GL_SPHERE_MAP)});
			fakegl::SetTexGen(i, GL_Q, GL_OBJECT_PLANE, {GLfloat(i), 1, 2, 3});
		}
		// Unit 2 is neither the first nor the last, so a capture that ended on unit 0 or 3 without
		// restoring would be noticed.
		const int n_found_unit = t_case.b_multitexture? 2 : 0;
		// The loop above leaves unit 3 active, so the unit to be found has to be set after it.
		fakegl::SetActiveUnit(n_found_unit);
		fakegl::ClearLog();
		CGLState t_guard;
		const CGLStateShadow &r = *CGLState::p_Shadow;
		const int n_units = t_case.b_multitexture? 4 : 1;
		EXPECT_EQ(r.n_TextureUnitNum, n_units);
		EXPECT_EQ(r.n_ActiveTextureUnit, n_found_unit);
		EXPECT_EQ(fakegl::n_ActiveUnit(), n_found_unit);
		const std::vector<std::string> v_selects = fakegl::Calls("glActiveTexture");
		if(t_case.b_multitexture) {
			// each unit once for the bindings and once for texgen, the found unit after each loop
			std::vector<std::string> v_expected;
			for(int n_loop = 0; n_loop < 2; ++ n_loop) {
				// The extra pass with i equal to n_units stands for the restoring call. With four
				// units and unit 2 found, each loop gives units 0, 1, 2, 3, 2, which makes ten
				// calls in all.
				for(int i = 0; i <= n_units; ++ i) {
					v_expected.push_back("glActiveTexture(" +
						fakegl::s_Enum(GL_TEXTURE0 + GLenum((i < n_units)? i : n_found_unit)) + ")");
				}
			}
			EXPECT_EQ(v_selects, v_expected);
		} else {
			// With one unit there is nothing to select, and the multitexture enumerants must not
			// even be queried.
			EXPECT_TRUE(v_selects.empty());
			EXPECT_FALSE(b_Called("glGetIntegerv", GL_ACTIVE_TEXTURE));
			EXPECT_FALSE(b_Called("glGetIntegerv", GL_MAX_TEXTURE_UNITS));
		}
		for(int i = 0; i < n_units; ++ i) {
			SCOPED_TRACE(i);
			EXPECT_EQ(r.n_Texture1D[i], GLuint(10 + i));
			EXPECT_EQ(r.n_Texture2D[i], GLuint(20 + i));
			// An unsupported target reads as 0 and disabled, although the fake has names bound and
			// GL_TEXTURE_3D enabled on unit 0.
			EXPECT_EQ(r.n_Texture3D[i], t_case.b_3d? GLuint(30 + i) : 0u);
			EXPECT_EQ(r.n_TextureCubeMap[i], t_case.b_cube_map? GLuint(40 + i) : 0u);
			EXPECT_EQ(r.b_Texture2D[i], i == 0);
			EXPECT_EQ(r.b_Texture3D[i], t_case.b_3d && i == 0);
			EXPECT_FALSE(r.b_Texture1D[i]);
			EXPECT_FALSE(r.b_TextureCubeMap[i]);
			EXPECT_FALSE(r.b_TexGen[i][0]);
			EXPECT_EQ(r.b_TexGen[i][1], i == 1);
			// The second index is the coordinate in the order S, T, R, Q. S keeps its initial
			// GL_EYE_LINEAR, while R has the scripted mode.
			EXPECT_EQ(r.n_TexGenMode[i][0], GLenum(GL_EYE_LINEAR));
			EXPECT_EQ(r.n_TexGenMode[i][2], GLenum(GL_SPHERE_MAP));
			// The first number of the Q plane was scripted as the unit index, so a plane stored
			// under the wrong unit shows.
			EXPECT_EQ(r.f_TexGenObjectPlane[i][3][0], float(i));
			EXPECT_EQ(r.f_TexGenObjectPlane[i][3][3], 3.0f);
			EXPECT_EQ(r.f_TexGenObjectPlane[i][0][0], 1.0f); // S starts as (1, 0, 0, 0)
		}
		EXPECT_EQ(b_Called("glGetIntegerv", GL_TEXTURE_BINDING_3D), t_case.b_3d);
		EXPECT_EQ(b_Called("glIsEnabled", GL_TEXTURE_CUBE_MAP), t_case.b_cube_map);
	}
}

// ---- counts and the unwritten table entries ------------------------------------------

struct TCountCase {
	// One number is scripted for all three limits, so a single run checks the three loops.
	int n_reported;  ///< what the context reports for units, lights and planes
	int n_stored;    ///< the count the record keeps
};

// The tables have room for 32 entries and the context's limits may be larger, so the capture must
// clamp before it loops: 40 becomes 32, and -5 becomes 0. Entries from the stored count on keep
// what they held.
TEST_F(StateCaptureTest, CountsStayInsideTheTablesAndLeaveLaterEntriesUnwritten)
{
	const TCountCase p_cases[] = {{3, 3}, {8, 8}, {32, 32}, {40, 32}, {0, 0}, {-5, 0}};
	for(const TCountCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.n_reported);
		NewContext("2.1", "");
		CGLState t_guard;
		CGLStateShadow &r = *CGLState::p_Shadow;
		// marks in every entry; a fresh capture must overwrite exactly those below the counts
		for(int i = 0; i < 32; ++ i) {
			// The marks are values a capture of this context would not give: the texture names
			// start at 100, and the enables are false in a fresh context.
			r.n_Texture2D[i] = 999;
			r.b_Texture1D[i] = true;
			r.b_Light[i] = true;
			r.t_Light[i].f_SpotCutoff = -7;
			r.b_ClipPlane[i] = true;
			r.n_TexGenMode[i][0] = 999;
		}
		// The limits change after the guard's first capture, so it is Update() that has to read
		// them anew.
		fakegl::SetInteger(GL_MAX_TEXTURE_UNITS, {t_case.n_reported});
		fakegl::SetInteger(GL_MAX_LIGHTS, {t_case.n_reported});
		fakegl::SetInteger(GL_MAX_CLIP_PLANES, {t_case.n_reported});
		for(int i = 0; i < 32; ++ i)
			fakegl::SetBoundTexture(GL_TEXTURE_2D, i, GLuint(100 + i));
		fakegl::ClearLog();
		t_guard.Update();
		EXPECT_EQ(r.n_TextureUnitNum, t_case.n_stored);
		EXPECT_EQ(r.n_LightNum, t_case.n_stored);
		EXPECT_EQ(r.n_ClipPlaneNum, t_case.n_stored);
		for(int i = 0; i < 32; ++ i) {
			SCOPED_TRACE(i);
			const bool b_written = i < t_case.n_stored;
			EXPECT_EQ(r.n_Texture2D[i], b_written? GLuint(100 + i) : 999u);
			// The mark is true and the captured value false, so true here means that the entry was
			// not written.
			EXPECT_EQ(r.b_Texture1D[i], !b_written);
			EXPECT_EQ(r.b_Light[i], !b_written);
			EXPECT_EQ(r.t_Light[i].f_SpotCutoff, b_written? 180.0f : -7.0f);
			EXPECT_EQ(r.b_ClipPlane[i], !b_written);
			EXPECT_EQ(r.n_TexGenMode[i][0], b_written? GLenum(GL_EYE_LINEAR) : 999u);
			// Objects beyond the count must not be queried either, not just left out of the
			// record.
			EXPECT_EQ(b_Called("glIsEnabled", GL_LIGHT0 + GLenum(i)), b_written);
			EXPECT_EQ(b_Called("glIsEnabled", GL_CLIP_PLANE0 + GLenum(i)), b_written);
		}
		// The loop above stops at 31. This catches a capture that would go on to the 33rd light or
		// plane when the context reports 40.
		EXPECT_FALSE(b_Called("glIsEnabled", GL_LIGHT0 + 32));
		EXPECT_FALSE(b_Called("glIsEnabled", GL_CLIP_PLANE0 + 32));
		// The unit selection must also be back at 0 when the count is 0 and the loops over the
		// units have no pass.
		EXPECT_EQ(fakegl::n_ActiveUnit(), 0);
	}
}

// ---- everything else that is captured ---------------------------------------------

TEST_F(StateCaptureTest, StoresEveryQueriedValueAndChangesNothingButTheUnitSelection)
{
	// The scripted values differ from OpenGL's initial state where it matters, for example depth
	// writes off and a colour mask of 1, 0, 1, 0, so a field that was skipped or stored in the
	// wrong order doesn't pass by chance.
	fakegl::SetFloat(GL_CURRENT_COLOR, {0.25f, 0.5f, 0.75f, 0.5f});
	fakegl::SetEnabled(GL_BLEND, true);
	fakegl::SetInteger(GL_BLEND_SRC, {GL_SRC_ALPHA});
	fakegl::SetInteger(GL_BLEND_DST, {GL_ONE_MINUS_SRC_ALPHA});
	fakegl::SetFloat(GL_BLEND_COLOR, {0.1f, 0.2f, 0.3f, 0.4f});
	fakegl::SetInteger(GL_FRONT_FACE, {GL_CW});
	fakegl::SetEnabled(GL_CULL_FACE, true);
	fakegl::SetInteger(GL_CULL_FACE_MODE, {GL_FRONT_AND_BACK});
	fakegl::SetInteger(GL_DEPTH_WRITEMASK, {0});
	fakegl::SetInteger(GL_COLOR_WRITEMASK, {1, 0, 1, 0});
	fakegl::SetFloat(GL_COLOR_CLEAR_VALUE, {0.5f, 0.25f, 0.125f, 1});
	// The depth clear value is scripted as a double; 0.375 is 3/8 and exact in binary, so the
	// equality check below needs no tolerance.
	fakegl::SetDouble(GL_DEPTH_CLEAR_VALUE, {0.375});
	fakegl::SetInteger(GL_STENCIL_CLEAR_VALUE, {7});
	fakegl::SetEnabled(GL_ALPHA_TEST, true);
	fakegl::SetInteger(GL_ALPHA_TEST_FUNC, {GL_GEQUAL});
	fakegl::SetFloat(GL_ALPHA_TEST_REF, {0.625f});
	fakegl::SetEnabled(GL_DEPTH_TEST, true);
	fakegl::SetInteger(GL_DEPTH_FUNC, {GL_EQUAL});
	fakegl::SetEnabled(GL_LIGHTING, true);
	// A light other than 0 is used because light 0 starts with other colours than the rest, and an
	// index error would be hard to tell from an initial value.
	fakegl::SetEnabled(GL_LIGHT0 + 2, true);
	fakegl::SetLight(GL_LIGHT0 + 2, GL_AMBIENT, {0.1f, 0.2f, 0.3f, 0.4f});
	fakegl::SetLight(GL_LIGHT0 + 2, GL_SPOT_EXPONENT, {12});
	fakegl::SetLight(GL_LIGHT0 + 2, GL_QUADRATIC_ATTENUATION, {0.5f});
	fakegl::SetFloat(GL_LIGHT_MODEL_AMBIENT, {0.3f, 0.3f, 0.3f, 1});
	fakegl::SetInteger(GL_LIGHT_MODEL_TWO_SIDE, {1});
	fakegl::SetInteger(GL_LIGHT_MODEL_COLOR_CONTROL, {GL_SEPARATE_SPECULAR_COLOR});
	// Diffuse is changed on the back face and emission on the front, so that each pair below has
	// one scripted and one initial value, and swapped faces would fail.
	fakegl::SetMaterial(GL_BACK, GL_DIFFUSE, {0.9f, 0.1f, 0.1f, 1});
	fakegl::SetMaterial(GL_FRONT, GL_EMISSION, {0.2f, 0.4f, 0.6f, 1});
	fakegl::SetMaterial(GL_FRONT, GL_SHININESS, {64});
	fakegl::SetEnabled(GL_FOG, true);
	fakegl::SetInteger(GL_FOG_MODE, {GL_LINEAR});
	fakegl::SetFloat(GL_FOG_COLOR, {1, 0.5f, 0.25f, 1});
	fakegl::SetFloat(GL_FOG_START, {2});
	fakegl::SetFloat(GL_FOG_DENSITY, {0.75f});
	fakegl::SetFloat(GL_FOG_END, {9});
	fakegl::SetInteger(GL_SHADE_MODEL, {GL_FLAT});
	fakegl::SetInteger(GL_POLYGON_MODE, {GL_LINE, GL_POINT});
	fakegl::SetFloat(GL_LINE_WIDTH, {3});
	fakegl::SetFloat(GL_POINT_SIZE, {4});
	fakegl::SetEnabled(GL_CLIP_PLANE0 + 1, true);
	fakegl::SetEnabled(GL_POLYGON_OFFSET_LINE, true);
	fakegl::SetInteger(GL_ARRAY_BUFFER_BINDING, {11});
	fakegl::SetInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING, {12});
	fakegl::SetInteger(GL_PIXEL_PACK_BUFFER_BINDING, {13});
	fakegl::SetInteger(GL_PIXEL_UNPACK_BUFFER_BINDING, {14});
	// Setup must not count: the checks at the end read the whole log as the work of the capture.
	fakegl::ClearLog();

	CGLState t_guard;
	const CGLStateShadow &r = *CGLState::p_Shadow;
	EXPECT_EQ(r.n_RefCount, 1);
	EXPECT_EQ(std::vector<float>(r.f_Color, r.f_Color + 4), std::vector<float>({0.25f, 0.5f, 0.75f, 0.5f}));
	EXPECT_TRUE(r.b_Blend);
	EXPECT_EQ(r.n_BlendSrc, GLenum(GL_SRC_ALPHA));
	EXPECT_EQ(r.n_BlendDst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
	EXPECT_EQ(std::vector<float>(r.f_BlendColor, r.f_BlendColor + 4), std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
	EXPECT_EQ(r.n_FrontFace, GLenum(GL_CW));
	EXPECT_TRUE(r.b_CullFace);
	EXPECT_EQ(r.n_CullFaceMode, GLenum(GL_FRONT_AND_BACK));
	EXPECT_FALSE(r.b_DepthMask);
	EXPECT_EQ(std::vector<bool>(r.b_ColorMask, r.b_ColorMask + 4), std::vector<bool>({true, false, true, false}));
	EXPECT_EQ(std::vector<float>(r.f_ClearColor, r.f_ClearColor + 4), std::vector<float>({0.5f, 0.25f, 0.125f, 1}));
	EXPECT_EQ(r.f_ClearDepth, 0.375);
	EXPECT_EQ(r.n_ClearStencil, 7);
	EXPECT_TRUE(r.b_AlphaTest);
	EXPECT_EQ(r.n_AlphaFunc, GLenum(GL_GEQUAL));
	EXPECT_EQ(r.f_AlphaRef, 0.625f);
	EXPECT_TRUE(r.b_DepthTest);
	EXPECT_EQ(r.n_DepthFunc, GLenum(GL_EQUAL));
	EXPECT_FALSE(r.b_StencilTest);
	EXPECT_TRUE(r.b_Lighting);
	EXPECT_EQ(r.n_LightNum, 8);
	EXPECT_FALSE(r.b_Light[0]);
	EXPECT_TRUE(r.b_Light[2]);
	EXPECT_EQ(std::vector<float>(r.t_Light[2].f_Ambient, r.t_Light[2].f_Ambient + 4),
		std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
	EXPECT_EQ(r.t_Light[0].f_Diffuse[0], 1.0f); // light 0 starts white, the others black
	EXPECT_EQ(r.t_Light[2].f_Diffuse[0], 0.0f);
	EXPECT_EQ(r.t_Light[2].f_SpotExponent, 12.0f);
	EXPECT_EQ(r.t_Light[2].f_SpotCutoff, 180.0f);
	EXPECT_EQ(r.t_Light[2].f_ConstantAttenuation, 1.0f);
	EXPECT_EQ(r.t_Light[2].f_LinearAttenuation, 0.0f);
	EXPECT_EQ(r.t_Light[2].f_QuadraticAttenuation, 0.5f);
	EXPECT_EQ(r.f_LightModelAmbient[0], 0.3f);
	EXPECT_FALSE(r.b_LightModelLocalViewer);
	EXPECT_TRUE(r.b_LightModelTwoSide);
	EXPECT_EQ(r.n_LightModelColorControl, GLenum(GL_SEPARATE_SPECULAR_COLOR));
	// back face in entry 0, front face in entry 1
	EXPECT_EQ(r.f_MaterialDiffuse[0][0], 0.9f);
	// 0.8 is the initial diffuse value, so the back face's 0.9 did not spill into the front entry.
	EXPECT_EQ(r.f_MaterialDiffuse[1][0], 0.8f);
	EXPECT_EQ(r.f_MaterialEmission[1][2], 0.6f);
	EXPECT_EQ(r.f_MaterialEmission[0][2], 0.0f);
	EXPECT_EQ(r.f_MaterialShininess[1], 64.0f);
	EXPECT_EQ(r.f_MaterialShininess[0], 0.0f);
	EXPECT_EQ(r.f_MaterialAmbient[0][1], 0.2f);
	EXPECT_TRUE(r.b_Fog);
	EXPECT_EQ(r.n_FogMode, GLenum(GL_LINEAR));
	EXPECT_EQ(r.f_FogColor[1], 0.5f);
	EXPECT_EQ(r.f_FogStart, 2.0f);
	EXPECT_EQ(r.f_FogDensity, 0.75f);
	EXPECT_EQ(r.f_FogEnd, 9.0f);
	EXPECT_EQ(r.n_ShadeModel, GLenum(GL_FLAT));
	// The two polygon modes stay in the order in which OpenGL returns them, front first, unlike
	// the stencil and material arrays, where entry 0 is the back.
	EXPECT_EQ(r.n_PolygonMode[0], GLenum(GL_LINE));
	EXPECT_EQ(r.n_PolygonMode[1], GLenum(GL_POINT));
	EXPECT_EQ(r.f_LineWidth, 3.0f);
	EXPECT_EQ(r.f_PointSize, 4.0f);
	EXPECT_EQ(r.n_ClipPlaneNum, 6);
	EXPECT_FALSE(r.b_ClipPlane[0]);
	EXPECT_TRUE(r.b_ClipPlane[1]);
	EXPECT_TRUE(r.b_PolygonOffsetSupported);
	EXPECT_FALSE(r.b_PolygonOffsetFill);
	EXPECT_TRUE(r.b_PolygonOffsetLine);
	EXPECT_FALSE(r.b_PolygonOffsetPoint);
	EXPECT_EQ(r.f_PolygonOffsetFactor, 0.0f);
	EXPECT_EQ(r.f_PolygonOffsetUnits, 0.0f);
	EXPECT_FALSE(b_Called("glGetFloatv", GL_POLYGON_OFFSET_FACTOR));
	EXPECT_EQ(r.n_ArrayBuffer, 11u);
	EXPECT_EQ(r.n_ElementArrayBuffer, 12u);
	EXPECT_EQ(r.n_PixelPackBuffer, 13u);
	EXPECT_EQ(r.n_PixelUnpackBuffer, 14u);

	// fog is read in the order mode, colour, start, density, end
	std::vector<std::string> v_fog;
	// Walks the log in call order and notes each call whose first argument is a fog enumerant. The
	// parenthesis before and the comma after the value make the match cover the whole argument.
	for(const std::string &r_s_call : fakegl::Log()) {
		for(GLenum n_pname : {GL_FOG_MODE, GL_FOG_COLOR, GL_FOG_START, GL_FOG_DENSITY, GL_FOG_END}) {
			if(r_s_call.find("(" + fakegl::s_Enum(n_pname) + ",") != std::string::npos)
				v_fog.push_back(fakegl::s_Enum(n_pname));
		}
	}
	// Comparing complete lists also shows that none of the five is read twice.
	EXPECT_EQ(v_fog, std::vector<std::string>({fakegl::s_Enum(GL_FOG_MODE), fakegl::s_Enum(GL_FOG_COLOR),
		fakegl::s_Enum(GL_FOG_START), fakegl::s_Enum(GL_FOG_DENSITY), fakegl::s_Enum(GL_FOG_END)}));

	// the capture reads; the one state it sets is the unit selection, which it restores
	const std::set<std::string> t_allowed = {"glGetString", "glGetIntegerv", "glGetFloatv", "glGetDoublev",
		"glGetBooleanv", "glIsEnabled", "glGetLightfv", "glGetMaterialfv", "glGetTexGeniv", "glGetTexGenfv",
		"glGetProgramivARB", "glGetHandleARB", "glActiveTexture"};
	// Every logged call must be in the set by name, so a capture that started to set other state,
	// such as through glEnable, fails here and the message shows the call.
	for(const std::string &r_s_call : fakegl::Log())
		EXPECT_TRUE(t_allowed.count(s_FunctionName(r_s_call))) << r_s_call;
}

struct TColorControlCase {
	const char *p_s_version;
	const char *p_s_extensions;
	// False means the record holds GL_SINGLE_COLOR by default, without a query.
	bool b_queried;
};

TEST_F(StateCaptureTest, ColourControlIsSingleColourWithoutSeparateSpecular)
{
	const TColorControlCase p_cases[] = {
		{"1.1", "", false},
		{"1.1", "GL_EXT_separate_specular_color", true},
		{"1.2", "", true},
	};
	for(const TColorControlCase &t_case : p_cases) {
		SCOPED_TRACE(std::string(t_case.p_s_version) + " " + t_case.p_s_extensions);
		NewContext(t_case.p_s_version, t_case.p_s_extensions);
		// Scripted even where the context lacks the feature: if the capture asked anyway, the
		// record would show the separate colour instead of GL_SINGLE_COLOR.
		fakegl::SetInteger(GL_LIGHT_MODEL_COLOR_CONTROL, {GL_SEPARATE_SPECULAR_COLOR});
		CGLState t_guard;
		EXPECT_EQ(CGLState::p_Shadow->n_LightModelColorControl,
			t_case.b_queried? GLenum(GL_SEPARATE_SPECULAR_COLOR) : GLenum(GL_SINGLE_COLOR));
		EXPECT_EQ(b_Called("glGetIntegerv", GL_LIGHT_MODEL_COLOR_CONTROL), t_case.b_queried);
	}
}

TEST_F(StateCaptureTest, WithoutPolygonOffsetTheOffsetEnablesAreFalseAndUnqueried)
{
	// Lowers just the version; the extensions from SetUp() stay. The enable is then scripted to
	// true, so a false in the record shows that it was not taken from the context.
	fakegl::SetVersion("1.0");
	fakegl::SetEnabled(GL_POLYGON_OFFSET_FILL, true);
	CGLState t_guard;
	EXPECT_FALSE(CGLState::p_Shadow->b_PolygonOffsetSupported);
	EXPECT_FALSE(CGLState::p_Shadow->b_PolygonOffsetFill);
	EXPECT_FALSE(b_Called("glIsEnabled", GL_POLYGON_OFFSET_FILL));
}

// ---- reference counting ---------------------------------------------------------------

TEST_F(StateCaptureTest, GuardsShareOneRecordCapturedOnceAndTheLastFreesIt)
{
	// The guards are on the heap so that the first can be destroyed before the second, an order
	// that scopes would not allow.
	CGLState *p_first = new CGLState;
	CGLStateShadow *p_record = CGLState::p_Shadow;
	ASSERT_NE(p_record, nullptr);
	EXPECT_EQ(p_record->n_RefCount, 1);
	p_record->b_Fog = true; // a change the second guard must not overwrite

	fakegl::ClearLog();
	CGLState *p_second = new CGLState;
	// An empty log and no lookups: a later guard only raises the count and does not read the
	// context again.
	EXPECT_TRUE(fakegl::Log().empty());
	EXPECT_EQ(fakegl::n_LookupCount(), 0u);
	EXPECT_EQ(CGLState::p_Shadow, p_record);
	EXPECT_EQ(p_record->n_RefCount, 2);
	EXPECT_TRUE(p_record->b_Fog);

	// The guard that made the capture goes first, which shows that the record belongs to the
	// guards together and not to its creator.
	delete p_first;
	EXPECT_EQ(CGLState::p_Shadow, p_record);
	EXPECT_EQ(p_record->n_RefCount, 1);
	delete p_second;
	EXPECT_EQ(CGLState::p_Shadow, nullptr);

	// a new first guard captures the context as it is now
	fakegl::SetEnabled(GL_FOG, false);
	// Along with the cleared fog this gives the context values that differ from the old record, so
	// the next guard can be seen to capture them.
	fakegl::SetFloat(GL_LINE_WIDTH, {5});
	fakegl::ClearLog();
	{
		CGLState t_guard;
		ASSERT_NE(CGLState::p_Shadow, nullptr);
		EXPECT_FALSE(fakegl::Log().empty());
		EXPECT_FALSE(CGLState::p_Shadow->b_Fog);
		EXPECT_EQ(CGLState::p_Shadow->f_LineWidth, 5.0f);
		EXPECT_EQ(CGLState::p_Shadow->n_RefCount, 1);
	}
}

// The live guards are counted apart from the record, so a record made late must start with their
// full number. If it started at 1, destroying the guard without a record would bring it to 0 and
// free it while the second guard still uses it.
TEST_F(StateCaptureTest, ARecordCreatedAfterAFailedOneCountsEveryLiveGuard)
{
	// the first guard stands for one whose record could not be allocated
	CGLState *p_without_record = new CGLState;
	// Kept so that the test can free this record at the end; once it is detached, no guard will.
	CGLStateShadow *p_detached = CGLState::p_Shadow;
	CGLState::p_Shadow = nullptr;

	CGLState *p_second = new CGLState; // allocates and captures a record of its own
	ASSERT_NE(CGLState::p_Shadow, nullptr);
	CGLStateShadow *p_record = CGLState::p_Shadow;
	EXPECT_EQ(p_record->n_RefCount, 2);
	delete p_without_record;
	EXPECT_EQ(CGLState::p_Shadow, p_record); // still in use by the second guard
	delete p_second;
	EXPECT_EQ(CGLState::p_Shadow, nullptr);
	delete p_detached;
}

// Pointers to the record taken before Update() stay valid, and the count stays as it is, since a
// capture that reset or raised it would free the record too early or not at all.
TEST_F(StateCaptureTest, UpdateCapturesAgainIntoTheSameRecord)
{
	CGLState t_guard;
	CGLStateShadow *p_record = CGLState::p_Shadow;
	fakegl::SetEnabled(GL_BLEND, true);
	fakegl::SetFloat(GL_CURRENT_COLOR, {0, 1, 0, 1});
	t_guard.Update();
	EXPECT_EQ(CGLState::p_Shadow, p_record);
	EXPECT_EQ(p_record->n_RefCount, 1);
	EXPECT_TRUE(p_record->b_Blend);
	EXPECT_EQ(p_record->f_Color[1], 1.0f);
}

} // namespace
