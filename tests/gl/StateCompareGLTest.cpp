// The record comparison on real OpenGL: it changes nothing (no entry-point
// variable, no OpenGL state, no record), and every value it compares, changed
// behind the guard's back, is reported as the difference.
#include "gl/extensions/EntryPoints.h"
#include "gl/extensions/ExtensionHandler.h"
#include "gl/state/State.h"
#include "gl/state/StateCompare.h"
#include "platform/Platform.h"
#include "tests/gl/GLCallCounter.h"
#include "tests/gl/GLQuery.h"
#include "tests/gl/RecordMatchesOpenGL.h"
#include "tests/support/EntryPointVariables.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using glquery::b_Enabled;
using glquery::n_Integer;

/** Stands in an entry-point variable that the capture's loaders would set again; never called. */
void APIENTRY FogCoordNotLookedUp(GLfloat)
{
	ADD_FAILURE() << "the stand-in of glFogCoordf was called";
}

// Compiles and links the smallest vertex and fragment pair, since glUseProgram refuses a program
// that is not linked. Compile status is not asked for, because a shader that fails to compile
// makes the link fail, and that is checked. The check is an EXPECT, so the name is returned even
// then; the caller has to delete it.
GLuint n_LinkedProgram()
{
	const char *p_s_source[2] = {"void main() { gl_Position = ftransform(); }\n",
		"void main() { gl_FragColor = vec4(1.0); }\n"};
	// Index i pairs a shader type with the source text at the same index, so both arrays must keep
	// the same order.
	const GLenum p_type[2] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
	const GLuint n_program = glep::glCreateProgram();
	for(int i = 0; i < 2; ++ i) {
		const GLuint n_shader = glep::glCreateShader(p_type[i]);
		glep::glShaderSource(n_shader, 1, &p_s_source[i], nullptr);
		glep::glCompileShader(n_shader);
		glep::glAttachShader(n_program, n_shader);
		// An attached shader is merely flagged by this; OpenGL frees it once the program that
		// holds it is deleted.
		glep::glDeleteShader(n_shader);
	}
	glep::glLinkProgram(n_program);
	// Starting from GL_FALSE, a query that fails and writes nothing counts as a failed link.
	GLint n_linked = GL_FALSE;
	glep::glGetProgramiv(n_program, GL_LINK_STATUS, &n_linked);
	EXPECT_EQ(GL_TRUE, n_linked);
	return n_program;
}

// Gives each test a guard whose record was just captured and found equal to OpenGL, with texture
// unit 0 active, plus objects whose names are new to the record. The tests bind these objects with
// direct OpenGL calls, so the record keeps the old values and the comparison has something to
// find.
class StateCompareGLTest : public testing::Test {
protected:
	// Owned by the fixture: made in SetUp, deleted in TearDown. The tests read the record through
	// the static CGLState::p_Shadow.
	CGLState *p_guard = nullptr;
	GLuint p_texture[4] = {}; ///< one of each target: 1D, 2D, 3D, cube map
	GLuint n_vertex_program = 0, n_fragment_program = 0, n_program = 0;
	// The value cases bind these by index: array, element array, pixel pack, pixel unpack.
	GLuint p_buffer[4] = {};

	void SetUp() override
	{
		// OpenGL may hold several error flags, and each call returns and clears one. Emptying them
		// here makes the later glGetError checks speak for this test alone.
		while(glGetError() != GL_NO_ERROR)
			;
		p_guard = new CGLState; // loads the entry points used below
		const CGLStateShadow &r = *CGLState::p_Shadow;
		// The value cases toggle and bind assembly programs, a GLSL program and pixel buffers
		// without asking for support again, so a context lacking them has to stop here.
		ASSERT_TRUE(r.b_GLSLSupported && r.b_VertexProgramSupported && r.b_FragmentProgramSupported &&
			r.b_PixelBufferObjectSupported) << "needs Mesa's full context";
		// Unit 1 serves as the unit that is not active in the per-unit cases.
		ASSERT_GE(r.n_TextureUnitNum, 2);
		// Generating just reserves the names. The first glBindTexture fixes the target of each, so
		// p_texture[2] may be bound to GL_TEXTURE_3D and to no other target.
		glGenTextures(4, p_texture);
		glep::glGenProgramsARB(1, &n_vertex_program);
		glep::glGenProgramsARB(1, &n_fragment_program);
		n_program = n_LinkedProgram();
		glep::glGenBuffersARB(4, p_buffer);
		// The cases for unit 0 act without selecting a unit, and OnUnit goes back to unit 0, so
		// the tests have to begin there.
		glep::glActiveTexture(GL_TEXTURE0);
		// The unit was selected with a direct call that the guard did not see. Without a new
		// capture the record could still hold another unit.
		p_guard->Update();
		// The comparison names one difference per run. One that existed already could be reported
		// in place of the value a test changes.
		ASSERT_TRUE(b_RecordMatchesOpenGL(*CGLState::p_Shadow));
	}

