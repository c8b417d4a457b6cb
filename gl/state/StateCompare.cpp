// The comparison of the shared record with OpenGL (see StateCompare.h).
#include "gl/state/StateCompare.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/extensions/ExtensionHandler.h"
#include "gl/state/StateQuery.h"

#include <cstdio>
#include <cstring>

namespace {

/** How the elements of a value are printed. */
enum EFormat {
	format_Capability, ///< bool: enabled or disabled
	format_Boolean,    ///< bool: GL_TRUE or GL_FALSE
	format_Integer,    ///< int, decimal
	format_Name,       ///< GLuint (object names, masks, counts), decimal
	format_Enum,       ///< GLenum, hexadecimal as in GL/gl.h
	format_Float,      ///< float, with every digit a float needs
	format_Double
};

// Prints one element and returns the length snprintf reports, which is the full length the text
// needs and can be larger than n_size when it was cut short. FormatValue relies on that to notice
// a full buffer. p_element is read through the type n_format names, so a format that does not
// match the field reads the wrong bytes.
size_t n_FormatElement(char *p_s_dest, size_t n_size, EFormat n_format, const void *p_element)
{
	int n_length = 0;
	switch(n_format) {
	case format_Capability:
		n_length = std::snprintf(p_s_dest, n_size, "%s", (*static_cast<const bool*>(p_element))? "enabled" : "disabled");
		break;
	case format_Boolean:
		n_length = std::snprintf(p_s_dest, n_size, "%s", (*static_cast<const bool*>(p_element))? "GL_TRUE" : "GL_FALSE");
		break;
	case format_Integer:
		n_length = std::snprintf(p_s_dest, n_size, "%d", *static_cast<const int*>(p_element));
		break;
	case format_Name:
		n_length = std::snprintf(p_s_dest, n_size, "%u", *static_cast<const unsigned*>(p_element));
		break;
	case format_Enum:
		n_length = std::snprintf(p_s_dest, n_size, "0x%04X", *static_cast<const unsigned*>(p_element));
		break;
	case format_Float:
		// Nine significant digits tell any two different floats apart, so values that differ in
		// the last bit do not print alike: 0.1f comes out as 0.100000001. The double case needs 17
		// digits for the same reason.
		n_length = std::snprintf(p_s_dest, n_size, "%.9g", double(*static_cast<const float*>(p_element)));
		break;
	case format_Double:
		n_length = std::snprintf(p_s_dest, n_size, "%.17g", *static_cast<const double*>(p_element));
		break;
	}
	// snprintf reports an error as a negative length; converted directly to size_t it would become
	// a huge offset, so it counts as nothing written.
	return (n_length < 0)? 0 : size_t(n_length);
}

// The size serves both as the step through a value when it is printed and as the factor for the
// byte count of the memcmp in Values, so each format must map to the exact type of the fields
// passed with it. The default covers format_Double.
size_t n_ElementSize(EFormat n_format)
{
	switch(n_format) {
	case format_Capability:
	case format_Boolean: return sizeof(bool);
	case format_Integer: return sizeof(int);
	case format_Name:
	case format_Enum: return sizeof(GLuint);
	case format_Float: return sizeof(float);
	default: return sizeof(double);
	}
}

/** n_count elements, separated by blanks; cut short (never overrun) when the text is full. */
void FormatValue(char *p_s_dest, size_t n_size, EFormat n_format, const void *p_value, size_t n_count)
{
	const unsigned char *p_element = static_cast<const unsigned char*>(p_value);
	size_t n_used = 0;
	// Leaves a valid empty text when n_count is 0; n_size must be at least 1.
	p_s_dest[0] = 0;
	// The condition leaves room for one character and the terminator. With n_size 256 and n_used
	// 250, the blank goes to 250, an element of 11 characters gets the 5 bytes left, and 4 of its
	// characters are stored with the terminator. The returned 11 makes n_used 262, which ends the
	// loop before anything is written past the end.
	for(size_t i = 0; i < n_count && n_used + 1 < n_size; ++ i, p_element += n_ElementSize(n_format)) {
		if(i)
			p_s_dest[n_used ++] = ' ', p_s_dest[n_used] = 0;
		n_used += n_FormatElement(p_s_dest + n_used, n_size - n_used, n_format, p_element);
	}
}

/** Counts the values and keeps the first that differs. */
class CComparison {
protected:
	// Held by reference, so the result must outlive the comparison object; every method below
	// reports through it.
	TStateComparison &r_result;
	int n_unit; ///< the texture unit that names get, -1 for none

public:
	explicit CComparison(TStateComparison &r_t_result)
		:r_result(r_t_result), n_unit(-1)
	{}

