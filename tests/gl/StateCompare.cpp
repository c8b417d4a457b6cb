// The comparison of the shared record with OpenGL (see StateCompare.h).
#include "tests/gl/StateCompare.h"

#include "tests/gl/GLQuery.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using glquery::b_Enabled;
using glquery::n_Integer;
using glquery::n_ProgramBinding;

// The query writes into a buffer with room for a 4x4 matrix, and the result is then cut to n_size.
// n_size must be the number of components n_pname has: elements OpenGL does not write keep the -1
// and would be compared as if they were values.
std::vector<float> v_Floats(GLenum n_pname, int n_size)
{
	std::vector<float> v_value(16, -1);
	glGetFloatv(n_pname, v_value.data());
	v_value.resize(size_t(n_size));
	return v_value;
}

// Copies the record's array into the same type v_Floats returns, so that one EXPECT_EQ compares
// all components and prints both sides. The comparison is exact, without a tolerance.
std::vector<float> v_Of(const float *p_value, int n_size)
{
	return std::vector<float>(p_value, p_value + n_size);
}

/** A field that the record does not know (-1) is not compared. */
void ExpectKnownEqual(GLenum n_recorded, GLint n_queried, const char *p_s_field)
{
	// GLenum is unsigned, so the -1 is stored as 0xFFFFFFFF; the constant needs the same cast to
	// be recognised.
	if(n_recorded != GLenum(-1)) {
		EXPECT_EQ(n_recorded, GLenum(n_queried)) << p_s_field;
	}
}

// Covers the state that does not depend on the texture unit. Each value is asked from OpenGL here
// instead of through Capture(), so a mistake in the capture cannot confirm itself. The checks are
// EXPECTs, so one difference does not hide the next.
void ExpectGlobalStateMatches(const CGLStateShadow &r)
{
	EXPECT_EQ(r.b_Blend, b_Enabled(GL_BLEND));
	EXPECT_EQ(r.n_BlendSrc, GLenum(n_Integer(GL_BLEND_SRC)));
	EXPECT_EQ(r.n_BlendDst, GLenum(n_Integer(GL_BLEND_DST)));
	ExpectKnownEqual(r.n_BlendSrcAlpha, n_Integer(GL_BLEND_SRC_ALPHA), "n_BlendSrcAlpha");
	ExpectKnownEqual(r.n_BlendDstAlpha, n_Integer(GL_BLEND_DST_ALPHA), "n_BlendDstAlpha");
	ExpectKnownEqual(r.n_BlendEquation, n_Integer(GL_BLEND_EQUATION), "n_BlendEquation");
	ExpectKnownEqual(r.n_BlendEquationAlpha, n_Integer(GL_BLEND_EQUATION_ALPHA), "n_BlendEquationAlpha");
	EXPECT_EQ(r.b_DepthTest, b_Enabled(GL_DEPTH_TEST));
	EXPECT_EQ(r.b_AlphaTest, b_Enabled(GL_ALPHA_TEST));
	EXPECT_EQ(r.b_CullFace, b_Enabled(GL_CULL_FACE));
	EXPECT_EQ(r.b_Fog, b_Enabled(GL_FOG));
	EXPECT_EQ(r.b_Lighting, b_Enabled(GL_LIGHTING));
	// OpenGL numbers its lights consecutively, so light 3 is GL_LIGHT0 + 3 = GL_LIGHT3; the clip
	// planes below work the same way.
	for(int i = 0; i < r.n_LightNum; ++ i)
		EXPECT_EQ(r.b_Light[i], b_Enabled(GL_LIGHT0 + GLenum(i))) << "light " << i;
	for(int i = 0; i < r.n_ClipPlaneNum; ++ i)
		EXPECT_EQ(r.b_ClipPlane[i], b_Enabled(GL_CLIP_PLANE0 + GLenum(i))) << "clip plane " << i;
	// The support flags guard the queries as well as the comparison: asking about a capability the
	// context lacks raises GL_INVALID_ENUM, which b_RecordMatchesOpenGL would count as a failure.
	if(r.b_PolygonOffsetSupported) {
		EXPECT_EQ(r.b_PolygonOffsetFill, b_Enabled(GL_POLYGON_OFFSET_FILL));
		EXPECT_EQ(r.b_PolygonOffsetLine, b_Enabled(GL_POLYGON_OFFSET_LINE));
		EXPECT_EQ(r.b_PolygonOffsetPoint, b_Enabled(GL_POLYGON_OFFSET_POINT));
	}
	if(r.b_VertexProgramSupported) {
		EXPECT_EQ(r.b_VertexProgram, b_Enabled(GL_VERTEX_PROGRAM_ARB));
		EXPECT_EQ(r.n_VertexProgram, n_ProgramBinding(GL_VERTEX_PROGRAM_ARB));
	}
	if(r.b_FragmentProgramSupported) {
		EXPECT_EQ(r.b_FragmentProgram, b_Enabled(GL_FRAGMENT_PROGRAM_ARB));
		EXPECT_EQ(r.n_FragmentProgram, n_ProgramBinding(GL_FRAGMENT_PROGRAM_ARB));
	}
	if(r.b_GLSLSupported || r.b_ShaderObjectsSupported) {
		EXPECT_EQ(r.n_Program, GLuint(n_Integer(GL_CURRENT_PROGRAM)));
	}
	EXPECT_EQ(v_Of(r.f_Color, 4), v_Floats(GL_CURRENT_COLOR, 4));
	EXPECT_EQ(v_Of(r.f_ClearColor, 4), v_Floats(GL_COLOR_CLEAR_VALUE, 4));
	EXPECT_EQ(r.f_LineWidth, v_Floats(GL_LINE_WIDTH, 1)[0]);
	GLboolean b_depth_mask = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &b_depth_mask);
	EXPECT_EQ(r.b_DepthMask, b_depth_mask == GL_TRUE);
}