	void TearDown() override
	{
		// Names that stayed 0 because SetUp stopped early are ignored by glDeleteTextures. The
		// deletions come before the guard goes, and the error check last, so that it covers the
		// clean-up too.
		glDeleteTextures(4, p_texture);
		glep::glDeleteProgramsARB(1, &n_vertex_program);
		glep::glDeleteProgramsARB(1, &n_fragment_program);
		glep::glDeleteProgram(n_program);
		glep::glDeleteBuffersARB(4, p_buffer);
		delete p_guard;
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	}

	/**
	 * Puts back what the attribute stacks do not hold, as the record has it,
	 * and the alpha blend equation, which Mesa's glPopAttrib leaves as it is.
	 */
	static void RestoreBindings(const CGLStateShadow &r)
	{
		// A value of -1 is no equation that OpenGL accepts and would raise GL_INVALID_ENUM. One
		// call sets both equations, so neither is written unless both are known.
		if(r.n_BlendEquation != GLenum(-1) && r.n_BlendEquationAlpha != GLenum(-1))
			glep::glBlendEquationSeparate(r.n_BlendEquation, r.n_BlendEquationAlpha);
		glep::glUseProgram(r.n_Program);
		glep::glBindProgramARB(GL_VERTEX_PROGRAM_ARB, r.n_VertexProgram);
		glep::glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, r.n_FragmentProgram);
		glep::glBindBufferARB(GL_ARRAY_BUFFER, r.n_ArrayBuffer);
		glep::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, r.n_ElementArrayBuffer);
		glep::glBindBufferARB(GL_PIXEL_PACK_BUFFER, r.n_PixelPackBuffer);
		glep::glBindBufferARB(GL_PIXEL_UNPACK_BUFFER, r.n_PixelUnpackBuffer);
		// The record keeps an index counted from 0 while OpenGL wants an enum: index 1 becomes
		// GL_TEXTURE1.
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(r.n_ActiveTextureUnit));
	}
};

// Takes copies of the entry-point variables, the record and a capture of OpenGL's state, runs the
// comparison, takes them again and expects equality. The calls made during the comparison are
// counted as well, which shows a change that was undone before the second look.
TEST_F(StateCompareGLTest, TheComparisonChangesNoEntryPointNoStateAndNoRecord)
{
	// a state worth walking: another active unit, a texture on a unit that
	// is not, and an entry-point variable the loaders would set otherwise
	glBindTexture(GL_TEXTURE_2D, p_texture[1]);
	// The texture above was bound on unit 0. With unit 1 active, a walk over the units that ends
	// without restoring the selection shows up as another active unit.
	glep::glActiveTexture(GL_TEXTURE1);
	// Brings the direct changes into the record, so the comparison is expected to find no
	// difference.
	p_guard->Update();
	const PFNGLFOGCOORDFPROC p_fog_coord = glep::glFogCoordf;
	// A new lookup of entry points during the comparison would overwrite this marker and so show
	// in the second v_Variables list.
	glep::glFogCoordf = &FogCoordNotLookedUp;
	const std::vector<TGLProc> v_variables = entry_points::v_Variables();
	// A copy is needed because p_Shadow points to the live record, the one that might be altered.
	const CGLStateShadow t_record = *CGLState::p_Shadow;
	// Both snapshots start from the same value-initialised record, so a field that the capture
	// leaves alone does not make the byte comparison below fail.
	CGLStateShadow t_state_before = CGLStateShadow();
	t_state_before.CaptureWithoutLoading();

	TStateComparison t_result;
	std::vector<std::string> v_state_calls;
	{
		// The counter lives in this block alone, so the captures before and after it and the
		// clean-up at the end are not counted. Its list is copied out before it is destroyed.
		CGLCallCount t_count;
		t_result = t_CompareRecordWithOpenGL(*CGLState::p_Shadow);
		v_state_calls = t_count.v_Calls();
	}
	// Read before the real glFogCoordf is put back; in the other order the restoration itself
	// would count as a changed variable.
	const std::vector<TGLProc> v_variables_after = entry_points::v_Variables();
	glep::glFogCoordf = p_fog_coord;

	EXPECT_FALSE(t_result.b_Differs) << t_result.p_s_Name;
	EXPECT_EQ(std::vector<std::string>(), v_state_calls) << "state-changing calls";
	EXPECT_TRUE(v_variables == v_variables_after) << "an entry-point variable changed";
	EXPECT_EQ(0, std::memcmp(&t_record, CGLState::p_Shadow, sizeof(t_record))) << "the record changed";
	// Asked from OpenGL directly, so this check does not depend on the capture being right.
	EXPECT_EQ(n_Integer(GL_ACTIVE_TEXTURE), GLint(GL_TEXTURE1));
	CGLStateShadow t_state_after = CGLStateShadow();
	t_state_after.CaptureWithoutLoading();
	EXPECT_EQ(0, std::memcmp(&t_state_before, &t_state_after, sizeof(t_state_after))) << "OpenGL's state changed";
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	// The copied record has unit 1 active, so this call leaves unit 1 selected. Its 2D binding is
	// cleared first, then unit 0 is selected and loses the texture bound at the start.
	RestoreBindings(t_record);
	glBindTexture(GL_TEXTURE_2D, 0);
	glep::glActiveTexture(GL_TEXTURE0);
	glBindTexture(GL_TEXTURE_2D, 0);
}