	// The unit stays set for all later names until it is changed, so a caller that is done with a
	// unit sets -1 again; otherwise values that belong to no unit would be reported as "of unit
	// n".
	void SetUnit(int n_t_unit)
	{
		n_unit = n_t_unit;
	}

	/** n_count elements of the same format, compared bytewise. */
	void Values(const char *p_s_name, EFormat n_format, const void *p_recorded, const void *p_queried,
		size_t n_count, int n_index = -1)
	{
		// Counted before the early return, so n_Compared keeps growing after a difference and
		// gives the total, not the position of the first mismatch.
		++ r_result.n_Compared;
		// Once a difference is stored the memcmp is skipped and the texts stay those of the first
		// one. Comparing bytes is stricter than == for floats in one way and looser in another:
		// 0.0 and -0.0 differ, while a NaN with the same bits is equal to itself.
		if(r_result.b_Differs || !std::memcmp(p_recorded, p_queried, n_count * n_ElementSize(n_format)))
			return;
		r_result.b_Differs = true;
		// An index is appended directly to the name and takes precedence over the unit: "GL_LIGHT"
		// with index 3 becomes "GL_LIGHT3". Only without an index does the unit appear, as in
		// "GL_TEXTURE_2D of unit 1".
		if(n_index >= 0)
			std::snprintf(r_result.p_s_Name, sizeof(r_result.p_s_Name), "%s%d", p_s_name, n_index);
		else if(n_unit >= 0)
			std::snprintf(r_result.p_s_Name, sizeof(r_result.p_s_Name), "%s of unit %d", p_s_name, n_unit);
		else
			std::snprintf(r_result.p_s_Name, sizeof(r_result.p_s_Name), "%s", p_s_name);
		FormatValue(r_result.p_s_Record, sizeof(r_result.p_s_Record), n_format, p_recorded, n_count);
		FormatValue(r_result.p_s_OpenGL, sizeof(r_result.p_s_OpenGL), n_format, p_queried, n_count);
	}

	// Both sides are plain bools, so one byte is compared. Passing the addresses of a parameter
	// and a local is fine because Values uses them only during the call.
	void Capability(const char *p_s_name, bool b_recorded, GLenum n_cap, int n_index = -1)
	{
		const bool b_enabled = b_IsEnabled(n_cap);
		Values(p_s_name, format_Capability, &b_recorded, &b_enabled, 1, n_index);
	}

	// Checking that the context knows n_pname is left to the caller: n_GetInteger yields 0 where
	// OpenGL writes nothing, which could not be told from a genuine 0.
	void Integer(const char *p_s_name, EFormat n_format, GLuint n_recorded, GLenum n_pname)
	{
		const GLuint n_queried = GLuint(n_GetInteger(n_pname));
		Values(p_s_name, n_format, &n_recorded, &n_queried, 1);
	}

	/** A value the record may not know: -1 there means not compared. */
	void KnownEnum(const char *p_s_name, GLenum n_recorded, GLenum n_pname)
	{
		// The -1 is converted to the unsigned GLenum first, so the test matches a record entry
		// with all bits set. A skipped value is not added to n_Compared either.
		if(n_recorded != GLenum(-1))
			Integer(p_s_name, format_Enum, n_recorded, n_pname);
	}

	void Floats(const char *p_s_name, const float *p_recorded, size_t n_count, GLenum n_pname)
	{
		// Four elements are the most the queries made here write, even when only the first n_count
		// are compared, so n_count must not exceed 4. Where nothing is written the -1 values
		// remain and are compared.
		float p_value[4] = {-1, -1, -1, -1};
		glGetFloatv(n_pname, p_value);
		Values(p_s_name, format_Float, p_recorded, p_value, n_count);
	}