// The queries answer for the unit that is active in OpenGL, while n_unit only picks the record's
// entry. The caller must therefore have selected unit n_unit before.
void ExpectUnitStateMatches(const CGLStateShadow &r, int n_unit)
{
	SCOPED_TRACE("texture unit " + std::to_string(n_unit));
	EXPECT_EQ(r.b_Texture1D[n_unit], b_Enabled(GL_TEXTURE_1D));
	EXPECT_EQ(r.b_Texture2D[n_unit], b_Enabled(GL_TEXTURE_2D));
	EXPECT_EQ(r.b_Texture3D[n_unit], b_Enabled(GL_TEXTURE_3D));
	EXPECT_EQ(r.b_TextureCubeMap[n_unit], b_Enabled(GL_TEXTURE_CUBE_MAP));
	EXPECT_EQ(r.n_Texture1D[n_unit], GLuint(n_Integer(GL_TEXTURE_BINDING_1D)));
	EXPECT_EQ(r.n_Texture2D[n_unit], GLuint(n_Integer(GL_TEXTURE_BINDING_2D)));
	EXPECT_EQ(r.n_Texture3D[n_unit], GLuint(n_Integer(GL_TEXTURE_BINDING_3D)));
	EXPECT_EQ(r.n_TextureCubeMap[n_unit], GLuint(n_Integer(GL_TEXTURE_BINDING_CUBE_MAP)));
	// The constants for S, T, R and Q are consecutive, so c = 2 asks for GL_TEXTURE_GEN_R.
	for(int c = 0; c < 4; ++ c)
		EXPECT_EQ(r.b_TexGen[n_unit][c], b_Enabled(GL_TEXTURE_GEN_S + GLenum(c))) << "coordinate " << c;
}

void ExpectEveryUnitMatches(const CGLStateShadow &r)
{
	const GLint n_active = n_Integer(GL_ACTIVE_TEXTURE);
	// The record holds an index and OpenGL an enum: GL_TEXTURE1 - GL_TEXTURE0 gives 1. This is
	// checked before the loop below changes the selection.
	EXPECT_EQ(r.n_ActiveTextureUnit, n_active - GLint(GL_TEXTURE0));
	for(int i = 0; i < r.n_TextureUnitNum; ++ i) {
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(i));
		ExpectUnitStateMatches(r, i);
	}
	// Without this the last unit would stay selected, and the guard's record of the active unit
	// would be wrong from here on.
	glep::glActiveTexture(GLenum(n_active));
}

// Compares bytes, so one template serves scalars and whole arrays alike. For floats this is
// stricter than ==, as 0.0 and -0.0 differ.
template <class TField>
bool b_Same(const TField &r_a, const TField &r_b)
{
	return !std::memcmp(&r_a, &r_b, sizeof(TField));
}

// Expects variables named r and r_fresh where it is used. It ends without a semicolon so that a
// caller can stream more: #field prints "t_Light[i]" literally, and only the added index tells
// which light it was.
#define KESTRAVA_EXPECT_SAME(field) EXPECT_TRUE(b_Same(r.field, r_fresh.field)) << #field