// ---- every value, changed behind the guard's back ---------------------------------

void Toggle(GLenum n_cap)
{
	// Asking first makes this a real change whatever the context holds. For texture and texgen
	// capabilities it acts on the active unit.
	if(b_Enabled(n_cap))
		glDisable(n_cap);
	else
		glEnable(n_cap);
}

/** n_a unless the value of n_pname is already n_a, then n_b. */
GLenum n_Other(GLenum n_pname, GLenum n_a, GLenum n_b)
{
	// With GL_CW and GL_CCW as candidates, a current GL_CW gives GL_CCW and any other value gives
	// GL_CW. The result differs from the current value as long as the two candidates differ from
	// each other.
	return (GLenum(n_Integer(n_pname)) == n_a)? n_b : n_a;
}

// Returns the first component of a float state. glGetFloatv takes no length and writes as many
// values as the state has, so the array has to be large enough for every name passed here; a
// colour writes four.
float f_Float(GLenum n_pname)
{
	float p_value[16] = {};
	glGetFloatv(n_pname, p_value);
	return p_value[0];
}

// A value of 0.25 with candidates 0.25 and 0.75 gives 0.75; a value of 1 gives 0.25. Exact
// comparison suffices because both candidates are exact in binary.
float f_Other(float f_value, float f_a, float f_b)
{
	return (f_value == f_a)? f_b : f_a;
}

/** Runs f_change with unit n_unit selected, then selects unit 0 again. */
void OnUnit(int n_unit, const std::function<void()> &f_change)
{
	// The active unit is itself a compared value. Without the return to unit 0 a case would change
	// two values, and the reported one might be the unit.
	glep::glActiveTexture(GL_TEXTURE0 + GLenum(n_unit));
	f_change();
	glep::glActiveTexture(GL_TEXTURE0);
}

/** Four floats of a light or material parameter, the first one changed. */
void ChangeFirst(float *p_value)
{
	// One changed component is enough to make the value differ, and the other three go back as
	// they were read. Parameters with a single value, such as the shininess, use this component
	// alone.
	p_value[0] = f_Other(p_value[0], 0.25f, 0.75f);
}

/**
 * A frame buffer with a stencil buffer, bound while it exists: the window
 * has none, and without stencil bits OpenGL reports every stencil reference
 * as 0, whatever was set.
 */
class CStencilTarget {
public:
	// Loads the entry points, then creates and attaches the storage. The frame buffer stays bound
	// when this returns, since the stencil state depends on what is bound.
	CStencilTarget()
	{
		EXPECT_EQ(CGLExtensionHandler::n_GetEXTFramebufferObjectFuncPointers(), 0);
		glep::glGenRenderbuffersEXT(2, p_renderbuffer);
		const GLenum p_format[2] = {GL_RGBA8, GL_DEPTH24_STENCIL8_EXT};
		for(int i = 0; i < 2; ++ i) {
			// glRenderbufferStorageEXT acts on the bound renderbuffer. Nothing is drawn, so 4 by 4
			// pixels suffice, but both need the same size for the frame buffer to be complete
			// under the EXT rules.
			glep::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, p_renderbuffer[i]);
			glep::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, p_format[i], 4, 4);
		}
		glep::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
		glep::glGenFramebuffersEXT(1, &n_framebuffer);
		glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, n_framebuffer);
		glep::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
			p_renderbuffer[0]);
		// The depth and stencil bits share one packed renderbuffer, which therefore has to be
		// attached at both points.
		for(GLenum n_attachment : {GL_DEPTH_ATTACHMENT_EXT, GL_STENCIL_ATTACHMENT_EXT}) {
			glep::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, n_attachment, GL_RENDERBUFFER_EXT,
				p_renderbuffer[1]);
		}
		EXPECT_EQ(glep::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
		// GL_STENCIL_BITS describes the bound frame buffer; above 0, a stencil reference of 1 can
		// be read back as 1.
		EXPECT_GT(n_Integer(GL_STENCIL_BITS), 0);
	}

	// Goes back to the window's frame buffer, then deletes the names. The object is local to the
	// test body, so this runs before the fixture's TearDown.
	~CStencilTarget()
	{
		glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
		glep::glDeleteFramebuffersEXT(1, &n_framebuffer);
		glep::glDeleteRenderbuffersEXT(2, p_renderbuffer);
	}

	// A copy would delete the same OpenGL names a second time.
	CStencilTarget(const CStencilTarget &r_other) = delete;
	CStencilTarget &operator =(const CStencilTarget &r_other) = delete;

private:
	GLuint n_framebuffer = 0;
	GLuint p_renderbuffer[2] = {};
};