	void ProgramBinding(const char *p_s_name, GLuint n_recorded, GLenum n_target)
	{
		GLint n_value = -1; // a query that writes nothing reads as ~0, never as the unbound 0
		// Called without a null test; ComparePrograms checks the entry point before it comes here.
		glep::glGetProgramivARB(n_target, GL_PROGRAM_BINDING_ARB, &n_value);
		const GLuint n_queried = GLuint(n_value);
		Values(p_s_name, format_Name, &n_recorded, &n_queried, 1);
	}

	/** A value no guard operation changes, against a fresh capture. */
	template <class TField>
	void Same(const char *p_s_name, EFormat n_format, const TField &r_recorded, const TField &r_fresh,
		int n_index = -1)
	{
		// The field is treated as a flat run of elements and their number follows from its size: a
		// float[4] of 16 bytes gives 16 / 4 = 4. Nested arrays work the same way, but a struct
		// passed here must consist of elements of that one size with no padding, since padding
		// bytes would be compared too.
		Values(p_s_name, n_format, &r_recorded, &r_fresh, sizeof(TField) / n_ElementSize(n_format), n_index);
	}
};

bool b_Version(int n_major, int n_minor)
{
	return CGLExtensionHandler::b_SupportedVersion(n_major, n_minor);
}

bool b_Extension(const char *p_s_name)
{
	return CGLExtensionHandler::b_SupportedExtension(p_s_name);
}

void CompareBlending(CComparison &c, const CGLStateShadow &r)
{
	c.Capability("GL_BLEND", r.b_Blend, GL_BLEND);
	c.Integer("GL_BLEND_SRC", format_Enum, r.n_BlendSrc, GL_BLEND_SRC);
	c.Integer("GL_BLEND_DST", format_Enum, r.n_BlendDst, GL_BLEND_DST);
	// The separate alpha factors and the equations can be unknown to the record, unlike the two
	// factors above, which are compared unconditionally.
	c.KnownEnum("GL_BLEND_SRC_ALPHA", r.n_BlendSrcAlpha, GL_BLEND_SRC_ALPHA);
	c.KnownEnum("GL_BLEND_DST_ALPHA", r.n_BlendDstAlpha, GL_BLEND_DST_ALPHA);
	c.KnownEnum("GL_BLEND_EQUATION", r.n_BlendEquation, GL_BLEND_EQUATION);
	c.KnownEnum("GL_BLEND_EQUATION_ALPHA", r.n_BlendEquationAlpha, GL_BLEND_EQUATION_ALPHA);
}

void CompareCapabilities(CComparison &c, const CGLStateShadow &r)
{
	c.Capability("GL_DEPTH_TEST", r.b_DepthTest, GL_DEPTH_TEST);
	c.Capability("GL_ALPHA_TEST", r.b_AlphaTest, GL_ALPHA_TEST);
	c.Capability("GL_CULL_FACE", r.b_CullFace, GL_CULL_FACE);
	c.Capability("GL_FOG", r.b_Fog, GL_FOG);
	c.Capability("GL_LIGHTING", r.b_Lighting, GL_LIGHTING);
	// OpenGL numbers its lights consecutively, so GL_LIGHT0 + 2 is GL_LIGHT2, and the same i
	// completes the printed name. The clip planes below work alike.
	for(int i = 0; i < r.n_LightNum; ++ i)
		c.Capability("GL_LIGHT", r.b_Light[i], GL_LIGHT0 + GLenum(i), i);
	for(int i = 0; i < r.n_ClipPlaneNum; ++ i)
		c.Capability("GL_CLIP_PLANE", r.b_ClipPlane[i], GL_CLIP_PLANE0 + GLenum(i), i);
	// Without support the guard's polygon offset operations do nothing, so there is no state to
	// verify.
	if(r.b_PolygonOffsetSupported) {
		c.Capability("GL_POLYGON_OFFSET_FILL", r.b_PolygonOffsetFill, GL_POLYGON_OFFSET_FILL);
		c.Capability("GL_POLYGON_OFFSET_LINE", r.b_PolygonOffsetLine, GL_POLYGON_OFFSET_LINE);
		c.Capability("GL_POLYGON_OFFSET_POINT", r.b_PolygonOffsetPoint, GL_POLYGON_OFFSET_POINT);
	}
}

void ComparePrograms(CComparison &c, const CGLStateShadow &r)
{
	// both assembly targets share glGetProgramivARB, which a later loader may have cleared
	const bool b_binding_query = glep::glGetProgramivARB != nullptr;
	if(r.b_VertexProgramSupported) {
		// The enable flag is read with glIsEnabled and needs no loaded entry point, so it is
		// compared even when the binding below cannot be asked.
		c.Capability("GL_VERTEX_PROGRAM_ARB", r.b_VertexProgram, GL_VERTEX_PROGRAM_ARB);
		if(b_binding_query)
			c.ProgramBinding("GL_PROGRAM_BINDING_ARB of GL_VERTEX_PROGRAM_ARB", r.n_VertexProgram, GL_VERTEX_PROGRAM_ARB);
	}
	if(r.b_FragmentProgramSupported) {
		c.Capability("GL_FRAGMENT_PROGRAM_ARB", r.b_FragmentProgram, GL_FRAGMENT_PROGRAM_ARB);
		if(b_binding_query)
			c.ProgramBinding("GL_PROGRAM_BINDING_ARB of GL_FRAGMENT_PROGRAM_ARB", r.n_FragmentProgram, GL_FRAGMENT_PROGRAM_ARB);
	}
	// n_Program is shared by both GLSL interfaces, so it is compared once: through OpenGL 2.0
	// where supported, otherwise through GL_ARB_shader_objects if its query is loaded.
	if(r.b_GLSLSupported)
		c.Integer("GL_CURRENT_PROGRAM", format_Name, r.n_Program, GL_CURRENT_PROGRAM);
	else if(r.b_ShaderObjectsSupported && glep::glGetHandleARB) {
		const GLuint n_queried = GLuint(glep::glGetHandleARB(GL_PROGRAM_OBJECT_ARB));
		c.Values("GL_PROGRAM_OBJECT_ARB", format_Name, &r.n_Program, &n_queried, 1);
	}
}

void CompareValues(CComparison &c, const CGLStateShadow &r)
{
	// Alpha is compared as well, because the guard's Color3f skips the OpenGL call only when the
	// recorded alpha is exactly 1.0.
	c.Floats("GL_CURRENT_COLOR", r.f_Color, 4, GL_CURRENT_COLOR);
	c.Floats("GL_COLOR_CLEAR_VALUE", r.f_ClearColor, 4, GL_COLOR_CLEAR_VALUE);
	c.Floats("GL_LINE_WIDTH", &r.f_LineWidth, 1, GL_LINE_WIDTH);
	GLboolean n_depth_mask = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &n_depth_mask);
	// Converted to bool because the record keeps a bool and Values compares sizeof(bool) bytes of
	// each side.
	const bool b_depth_mask = n_depth_mask == GL_TRUE;
	c.Values("GL_DEPTH_WRITEMASK", format_Boolean, &r.b_DepthMask, &b_depth_mask, 1);
}