/** Fields that no guard operation changes: they must still be as OpenGL has them. */
void ExpectUntouchedStateMatches(const CGLStateShadow &r, const CGLStateShadow &r_fresh)
{
	KESTRAVA_EXPECT_SAME(f_ClearDepth);
	KESTRAVA_EXPECT_SAME(n_ClearStencil);
	KESTRAVA_EXPECT_SAME(n_FrontFace);
	KESTRAVA_EXPECT_SAME(n_CullFaceMode);
	KESTRAVA_EXPECT_SAME(n_AlphaFunc);
	KESTRAVA_EXPECT_SAME(f_AlphaRef);
	KESTRAVA_EXPECT_SAME(n_DepthFunc);
	KESTRAVA_EXPECT_SAME(b_StencilTest);
	KESTRAVA_EXPECT_SAME(n_StencilFunc);
	KESTRAVA_EXPECT_SAME(n_StencilRef);
	KESTRAVA_EXPECT_SAME(n_StencilValueMask);
	KESTRAVA_EXPECT_SAME(n_StencilFail);
	KESTRAVA_EXPECT_SAME(n_StencilDepthFail);
	KESTRAVA_EXPECT_SAME(n_StencilDepthPass);
	KESTRAVA_EXPECT_SAME(b_SeparateStencil);
	KESTRAVA_EXPECT_SAME(n_TextureUnitNum);
	KESTRAVA_EXPECT_SAME(n_LightNum);
	// The counts were compared just above, but that check lets the function go on when they
	// differ. Stopping at the smaller one, 7 for 8 and 7, keeps the loop to entries both records
	// count.
	for(int i = 0; i < r.n_LightNum && i < r_fresh.n_LightNum; ++ i)
		KESTRAVA_EXPECT_SAME(t_Light[i]) << " " << i;
	KESTRAVA_EXPECT_SAME(f_LightModelAmbient);
	KESTRAVA_EXPECT_SAME(b_LightModelLocalViewer);
	KESTRAVA_EXPECT_SAME(b_LightModelTwoSide);
	KESTRAVA_EXPECT_SAME(n_LightModelColorControl);
	KESTRAVA_EXPECT_SAME(f_MaterialAmbient);
	KESTRAVA_EXPECT_SAME(f_MaterialDiffuse);
	KESTRAVA_EXPECT_SAME(f_MaterialSpecular);
	KESTRAVA_EXPECT_SAME(f_MaterialEmission);
	KESTRAVA_EXPECT_SAME(f_MaterialShininess);
	KESTRAVA_EXPECT_SAME(n_FogMode);
	KESTRAVA_EXPECT_SAME(f_FogColor);
	KESTRAVA_EXPECT_SAME(f_FogDensity);
	KESTRAVA_EXPECT_SAME(f_FogStart);
	KESTRAVA_EXPECT_SAME(f_FogEnd);
	KESTRAVA_EXPECT_SAME(n_ShadeModel);
	KESTRAVA_EXPECT_SAME(n_PolygonMode);
	KESTRAVA_EXPECT_SAME(f_PointSize);
	for(int i = 0; i < r.n_TextureUnitNum && i < r_fresh.n_TextureUnitNum; ++ i) {
		KESTRAVA_EXPECT_SAME(n_TexGenMode[i]) << " " << i;
		KESTRAVA_EXPECT_SAME(f_TexGenObjectPlane[i]) << " " << i;
	}
	KESTRAVA_EXPECT_SAME(n_StencilWriteMask);
	KESTRAVA_EXPECT_SAME(b_ColorMask);
	KESTRAVA_EXPECT_SAME(b_PolygonOffsetSupported);
	KESTRAVA_EXPECT_SAME(b_VertexProgramSupported);
	KESTRAVA_EXPECT_SAME(b_FragmentProgramSupported);
	KESTRAVA_EXPECT_SAME(b_ShaderObjectsSupported);
	KESTRAVA_EXPECT_SAME(b_GLSLSupported);
	KESTRAVA_EXPECT_SAME(n_ClipPlaneNum);
	KESTRAVA_EXPECT_SAME(b_VertexBufferObjectSupported);
	KESTRAVA_EXPECT_SAME(b_PixelBufferObjectSupported);
	KESTRAVA_EXPECT_SAME(n_ArrayBuffer);
	KESTRAVA_EXPECT_SAME(n_ElementArrayBuffer);
	KESTRAVA_EXPECT_SAME(n_PixelPackBuffer);
	KESTRAVA_EXPECT_SAME(n_PixelUnpackBuffer);
}

#undef KESTRAVA_EXPECT_SAME

// Counts the failed parts of the running test, adding 0 or 1 for each. It works only inside a
// test, because gtest has no current test info elsewhere.
int n_FailureCount()
{
	const testing::TestResult *p_result = testing::UnitTest::GetInstance()->current_test_info()->result();
	int n_failures = 0;
	for(int i = 0; i < p_result->total_part_count(); ++ i)
		n_failures += p_result->GetTestPartResult(i).failed();
	return n_failures;
}

} // namespace

bool b_RecordMatchesOpenGL(const CGLStateShadow &r_record)
{
	// Comparing counts keeps earlier failures of the same test out of the answer: with 2 before
	// and 2 after, the result is still true.
	const int n_failures_before = n_FailureCount();
	ExpectGlobalStateMatches(r_record);
	ExpectEveryUnitMatches(r_record);
	std::unique_ptr<CGLStateShadow> p_fresh(new CGLStateShadow());
	// Runs after the walk over the units has put the active unit back, so the capture sees the
	// state the caller left.
	p_fresh->Capture();
	ExpectUntouchedStateMatches(r_record, *p_fresh);
	// An error still pending from before the call is found here too and makes the result false, so
	// callers should have drained OpenGL's errors first.
	EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << "while comparing the record with OpenGL";
	return n_FailureCount() == n_failures_before;
}