/** Whether the record knows a blend factor or equation (-1: not compared). */
template <GLenum CGLStateShadow::*p_field>
bool b_Known(const CGLStateShadow &r)
{
	// The field is a template argument, so each instance is a plain function that fits
	// TValueCase::p_compared.
	return r.*p_field != GLenum(-1);
}

// One change and the exact name the comparison must give for it. The name is not owned: text built
// at run time has to outlive the case.
struct TValueCase {
	const char *p_s_name;             ///< as the comparison names the difference
	std::function<void()> f_change;   ///< one direct OpenGL call, or a few, changing only that value
	bool (*p_compared)(const CGLStateShadow &r) = nullptr; ///< where the context lets it be compared; null: always
};

// Per case, pushes the attribute stacks, makes one direct change, expects the comparison to name
// exactly that value, then puts everything back and confirms equality. The guard is not used in
// the body, so the record stays as SetUp captured it.
TEST_F(StateCompareGLTest, EveryValueChangedBehindTheGuardsBackIsReported)
{
	const CStencilTarget t_target;
	const CGLStateShadow &r = *CGLState::p_Shadow;
	// Reads the parameter, alters the first value and writes it back. GL_SPOT_EXPONENT fills one
	// element, and glLightfv then reads just that one.
	const auto f_light = [](GLenum n_light, GLenum n_pname) {
		float p_value[4] = {};
		glGetLightfv(n_light, n_pname, p_value);
		ChangeFirst(p_value);
		glLightfv(n_light, n_pname, p_value);
	};
	// Changes the front face alone; the expected name covers both faces, so a difference on one
	// has to be enough.
	const auto f_material = [](GLenum n_pname) {
		float p_value[4] = {};
		glGetMaterialfv(GL_FRONT, n_pname, p_value);
		ChangeFirst(p_value);
		glMaterialfv(GL_FRONT, n_pname, p_value);
	};
	// glBlendFuncSeparate sets four factors at once, so the other three are read and passed back
	// unchanged. Index 0 to 3 means source RGB, destination RGB, source alpha, destination alpha.
	// With n_which 1, a destination of GL_ZERO becomes GL_SRC_COLOR.
	const auto f_blend_func = [](int n_which) {
		GLenum p_factor[4] = {GLenum(n_Integer(GL_BLEND_SRC_RGB)), GLenum(n_Integer(GL_BLEND_DST_RGB)),
			GLenum(n_Integer(GL_BLEND_SRC_ALPHA)), GLenum(n_Integer(GL_BLEND_DST_ALPHA))};
		p_factor[n_which] = (p_factor[n_which] == GL_SRC_COLOR)? GL_DST_COLOR : GL_SRC_COLOR;
		glep::glBlendFuncSeparate(p_factor[0], p_factor[1], p_factor[2], p_factor[3]);
	};
	// The flag doubles as the array index: false picks the RGB equation at 0, true the alpha
	// equation at 1.
	const auto f_blend_equation = [](bool b_alpha) {
		GLenum p_mode[2] = {GLenum(n_Integer(GL_BLEND_EQUATION_RGB)), GLenum(n_Integer(GL_BLEND_EQUATION_ALPHA))};
		p_mode[b_alpha] = (p_mode[b_alpha] == GL_MAX)? GL_MIN : GL_MAX;
		glep::glBlendEquationSeparate(p_mode[0], p_mode[1]);
	};
	const auto f_stencil_func = [](int n_which) {
		GLint p_arg[3] = {n_Integer(GL_STENCIL_FUNC), n_Integer(GL_STENCIL_REF), n_Integer(GL_STENCIL_VALUE_MASK)};
		// The function has its own pair of candidates; reference and mask switch between 1 and 0.
		// A reference of 0 becomes 1, as does a mask with all bits set.
		p_arg[n_which] = (n_which == 0)? GLint(n_Other(GL_STENCIL_FUNC, GL_LESS, GL_GREATER)) :
			(p_arg[n_which] == 1)? 0 : 1;
		glStencilFunc(GLenum(p_arg[0]), p_arg[1], GLuint(p_arg[2]));
	};
	// Reads the three operations, replaces the one at n_which and sets them together, as
	// glStencilOp takes no single one. GL_KEEP becomes GL_INCR.
	const auto f_stencil_op = [](int n_which) {
		const GLenum p_pname[3] = {GL_STENCIL_FAIL, GL_STENCIL_PASS_DEPTH_FAIL, GL_STENCIL_PASS_DEPTH_PASS};
		GLenum p_op[3];
		for(int i = 0; i < 3; ++ i)
			p_op[i] = GLenum(n_Integer(p_pname[i]));
		p_op[n_which] = n_Other(p_pname[n_which], GL_INCR, GL_DECR);
		glStencilOp(p_op[0], p_op[1], p_op[2]);
	};
	// Both modes are valid for each of the four coordinates, which a sphere map is not. The
	// default GL_EYE_LINEAR becomes GL_OBJECT_LINEAR.
	const auto f_tex_gen = [](GLenum n_coord) {
		GLint n_mode = 0;
		glGetTexGeniv(n_coord, GL_TEXTURE_GEN_MODE, &n_mode);
		glTexGeni(n_coord, GL_TEXTURE_GEN_MODE, (n_mode == GL_EYE_LINEAR)? GL_OBJECT_LINEAR : GL_EYE_LINEAR);
	};
	const auto f_object_plane = [](GLenum n_coord) {
		float p_plane[4] = {};
		glGetTexGenfv(n_coord, GL_OBJECT_PLANE, p_plane);
		ChangeFirst(p_plane);
		glTexGenfv(n_coord, GL_OBJECT_PLANE, p_plane);
	};
	// Local copies let the [=] lambdas below hold the values themselves instead of reaching the
	// members through this.
	const GLuint *const p_tex = p_texture;
	const GLuint *const p_buf = p_buffer;
	const GLuint n_vp = n_vertex_program, n_fp = n_fragment_program, n_glsl = n_program;
	// the last unit the record covers, and the names its values get
	const int n_last = r.n_TextureUnitNum - 1;
	// With 8 units n_last is 7 and the suffix reads " of unit 7".
	const std::string s_last = " of unit " + std::to_string(n_last);
	// The cases keep c_str() pointers into these strings, so the strings are declared before the
	// list and must stay unchanged while it is used.
	const std::string s_enable_last = "GL_TEXTURE_2D" + s_last, s_binding_last = "GL_TEXTURE_BINDING_2D" + s_last,
		s_gen_last = "GL_TEXTURE_GEN_Q" + s_last, s_gen_mode_last = "GL_TEXTURE_GEN_MODE (s, t, r, q)" + s_last,
		s_plane_last = "GL_OBJECT_PLANE (s, t, r, q)" + s_last;
	// Each entry changes one value and leaves the others alone. Where a call sets several values
	// together, the rest are read from OpenGL and passed back.
	const TValueCase p_case_list[] = {
		// what the guard's operations keep, asked directly
		{"GL_BLEND", [] { Toggle(GL_BLEND); }},
		{"GL_BLEND_SRC", [&] { f_blend_func(0); }},
		{"GL_BLEND_DST", [&] { f_blend_func(1); }},
		{"GL_BLEND_SRC_ALPHA", [&] { f_blend_func(2); }, &b_Known<&CGLStateShadow::n_BlendSrcAlpha>},
		{"GL_BLEND_DST_ALPHA", [&] { f_blend_func(3); }, &b_Known<&CGLStateShadow::n_BlendDstAlpha>},
		{"GL_BLEND_EQUATION", [&] { f_blend_equation(false); }, &b_Known<&CGLStateShadow::n_BlendEquation>},
		{"GL_BLEND_EQUATION_ALPHA", [&] { f_blend_equation(true); }, &b_Known<&CGLStateShadow::n_BlendEquationAlpha>},
		{"GL_DEPTH_TEST", [] { Toggle(GL_DEPTH_TEST); }},
		{"GL_ALPHA_TEST", [] { Toggle(GL_ALPHA_TEST); }},
		{"GL_CULL_FACE", [] { Toggle(GL_CULL_FACE); }},
		{"GL_FOG", [] { Toggle(GL_FOG); }},
		{"GL_LIGHTING", [] { Toggle(GL_LIGHTING); }},
		{"GL_LIGHT3", [] { Toggle(GL_LIGHT3); }},
		{"GL_CLIP_PLANE2", [] { Toggle(GL_CLIP_PLANE2); }},
		{"GL_POLYGON_OFFSET_FILL", [] { Toggle(GL_POLYGON_OFFSET_FILL); }},
		{"GL_POLYGON_OFFSET_LINE", [] { Toggle(GL_POLYGON_OFFSET_LINE); }},
		{"GL_POLYGON_OFFSET_POINT", [] { Toggle(GL_POLYGON_OFFSET_POINT); }},
		{"GL_VERTEX_PROGRAM_ARB", [] { Toggle(GL_VERTEX_PROGRAM_ARB); }},
		{"GL_PROGRAM_BINDING_ARB of GL_VERTEX_PROGRAM_ARB",
			[=] { glep::glBindProgramARB(GL_VERTEX_PROGRAM_ARB, n_vp); }},
		{"GL_FRAGMENT_PROGRAM_ARB", [] { Toggle(GL_FRAGMENT_PROGRAM_ARB); }},
		{"GL_PROGRAM_BINDING_ARB of GL_FRAGMENT_PROGRAM_ARB",
			[=] { glep::glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, n_fp); }},
		{"GL_CURRENT_PROGRAM", [=] { glep::glUseProgram(n_glsl); }},
		{"GL_CURRENT_COLOR", [] { glColor4f(f_Other(f_Float(GL_CURRENT_COLOR), 0.25f, 0.75f), 0, 0, 1); }},
		{"GL_COLOR_CLEAR_VALUE", [] { glClearColor(f_Other(f_Float(GL_COLOR_CLEAR_VALUE), 0.25f, 0.75f), 0, 0, 0); }},
		{"GL_LINE_WIDTH", [] { glLineWidth(f_Other(f_Float(GL_LINE_WIDTH), 1, 2)); }},
		{"GL_DEPTH_WRITEMASK", [] { glDepthMask(!n_Integer(GL_DEPTH_WRITEMASK)); }},
		{"GL_ACTIVE_TEXTURE unit", [] { glep::glActiveTexture(GL_TEXTURE1); }},
		// per unit: the active one, and another
		{"GL_TEXTURE_2D of unit 0", [] { Toggle(GL_TEXTURE_2D); }},
		{"GL_TEXTURE_BINDING_2D of unit 0", [=] { glBindTexture(GL_TEXTURE_2D, p_tex[1]); }},
		{"GL_TEXTURE_1D of unit 1", [] { OnUnit(1, [] { Toggle(GL_TEXTURE_1D); }); }},
		{"GL_TEXTURE_2D of unit 1", [] { OnUnit(1, [] { Toggle(GL_TEXTURE_2D); }); }},
		{"GL_TEXTURE_BINDING_1D of unit 1", [=] { OnUnit(1, [=] { glBindTexture(GL_TEXTURE_1D, p_tex[0]); }); }},
		{"GL_TEXTURE_BINDING_2D of unit 1", [=] { OnUnit(1, [=] { glBindTexture(GL_TEXTURE_2D, p_tex[1]); }); }},
		{"GL_TEXTURE_3D of unit 1", [] { OnUnit(1, [] { Toggle(GL_TEXTURE_3D); }); }},
		{"GL_TEXTURE_BINDING_3D of unit 1", [=] { OnUnit(1, [=] { glBindTexture(GL_TEXTURE_3D, p_tex[2]); }); }},
		{"GL_TEXTURE_CUBE_MAP of unit 1", [] { OnUnit(1, [] { Toggle(GL_TEXTURE_CUBE_MAP); }); }},
		{"GL_TEXTURE_BINDING_CUBE_MAP of unit 1", [=] { OnUnit(1, [=] { glBindTexture(GL_TEXTURE_CUBE_MAP, p_tex[3]); }); }},
		// the last unit, as the first ones
		{s_enable_last.c_str(), [=] { OnUnit(n_last, [] { Toggle(GL_TEXTURE_2D); }); }},
		{s_binding_last.c_str(), [=] { OnUnit(n_last, [=] { glBindTexture(GL_TEXTURE_2D, p_tex[1]); }); }},
		{s_gen_last.c_str(), [=] { OnUnit(n_last, [] { Toggle(GL_TEXTURE_GEN_Q); }); }},
		{s_gen_mode_last.c_str(), [&, n_last] { OnUnit(n_last, [&] { f_tex_gen(GL_S); }); }},
		{s_plane_last.c_str(), [&, n_last] { OnUnit(n_last, [&] { f_object_plane(GL_Q); }); }},
		{"GL_TEXTURE_GEN_S of unit 1", [] { OnUnit(1, [] { Toggle(GL_TEXTURE_GEN_S); }); }},
		{"GL_TEXTURE_GEN_T of unit 1", [] { OnUnit(1, [] { Toggle(GL_TEXTURE_GEN_T); }); }},
		{"GL_TEXTURE_GEN_R of unit 1", [] { OnUnit(1, [] { Toggle(GL_TEXTURE_GEN_R); }); }},
		{"GL_TEXTURE_GEN_Q of unit 1", [] { OnUnit(1, [] { Toggle(GL_TEXTURE_GEN_Q); }); }},
		// what no guard operation changes, against the fresh capture
		{"GL_DEPTH_CLEAR_VALUE", [] { glClearDepth(f_Other(f_Float(GL_DEPTH_CLEAR_VALUE), 0.25f, 0.75f)); }},
		{"GL_STENCIL_CLEAR_VALUE", [] { glClearStencil((n_Integer(GL_STENCIL_CLEAR_VALUE) == 1)? 0 : 1); }},
		{"GL_BLEND_COLOR", [] { glep::glBlendColor(f_Other(f_Float(GL_BLEND_COLOR), 0.25f, 0.75f), 0, 0, 0); },
			[](const CGLStateShadow &) { return CGLExtensionHandler::b_SupportedExtension("GL_ARB_imaging"); }},
		{"GL_FRONT_FACE", [] { glFrontFace(n_Other(GL_FRONT_FACE, GL_CW, GL_CCW)); }},
		{"GL_CULL_FACE_MODE", [] { glCullFace(n_Other(GL_CULL_FACE_MODE, GL_FRONT, GL_BACK)); }},
		{"GL_ALPHA_TEST_FUNC", [] { glAlphaFunc(n_Other(GL_ALPHA_TEST_FUNC, GL_LESS, GL_GREATER), f_Float(GL_ALPHA_TEST_REF)); }},
		{"GL_ALPHA_TEST_REF", [] {
			// glAlphaFunc sets function and reference together, so the current function is read
			// and passed back.
			glAlphaFunc(GLenum(n_Integer(GL_ALPHA_TEST_FUNC)), f_Other(f_Float(GL_ALPHA_TEST_REF), 0.25f, 0.75f)); }},
		{"GL_DEPTH_FUNC", [] { glDepthFunc(n_Other(GL_DEPTH_FUNC, GL_LEQUAL, GL_GREATER)); }},
		{"GL_STENCIL_TEST", [] { Toggle(GL_STENCIL_TEST); }},
		{"GL_STENCIL_FUNC (back, front)", [&] { f_stencil_func(0); }},
		{"GL_STENCIL_REF (back, front)", [&] { f_stencil_func(1); }},
		{"GL_STENCIL_VALUE_MASK (back, front)", [&] { f_stencil_func(2); }},
		{"GL_STENCIL_FAIL (back, front)", [&] { f_stencil_op(0); }},
		{"GL_STENCIL_PASS_DEPTH_FAIL (back, front)", [&] { f_stencil_op(1); }},
		{"GL_STENCIL_PASS_DEPTH_PASS (back, front)", [&] { f_stencil_op(2); }},
		{"GL_STENCIL_WRITEMASK (back, front)", [] { glStencilMask((n_Integer(GL_STENCIL_WRITEMASK) == 1)? 0 : 1); }},
		{"GL_COLOR_WRITEMASK", [] {
			GLboolean p_mask[4] = {};
			glGetBooleanv(GL_COLOR_WRITEMASK, p_mask);
			// Flips the blue channel and keeps the other three.
			glColorMask(p_mask[0], p_mask[1], !p_mask[2], p_mask[3]); }},
		{"GL_LIGHT_MODEL_AMBIENT", [] {
			float p_value[4] = {};
			glGetFloatv(GL_LIGHT_MODEL_AMBIENT, p_value);
			ChangeFirst(p_value);
			glLightModelfv(GL_LIGHT_MODEL_AMBIENT, p_value); }},
		{"GL_LIGHT_MODEL_LOCAL_VIEWER", [] { glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, !n_Integer(GL_LIGHT_MODEL_LOCAL_VIEWER)); }},
		{"GL_LIGHT_MODEL_TWO_SIDE", [] { glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, !n_Integer(GL_LIGHT_MODEL_TWO_SIDE)); }},
		{"GL_LIGHT_MODEL_COLOR_CONTROL", [] { glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
			GLint(n_Other(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SINGLE_COLOR, GL_SEPARATE_SPECULAR_COLOR))); }},
		{"GL_AMBIENT material (back, front)", [&] { f_material(GL_AMBIENT); }},
		{"GL_DIFFUSE material (back, front)", [&] { f_material(GL_DIFFUSE); }},
		{"GL_SPECULAR material (back, front)", [&] { f_material(GL_SPECULAR); }},
		{"GL_EMISSION material (back, front)", [&] { f_material(GL_EMISSION); }},
		{"GL_SHININESS material (back, front)", [&] { f_material(GL_SHININESS); }},
		{"GL_FOG_MODE", [] { glFogi(GL_FOG_MODE, GLint(n_Other(GL_FOG_MODE, GL_LINEAR, GL_EXP2))); }},
		{"GL_FOG_COLOR", [] {
			float p_value[4] = {};
			glGetFloatv(GL_FOG_COLOR, p_value);
			ChangeFirst(p_value);
			glFogfv(GL_FOG_COLOR, p_value); }},
		{"GL_FOG_DENSITY", [] { glFogf(GL_FOG_DENSITY, f_Other(f_Float(GL_FOG_DENSITY), 0.25f, 0.75f)); }},
		{"GL_FOG_START", [] { glFogf(GL_FOG_START, f_Other(f_Float(GL_FOG_START), 0.25f, 0.75f)); }},
		{"GL_FOG_END", [] { glFogf(GL_FOG_END, f_Other(f_Float(GL_FOG_END), 0.25f, 0.75f)); }},
		{"GL_SHADE_MODEL", [] { glShadeModel(n_Other(GL_SHADE_MODEL, GL_FLAT, GL_SMOOTH)); }},
		{"GL_POLYGON_MODE", [] { glPolygonMode(GL_FRONT, n_Other(GL_POLYGON_MODE, GL_LINE, GL_FILL)); }},
		{"GL_POINT_SIZE", [] { glPointSize(f_Other(f_Float(GL_POINT_SIZE), 1, 2)); }},
		{"parameters of GL_LIGHT2", [&] { f_light(GL_LIGHT2, GL_DIFFUSE); }},
		{"parameters of GL_LIGHT5", [&] { f_light(GL_LIGHT5, GL_SPOT_EXPONENT); }},
		{"GL_TEXTURE_GEN_MODE (s, t, r, q) of unit 1", [&] { OnUnit(1, [&] { f_tex_gen(GL_R); }); }},
		{"GL_OBJECT_PLANE (s, t, r, q) of unit 1", [&] { OnUnit(1, [&] { f_object_plane(GL_T); }); }},
		{"GL_ARRAY_BUFFER_BINDING", [=] { glep::glBindBufferARB(GL_ARRAY_BUFFER, p_buf[0]); }},
		{"GL_ELEMENT_ARRAY_BUFFER_BINDING", [=] { glep::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER, p_buf[1]); }},
		{"GL_PIXEL_PACK_BUFFER_BINDING", [=] { glep::glBindBufferARB(GL_PIXEL_PACK_BUFFER, p_buf[2]); }},
		{"GL_PIXEL_UNPACK_BUFFER_BINDING", [=] { glep::glBindBufferARB(GL_PIXEL_UNPACK_BUFFER, p_buf[3]); }},
	};
	for(const TValueCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_name);
		// A value that the record does not know, or that this context lacks, could not be
		// reported. The case is skipped with a printed line, so the log shows what was left out.
		if(r_case.p_compared && !r_case.p_compared(r)) {
			std::printf("record comparison: %s is not compared on this context\n", r_case.p_s_name);
			continue;
		}
		// Most changes are undone by popping these two stacks; RestoreBindings puts back what they
		// leave.
		glPushAttrib(GL_ALL_ATTRIB_BITS);
		glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
		r_case.f_change();
		// A call that raised an error would have changed nothing, and the missing difference would
		// then be blamed on the comparison.
		ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the change itself";
		const TStateComparison t_result = t_CompareRecordWithOpenGL(r);
		EXPECT_TRUE(t_result.b_Differs);
		// The name has to match too, so a difference in some other value does not pass for this
		// one.
		EXPECT_STREQ(t_result.p_s_Name, r_case.p_s_name) << t_result.p_s_Record << " / " << t_result.p_s_OpenGL;
		glPopClientAttrib();
		glPopAttrib();
		// Comes after both pops, since restoring the attributes may change the active unit or the
		// blend equation again.
		RestoreBindings(r);
		// Ends the test at once: a value left behind could be reported in place of those changed
		// by the following cases.
		ASSERT_TRUE(b_RecordMatchesOpenGL(r)) << "after putting the value back";
	}
}