// The queries take no unit argument and answer for the unit active in OpenGL, so n_unit must
// already be selected there and must lie within the record's tables. The argument itself only
// picks the table entries and the name.
void CompareUnit(CComparison &c, const CGLStateShadow &r, int n_unit)
{
	c.SetUnit(n_unit);
	c.Capability("GL_TEXTURE_1D", r.b_Texture1D[n_unit], GL_TEXTURE_1D);
	c.Capability("GL_TEXTURE_2D", r.b_Texture2D[n_unit], GL_TEXTURE_2D);
	c.Integer("GL_TEXTURE_BINDING_1D", format_Name, r.n_Texture1D[n_unit], GL_TEXTURE_BINDING_1D);
	c.Integer("GL_TEXTURE_BINDING_2D", format_Name, r.n_Texture2D[n_unit], GL_TEXTURE_BINDING_2D);
	// the targets a context may lack, asked only where it has them (as the capture does)
	if(b_Version(1, 2) || b_Extension("GL_EXT_texture3D")) {
		c.Capability("GL_TEXTURE_3D", r.b_Texture3D[n_unit], GL_TEXTURE_3D);
		c.Integer("GL_TEXTURE_BINDING_3D", format_Name, r.n_Texture3D[n_unit], GL_TEXTURE_BINDING_3D);
	}
	if(b_Version(1, 3) || b_Extension("GL_ARB_texture_cube_map")) {
		c.Capability("GL_TEXTURE_CUBE_MAP", r.b_TextureCubeMap[n_unit], GL_TEXTURE_CUBE_MAP);
		c.Integer("GL_TEXTURE_BINDING_CUBE_MAP", format_Name, r.n_TextureCubeMap[n_unit], GL_TEXTURE_BINDING_CUBE_MAP);
	}
	static const char *const p_s_texgen[4] = {"GL_TEXTURE_GEN_S", "GL_TEXTURE_GEN_T", "GL_TEXTURE_GEN_R",
		"GL_TEXTURE_GEN_Q"};
	// The enumerants for S, T, R and Q are consecutive, so i selects the same coordinate in the
	// name, in the record and in the query.
	for(int i = 0; i < 4; ++ i)
		c.Capability(p_s_texgen[i], r.b_TexGen[n_unit][i], GL_TEXTURE_GEN_S + GLenum(i));
	// Later values belong to no unit and must not carry this one in their names.
	c.SetUnit(-1);
}

/**
 * The active unit first, as it is; then every other unit the record covers,
 * selected directly, and the active one selected again when another was.
 */
void CompareEveryUnit(CComparison &c, const CGLStateShadow &r)
{
	// Both the version and the loaded pointer are required, because glActiveTexture is called
	// below to change units. Without them unit 0 is taken as the active one.
	const bool b_multitexture = b_Version(1, 3) && glep::glActiveTexture;
	int n_active = 0;
	if(b_multitexture) {
		GLint n_value = GL_TEXTURE0;
		glGetIntegerv(GL_ACTIVE_TEXTURE, &n_value);
		// Turns the enumerant into a table index: GL_TEXTURE2 gives 2. If the query wrote nothing,
		// the initial GL_TEXTURE0 gives 0.
		n_active = n_value - GLint(GL_TEXTURE0);
	}
	c.Values("GL_ACTIVE_TEXTURE unit", format_Integer, &r.n_ActiveTextureUnit, &n_active, 1);
	// The active unit can lie beyond the units the record covers; its tables have no entry for it
	// then, so only the unit number above is compared.
	if(n_active >= 0 && n_active < r.n_TextureUnitNum)
		CompareUnit(c, r, n_active);
	if(!b_multitexture)
		return; // only the one unit can be asked
	bool b_selected = false;
	for(int i = 0; i < r.n_TextureUnitNum; ++ i) {
		if(i == n_active)
			continue;
		// Goes around the guard, so the record's n_ActiveTextureUnit keeps its value and agrees
		// with OpenGL again only after the restore below.
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(i));
		b_selected = true;
		CompareUnit(c, r, i);
	}
	// With 4 units recorded and unit 0 active, units 1, 2 and 3 are selected and then 0 again.
	// With unit 9 active, all four are selected and 9 is restored, even though the record has no
	// entry for it. A record of just the active unit selects nothing.
	if(b_selected)
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(n_active));
}