/** What is no OpenGL state but the record's view of the context, changed in a copy of the record. */
TEST_F(StateCompareGLTest, EveryCountAndSupportChangedInTheRecordIsReported)
{
	// The lambdas capture nothing and so convert to plain function pointers. Counts are lowered,
	// not raised, so a walk over the record's units or lights stays within what was captured.
	const struct {
		const char *p_s_name;
		void (*p_change)(CGLStateShadow &r);
	} p_case_list[] = {
		// a context without OpenGL 2.0 GLSL is asked through the shader objects
		// (a name other than the current program's is a difference)
		{"GL_PROGRAM_OBJECT_ARB", [](CGLStateShadow &r) { r.b_GLSLSupported = false; r.n_Program += 1000; }},
		{"separate stencil support", [](CGLStateShadow &r) { r.b_SeparateStencil = !r.b_SeparateStencil; }},
		{"GL_MAX_TEXTURE_UNITS (within the tables)", [](CGLStateShadow &r) { -- r.n_TextureUnitNum; }},
		{"GL_MAX_LIGHTS (within the tables)", [](CGLStateShadow &r) { -- r.n_LightNum; }},
		{"GL_MAX_CLIP_PLANES (within the tables)", [](CGLStateShadow &r) { -- r.n_ClipPlaneNum; }},
		{"polygon offset support", [](CGLStateShadow &r) { r.b_PolygonOffsetSupported = false; }},
		{"vertex program support", [](CGLStateShadow &r) { r.b_VertexProgramSupported = false; }},
		{"fragment program support", [](CGLStateShadow &r) { r.b_FragmentProgramSupported = false; }},
		{"shader object support", [](CGLStateShadow &r) { r.b_ShaderObjectsSupported = !r.b_ShaderObjectsSupported; }},
		{"OpenGL 2.0 GLSL support", [](CGLStateShadow &r) { r.b_GLSLSupported = false; }},
		{"vertex buffer object support", [](CGLStateShadow &r) { r.b_VertexBufferObjectSupported = false; }},
		{"pixel buffer object support", [](CGLStateShadow &r) { r.b_PixelBufferObjectSupported = false; }},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_name);
		// A new copy per case keeps the changes from adding up and leaves the live record as it
		// is.
		CGLStateShadow t_record = *CGLState::p_Shadow;
		r_case.p_change(t_record);
		const TStateComparison t_result = t_CompareRecordWithOpenGL(t_record);
		EXPECT_TRUE(t_result.b_Differs);
		EXPECT_STREQ(t_result.p_s_Name, r_case.p_s_name) << t_result.p_s_Record << " / " << t_result.p_s_OpenGL;
		// The altered record claims a context that differs from the real one; comparing it must
		// still raise no OpenGL error.
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	}
}

} // namespace