// r is the record under test and f the fresh capture. Each field is compared whole, so a mismatch
// in one face or component prints all elements of both sides. The format must fit the field's
// element type, as the element count is derived from it.
void CompareUntouchedFixedFunction(CComparison &c, const CGLStateShadow &r, const CGLStateShadow &f)
{
	c.Same("GL_DEPTH_CLEAR_VALUE", format_Double, r.f_ClearDepth, f.f_ClearDepth);
	c.Same("GL_STENCIL_CLEAR_VALUE", format_Integer, r.n_ClearStencil, f.n_ClearStencil);
	c.Same("GL_BLEND_COLOR", format_Float, r.f_BlendColor, f.f_BlendColor);
	c.Same("GL_FRONT_FACE", format_Enum, r.n_FrontFace, f.n_FrontFace);
	c.Same("GL_CULL_FACE_MODE", format_Enum, r.n_CullFaceMode, f.n_CullFaceMode);
	c.Same("GL_ALPHA_TEST_FUNC", format_Enum, r.n_AlphaFunc, f.n_AlphaFunc);
	c.Same("GL_ALPHA_TEST_REF", format_Float, r.f_AlphaRef, f.f_AlphaRef);
	c.Same("GL_DEPTH_FUNC", format_Enum, r.n_DepthFunc, f.n_DepthFunc);
	c.Same("GL_STENCIL_TEST", format_Capability, r.b_StencilTest, f.b_StencilTest);
	c.Same("GL_STENCIL_FUNC (back, front)", format_Enum, r.n_StencilFunc, f.n_StencilFunc);
	c.Same("GL_STENCIL_REF (back, front)", format_Integer, r.n_StencilRef, f.n_StencilRef);
	c.Same("GL_STENCIL_VALUE_MASK (back, front)", format_Name, r.n_StencilValueMask, f.n_StencilValueMask);
	c.Same("GL_STENCIL_FAIL (back, front)", format_Enum, r.n_StencilFail, f.n_StencilFail);
	c.Same("GL_STENCIL_PASS_DEPTH_FAIL (back, front)", format_Enum, r.n_StencilDepthFail, f.n_StencilDepthFail);
	c.Same("GL_STENCIL_PASS_DEPTH_PASS (back, front)", format_Enum, r.n_StencilDepthPass, f.n_StencilDepthPass);
	c.Same("separate stencil support", format_Boolean, r.b_SeparateStencil, f.b_SeparateStencil);
	c.Same("GL_STENCIL_WRITEMASK (back, front)", format_Name, r.n_StencilWriteMask, f.n_StencilWriteMask);
	c.Same("GL_COLOR_WRITEMASK", format_Boolean, r.b_ColorMask, f.b_ColorMask);
	c.Same("GL_LIGHT_MODEL_AMBIENT", format_Float, r.f_LightModelAmbient, f.f_LightModelAmbient);
	c.Same("GL_LIGHT_MODEL_LOCAL_VIEWER", format_Boolean, r.b_LightModelLocalViewer, f.b_LightModelLocalViewer);
	c.Same("GL_LIGHT_MODEL_TWO_SIDE", format_Boolean, r.b_LightModelTwoSide, f.b_LightModelTwoSide);
	c.Same("GL_LIGHT_MODEL_COLOR_CONTROL", format_Enum, r.n_LightModelColorControl, f.n_LightModelColorControl);
	c.Same("GL_AMBIENT material (back, front)", format_Float, r.f_MaterialAmbient, f.f_MaterialAmbient);
	c.Same("GL_DIFFUSE material (back, front)", format_Float, r.f_MaterialDiffuse, f.f_MaterialDiffuse);
	c.Same("GL_SPECULAR material (back, front)", format_Float, r.f_MaterialSpecular, f.f_MaterialSpecular);
	c.Same("GL_EMISSION material (back, front)", format_Float, r.f_MaterialEmission, f.f_MaterialEmission);
	c.Same("GL_SHININESS material (back, front)", format_Float, r.f_MaterialShininess, f.f_MaterialShininess);
	c.Same("GL_FOG_MODE", format_Enum, r.n_FogMode, f.n_FogMode);
	c.Same("GL_FOG_COLOR", format_Float, r.f_FogColor, f.f_FogColor);
	c.Same("GL_FOG_DENSITY", format_Float, r.f_FogDensity, f.f_FogDensity);
	c.Same("GL_FOG_START", format_Float, r.f_FogStart, f.f_FogStart);
	c.Same("GL_FOG_END", format_Float, r.f_FogEnd, f.f_FogEnd);
	c.Same("GL_SHADE_MODEL", format_Enum, r.n_ShadeModel, f.n_ShadeModel);
	c.Same("GL_POLYGON_MODE", format_Enum, r.n_PolygonMode, f.n_PolygonMode);
	c.Same("GL_POINT_SIZE", format_Float, r.f_PointSize, f.f_PointSize);
}

void CompareUntouchedTables(CComparison &c, const CGLStateShadow &r, const CGLStateShadow &f)
{
	c.Same("GL_MAX_TEXTURE_UNITS (within the tables)", format_Integer, r.n_TextureUnitNum, f.n_TextureUnitNum);
	c.Same("GL_MAX_LIGHTS (within the tables)", format_Integer, r.n_LightNum, f.n_LightNum);
	// Bounded by both counts, so no entry is read that one of the captures does not cover. With 8
	// lights recorded and 6 captured afresh, the count above differs and only lights 0 to 5 are
	// compared.
	for(int i = 0; i < r.n_LightNum && i < f.n_LightNum; ++ i)
		c.Same("parameters of GL_LIGHT", format_Float, r.t_Light[i], f.t_Light[i], i);
	for(int i = 0; i < r.n_TextureUnitNum && i < f.n_TextureUnitNum; ++ i) {
		// Only labels the names; both sides are already in memory, so no unit is selected in
		// OpenGL here.
		c.SetUnit(i);
		c.Same("GL_TEXTURE_GEN_MODE (s, t, r, q)", format_Enum, r.n_TexGenMode[i], f.n_TexGenMode[i]);
		c.Same("GL_OBJECT_PLANE (s, t, r, q)", format_Float, r.f_TexGenObjectPlane[i], f.f_TexGenObjectPlane[i]);
	}
	c.SetUnit(-1);
	c.Same("GL_MAX_CLIP_PLANES (within the tables)", format_Integer, r.n_ClipPlaneNum, f.n_ClipPlaneNum);
}

// The support flags decide which guard operations act at all, so a mismatch means the record's
// decisions no longer fit the current context. The buffer bindings are compared here too, as the
// guard has no operation that changes them.
void CompareUntouchedSupport(CComparison &c, const CGLStateShadow &r, const CGLStateShadow &f)
{
	c.Same("polygon offset support", format_Boolean, r.b_PolygonOffsetSupported, f.b_PolygonOffsetSupported);
	c.Same("vertex program support", format_Boolean, r.b_VertexProgramSupported, f.b_VertexProgramSupported);
	c.Same("fragment program support", format_Boolean, r.b_FragmentProgramSupported, f.b_FragmentProgramSupported);
	c.Same("shader object support", format_Boolean, r.b_ShaderObjectsSupported, f.b_ShaderObjectsSupported);
	c.Same("OpenGL 2.0 GLSL support", format_Boolean, r.b_GLSLSupported, f.b_GLSLSupported);
	c.Same("vertex buffer object support", format_Boolean, r.b_VertexBufferObjectSupported,
		f.b_VertexBufferObjectSupported);
	c.Same("pixel buffer object support", format_Boolean, r.b_PixelBufferObjectSupported,
		f.b_PixelBufferObjectSupported);
	c.Same("GL_ARRAY_BUFFER_BINDING", format_Name, r.n_ArrayBuffer, f.n_ArrayBuffer);
	c.Same("GL_ELEMENT_ARRAY_BUFFER_BINDING", format_Name, r.n_ElementArrayBuffer, f.n_ElementArrayBuffer);
	c.Same("GL_PIXEL_PACK_BUFFER_BINDING", format_Name, r.n_PixelPackBuffer, f.n_PixelPackBuffer);
	c.Same("GL_PIXEL_UNPACK_BUFFER_BINDING", format_Name, r.n_PixelUnpackBuffer, f.n_PixelUnpackBuffer);
}

} // namespace

// The order of the steps decides which difference is described: a wrong blend factor is reported
// before a wrong texture binding, and later mismatches are only counted. The queries of single
// values come first, the comparison with a fresh capture last.
TStateComparison t_CompareRecordWithOpenGL(const CGLStateShadow &r_record)
{
	TStateComparison t_result;
	// Writes straight into t_result, which is complete once the last comparison has returned.
	CComparison c(t_result);
	CompareBlending(c, r_record);
	CompareCapabilities(c, r_record);
	ComparePrograms(c, r_record);
	CompareValues(c, r_record);
	CompareEveryUnit(c, r_record);
	CGLStateShadow t_fresh = CGLStateShadow(); // value-initialised, as the guard's own record
	// Runs after CompareEveryUnit has selected the original unit again, so the capture starts from
	// the same active unit as the caller left.
	t_fresh.CaptureWithoutLoading(); // stores nothing outside itself
	CompareUntouchedFixedFunction(c, r_record, t_fresh);
	CompareUntouchedTables(c, r_record, t_fresh);
	CompareUntouchedSupport(c, r_record, t_fresh);
	return t_result;
}
