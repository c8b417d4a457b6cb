// The state capture: fills the shared record from the current context.
#include "gl/state/StateShadow.h"

#include "gl/extensions/ExtensionHandler.h"
#include "gl/state/StateQuery.h"

namespace {

/** Entries of the per-unit, per-light and per-plane tables. */
const int n_table_size = 32;

/**
 * A count of table entries as OpenGL reports it, kept inside the tables: a
 * context may offer more than 32 units, lights or planes, and the capture
 * and the notifications must not run past the tables.
 */
int n_TableCount(GLenum n_pname)
{
	const GLint n_count = n_GetInteger(n_pname);
	// A negative answer becomes 0, so a loop bounded by the count does not run at all. A count of
	// 8 stays 8, and 48 becomes 32.
	if(n_count < 0)
		return 0;
	return (n_count > n_table_size)? n_table_size : n_count;
}

bool b_Version(int n_major, int n_minor)
{
	return CGLExtensionHandler::b_SupportedVersion(n_major, n_minor);
}

bool b_Extension(const char *p_s_name)
{
	return CGLExtensionHandler::b_SupportedExtension(p_s_name);
}

/**
 * Enable flag and bound name of one assembly program target; false and 0
 * when the target is not supported. Both targets' groups share
 * glGetProgramivARB, and the later loader may have cleared it.
 */
void CaptureProgramTarget(bool b_supported, GLenum n_target, bool &r_b_enabled, GLuint &r_n_program)
{
	// The supported flag alone is not enough, because calling a cleared entry point would crash.
	// When the pointer is null the target is recorded as disabled and unbound, while its supported
	// flag in the record keeps its value.
	if(b_supported && glep::glGetProgramivARB) {
		r_b_enabled = b_IsEnabled(n_target);
		// Starts at 0 because a query that fails writes nothing; the target then reads as having
		// no program bound.
		GLint n_name = 0;
		glep::glGetProgramivARB(n_target, GL_PROGRAM_BINDING_ARB, &n_name);
		r_n_program = GLuint(n_name);
	} else {
		r_b_enabled = false;
		r_n_program = 0;
	}
}

/**
 * A group's loader (b_load) or the same question without storing: the
 * number of the group's names that do not resolve.
 */
int n_Group(bool b_load, int (*p_loader)())
{
	// Both paths count missing names, so 0 means a complete group and the callers negate the
	// result. Inside a condition the call may therefore also load the group, which makes the order
	// of the tests around it matter.
	return (b_load)? p_loader() : CGLExtensionHandler::n_MissingFuncPointers(p_loader);
}

} // namespace

void CGLStateShadow::Capture()
{
	Capture(true);
}

void CGLStateShadow::CaptureWithoutLoading()
{
	Capture(false);
}

// Shared body of both public captures. b_load only reaches n_Group, so the two variants ask OpenGL
// the same questions wherever the groups resolve alike. The one piece of OpenGL state that the
// code here changes is the active texture unit, which is put back after each of the two loops over
// units.
void CGLStateShadow::Capture(bool b_load)
{
	// current colour and blending
	glGetFloatv(GL_CURRENT_COLOR, f_Color);
	b_Blend = b_IsEnabled(GL_BLEND);
	n_BlendSrc = GLenum(n_GetInteger(GL_BLEND_SRC));
	n_BlendDst = GLenum(n_GetInteger(GL_BLEND_DST));

	// The version is tested first, so that this condition does not load the group on an older
	// context. If names are missing, the capture falls through to the older interfaces: a 1.4
	// context without the two extensions gets here through b_Version(1, 2), and its single
	// equation goes into both fields.
	if(b_Version(2, 0) && !n_Group(b_load, &CGLExtensionHandler::n_GetGL20FuncPointers)) {
		n_BlendEquation = GLenum(n_GetInteger(GL_BLEND_EQUATION));
		n_BlendEquationAlpha = GLenum(n_GetInteger(GL_BLEND_EQUATION_ALPHA));
	} else if(((b_Extension("GL_EXT_blend_minmax") || b_Extension("GL_EXT_blend_subtract")) &&
	   !n_Group(b_load, &CGLExtensionHandler::n_GetEXTBlendMinmaxFuncPointers)) ||
	   (b_Version(1, 2) && !n_Group(b_load, &CGLExtensionHandler::n_GetGL12FuncPointers))) {
		// one equation for colour and alpha before OpenGL 2.0
		n_BlendEquation = GLenum(n_GetInteger(GL_BLEND_EQUATION));
		n_BlendEquationAlpha = n_BlendEquation;
	} else {
		// GLenum is unsigned, so the marker is stored as the largest value of the type. Compare
		// with GLenum(-1); a test for less than 0 would never be true.
		n_BlendEquation = GLenum(-1);
		n_BlendEquationAlpha = GLenum(-1);
	}

	// Separate alpha factors need OpenGL 1.4. Without them the alpha fields get the unknown marker
	// and not a copy of n_BlendSrc and n_BlendDst, unlike the equation above, which is copied.
	if(b_Version(1, 4) && !n_Group(b_load, &CGLExtensionHandler::n_GetGL14FuncPointers)) {
		n_BlendSrcAlpha = GLenum(n_GetInteger(GL_BLEND_SRC_ALPHA));
		n_BlendDstAlpha = GLenum(n_GetInteger(GL_BLEND_DST_ALPHA));
	} else {
		n_BlendSrcAlpha = GLenum(-1);
		n_BlendDstAlpha = GLenum(-1);
	}

	if(b_Extension("GL_ARB_imaging"))
		glGetFloatv(GL_BLEND_COLOR, f_BlendColor);

	// faces
	n_FrontFace = GLenum(n_GetInteger(GL_FRONT_FACE));
	b_CullFace = b_IsEnabled(GL_CULL_FACE);
	n_CullFaceMode = GLenum(n_GetInteger(GL_CULL_FACE_MODE));

	// write masks
	{
		// glGetBooleanv writes GLboolean, which need not be the same type as bool, so the answers
		// pass through locals and are converted one by one.
		GLboolean b_depth_mask = GL_FALSE;
		glGetBooleanv(GL_DEPTH_WRITEMASK, &b_depth_mask);
		b_DepthMask = b_depth_mask == GL_TRUE;
		GLboolean p_color_mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
		glGetBooleanv(GL_COLOR_WRITEMASK, p_color_mask);
		for(int i = 0; i < 4; ++ i)
			b_ColorMask[i] = p_color_mask[i] == GL_TRUE;
		// The query without BACK in its name answers for the front face, hence index 1. Entry 0
		// has to wait until b_SeparateStencil is known further down.
		n_StencilWriteMask[1] = GLuint(n_GetInteger(GL_STENCIL_WRITEMASK));
	}

	// clear values
	glGetFloatv(GL_COLOR_CLEAR_VALUE, f_ClearColor);
	glGetDoublev(GL_DEPTH_CLEAR_VALUE, &f_ClearDepth);
	n_ClearStencil = n_GetInteger(GL_STENCIL_CLEAR_VALUE);

	// alpha and depth test
	b_AlphaTest = b_IsEnabled(GL_ALPHA_TEST);
	n_AlphaFunc = GLenum(n_GetInteger(GL_ALPHA_TEST_FUNC));
	f_AlphaRef = f_GetFloat(GL_ALPHA_TEST_REF);
	b_DepthTest = b_IsEnabled(GL_DEPTH_TEST);
	n_DepthFunc = GLenum(n_GetInteger(GL_DEPTH_FUNC));

	// stencil; the group is loaded so that the three separate-stencil
	// entry points can be tested for presence (they are never called;
	// without loading, the variables as they stand)
	n_Group(b_load, &CGLExtensionHandler::n_GetGL20FuncPointers);
	// The version is tested as well as the pointers, since some platforms return a non-null
	// address even for functions the context does not support. The count from n_Group is ignored
	// on purpose here: other missing names of the group do not matter for stencil.
	b_SeparateStencil = b_Version(2, 0) && glep::glStencilFuncSeparate &&
		glep::glStencilOpSeparate && glep::glStencilMaskSeparate;
	b_StencilTest = b_IsEnabled(GL_STENCIL_TEST);
	n_StencilFunc[1] = GLenum(n_GetInteger(GL_STENCIL_FUNC));
	n_StencilRef[1] = n_GetInteger(GL_STENCIL_REF);
	n_StencilValueMask[1] = GLuint(n_GetInteger(GL_STENCIL_VALUE_MASK));
	n_StencilFail[1] = GLenum(n_GetInteger(GL_STENCIL_FAIL));
	n_StencilDepthFail[1] = GLenum(n_GetInteger(GL_STENCIL_PASS_DEPTH_FAIL));
	n_StencilDepthPass[1] = GLenum(n_GetInteger(GL_STENCIL_PASS_DEPTH_PASS));
	if(b_SeparateStencil) {
		n_StencilFunc[0] = GLenum(n_GetInteger(GL_STENCIL_BACK_FUNC));
		n_StencilRef[0] = n_GetInteger(GL_STENCIL_BACK_REF);
		n_StencilValueMask[0] = GLuint(n_GetInteger(GL_STENCIL_BACK_VALUE_MASK));
		n_StencilFail[0] = GLenum(n_GetInteger(GL_STENCIL_BACK_FAIL));
		n_StencilDepthFail[0] = GLenum(n_GetInteger(GL_STENCIL_BACK_PASS_DEPTH_FAIL));
		n_StencilDepthPass[0] = GLenum(n_GetInteger(GL_STENCIL_BACK_PASS_DEPTH_PASS));
		n_StencilWriteMask[0] = GLuint(n_GetInteger(GL_STENCIL_BACK_WRITEMASK));
	} else {
		// With one stencil state for both faces, the back entries repeat the front ones, so code
		// that reads index 0 gets the values in force. This must come after all the front entries
		// are filled, including the write mask read earlier.
		n_StencilFunc[0] = n_StencilFunc[1];
		n_StencilRef[0] = n_StencilRef[1];
		n_StencilValueMask[0] = n_StencilValueMask[1];
		n_StencilFail[0] = n_StencilFail[1];
		n_StencilDepthFail[0] = n_StencilDepthFail[1];
		n_StencilDepthPass[0] = n_StencilDepthPass[1];
		n_StencilWriteMask[0] = n_StencilWriteMask[1];
	}

	// texture units
	// the variable tested too: without loading, it may not be there
	const bool b_multitexture = b_Version(1, 3) &&
		!n_Group(b_load, &CGLExtensionHandler::n_GetGL13FuncPointers) && glep::glActiveTexture;
	// Decides for the rest of the capture whether units are switched at all; both loops over units
	// and both restores depend on it.
	if(b_multitexture) {
		n_TextureUnitNum = n_TableCount(GL_MAX_TEXTURE_UNITS);
		// OpenGL answers with an enumerant, so GL_TEXTURE3 becomes index 3. It must be read before
		// the loop below selects other units. The index is not limited to the table size, because
		// the restore needs the true unit.
		n_ActiveTextureUnit = n_GetInteger(GL_ACTIVE_TEXTURE) - GLint(GL_TEXTURE0);
	} else {
		// Without multitexture there is exactly one unit, so the loops run once, for index 0, and
		// never call glActiveTexture.
		n_ActiveTextureUnit = 0;
		n_TextureUnitNum = 1;
	}
	// Enable flags and bindings are answered for the active unit, so each unit has to be selected
	// before it is read.
	for(int i = 0; i < n_TextureUnitNum; ++ i) {
		if(b_multitexture)
			glep::glActiveTexture(GL_TEXTURE0 + GLenum(i));
		b_Texture1D[i] = b_IsEnabled(GL_TEXTURE_1D);
		b_Texture2D[i] = b_IsEnabled(GL_TEXTURE_2D);
		n_Texture1D[i] = GLuint(n_GetInteger(GL_TEXTURE_BINDING_1D));
		n_Texture2D[i] = GLuint(n_GetInteger(GL_TEXTURE_BINDING_2D));
		// Asking about a target the context does not know would raise an OpenGL error that stays
		// pending for later code, so such a target is recorded as disabled and unbound without a
		// query.
		if(b_Version(1, 2) || b_Extension("GL_EXT_texture3D")) {
			b_Texture3D[i] = b_IsEnabled(GL_TEXTURE_3D);
			n_Texture3D[i] = GLuint(n_GetInteger(GL_TEXTURE_BINDING_3D));
		} else {
			b_Texture3D[i] = false;
			n_Texture3D[i] = 0;
		}
		if(b_Version(1, 3) || b_Extension("GL_ARB_texture_cube_map")) {
			b_TextureCubeMap[i] = b_IsEnabled(GL_TEXTURE_CUBE_MAP);
			n_TextureCubeMap[i] = GLuint(n_GetInteger(GL_TEXTURE_BINDING_CUBE_MAP));
		} else {
			b_TextureCubeMap[i] = false;
			n_TextureCubeMap[i] = 0;
		}
	}
	// The loop leaves its last unit selected, unit 7 of 8 for example, so the unit read at the
	// start is selected again.
	if(b_multitexture)
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(n_ActiveTextureUnit));

	// lighting
	b_Lighting = b_IsEnabled(GL_LIGHTING);
	n_LightNum = n_TableCount(GL_MAX_LIGHTS);
	for(int i = 0; i < n_LightNum; ++ i) {
		// OpenGL defines the light names as consecutive values, so light i is GL_LIGHT0 + i. The
		// clip planes below rely on the same rule.
		const GLenum n_light = GL_LIGHT0 + GLenum(i);
		b_Light[i] = b_IsEnabled(n_light);
		TLightState &r_light = t_Light[i];
		glGetLightfv(n_light, GL_AMBIENT, r_light.f_Ambient);
		glGetLightfv(n_light, GL_DIFFUSE, r_light.f_Diffuse);
		glGetLightfv(n_light, GL_SPECULAR, r_light.f_Specular);
		glGetLightfv(n_light, GL_SPOT_EXPONENT, &r_light.f_SpotExponent);
		glGetLightfv(n_light, GL_SPOT_CUTOFF, &r_light.f_SpotCutoff);
		glGetLightfv(n_light, GL_CONSTANT_ATTENUATION, &r_light.f_ConstantAttenuation);
		glGetLightfv(n_light, GL_LINEAR_ATTENUATION, &r_light.f_LinearAttenuation);
		glGetLightfv(n_light, GL_QUADRATIC_ATTENUATION, &r_light.f_QuadraticAttenuation);
	}
	glGetFloatv(GL_LIGHT_MODEL_AMBIENT, f_LightModelAmbient);
	{
		GLboolean b_value = GL_FALSE;
		glGetBooleanv(GL_LIGHT_MODEL_LOCAL_VIEWER, &b_value);
		b_LightModelLocalViewer = b_value;
		// Reset so that a failed second query reads as false and does not repeat the answer of the
		// first.
		b_value = GL_FALSE;
		glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &b_value);
		b_LightModelTwoSide = b_value;
	}
	// Without separate specular colour OpenGL has just the single-colour behaviour, so the
	// constant describes the context correctly and no unknown marker is needed.
	if(b_Extension("GL_EXT_separate_specular_color") || b_Version(1, 2))
		n_LightModelColorControl = GLenum(n_GetInteger(GL_LIGHT_MODEL_COLOR_CONTROL));
	else
		n_LightModelColorControl = GL_SINGLE_COLOR;

	// materials, back face first
	const GLenum p_face[2] = {GL_BACK, GL_FRONT};
	// The order of p_face follows the record's index rule, 0 for back and 1 for front, because i
	// indexes both. Two rounds are needed since glGetMaterialfv does not accept GL_FRONT_AND_BACK.
	for(int i = 0; i < 2; ++ i) {
		glGetMaterialfv(p_face[i], GL_AMBIENT, f_MaterialAmbient[i]);
		glGetMaterialfv(p_face[i], GL_DIFFUSE, f_MaterialDiffuse[i]);
		glGetMaterialfv(p_face[i], GL_SPECULAR, f_MaterialSpecular[i]);
		glGetMaterialfv(p_face[i], GL_EMISSION, f_MaterialEmission[i]);
		glGetMaterialfv(p_face[i], GL_SHININESS, &f_MaterialShininess[i]);
	}

	// fog
	b_Fog = b_IsEnabled(GL_FOG);
	n_FogMode = GLenum(n_GetInteger(GL_FOG_MODE));
	glGetFloatv(GL_FOG_COLOR, f_FogColor);
	f_FogStart = f_GetFloat(GL_FOG_START);
	f_FogDensity = f_GetFloat(GL_FOG_DENSITY);
	f_FogEnd = f_GetFloat(GL_FOG_END);

	// rasterisation
	n_ShadeModel = GLenum(n_GetInteger(GL_SHADE_MODEL));
	{
		GLint p_mode[2] = {0, 0};
		glGetIntegerv(GL_POLYGON_MODE, p_mode);
		n_PolygonMode[0] = GLenum(p_mode[0]);
		n_PolygonMode[1] = GLenum(p_mode[1]);
	}
	f_LineWidth = f_GetFloat(GL_LINE_WIDTH);
	f_PointSize = f_GetFloat(GL_POINT_SIZE);

	// texture coordinate generation, per unit
	for(int i = 0; i < n_TextureUnitNum; ++ i) {
		// Coordinate generation belongs to the unit too, and the earlier loop has already restored
		// the active one, so the units are selected once more.
		if(b_multitexture)
			glep::glActiveTexture(GL_TEXTURE0 + GLenum(i));
		for(int c = 0; c < 4; ++ c) {
			// The four coordinates have consecutive enumerants in both families: c = 2 gives
			// GL_TEXTURE_GEN_R for the flag and GL_R for the mode and plane.
			b_TexGen[i][c] = b_IsEnabled(GL_TEXTURE_GEN_S + GLenum(c));
			GLint n_mode = 0;
			glGetTexGeniv(GL_S + GLenum(c), GL_TEXTURE_GEN_MODE, &n_mode);
			n_TexGenMode[i][c] = GLenum(n_mode);
			glGetTexGenfv(GL_S + GLenum(c), GL_OBJECT_PLANE, f_TexGenObjectPlane[i][c]);
		}
	}
	if(b_multitexture)
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(n_ActiveTextureUnit));

	// user clip planes
	n_ClipPlaneNum = n_TableCount(GL_MAX_CLIP_PLANES);
	for(int i = 0; i < n_ClipPlaneNum; ++ i)
		b_ClipPlane[i] = b_IsEnabled(GL_CLIP_PLANE0 + GLenum(i));

	// polygon offset; factor and units are not queried
	b_PolygonOffsetSupported = b_Version(1, 1);
	// The support flag is stored beside the values so that an unsupported offset can be told from
	// one that is merely disabled.
	if(b_PolygonOffsetSupported) {
		b_PolygonOffsetFill = b_IsEnabled(GL_POLYGON_OFFSET_FILL);
		b_PolygonOffsetLine = b_IsEnabled(GL_POLYGON_OFFSET_LINE);
		b_PolygonOffsetPoint = b_IsEnabled(GL_POLYGON_OFFSET_POINT);
		f_PolygonOffsetFactor = 0;
		f_PolygonOffsetUnits = 0;
	} else {
		b_PolygonOffsetFill = false;
		b_PolygonOffsetLine = false;
		b_PolygonOffsetPoint = false;
	}

	// assembly programs
	b_FragmentProgramSupported = b_Extension("GL_ARB_fragment_program") &&
		!n_Group(b_load, &CGLExtensionHandler::n_GetARBFragmentProgramFuncPointers);
	b_VertexProgramSupported = b_Extension("GL_ARB_vertex_program") &&
		!n_Group(b_load, &CGLExtensionHandler::n_GetARBVertexProgramFuncPointers);
	// Both groups are looked up before either target is read. The two captures thus see the same
	// final glGetProgramivARB, whichever loader wrote it last.
	CaptureProgramTarget(b_VertexProgramSupported, GL_VERTEX_PROGRAM_ARB, b_VertexProgram, n_VertexProgram);
	CaptureProgramTarget(b_FragmentProgramSupported, GL_FRAGMENT_PROGRAM_ARB, b_FragmentProgram,
		n_FragmentProgram);

	// GLSL, through either interface
	b_ShaderObjectsSupported = (b_Extension("GL_ARB_fragment_shader") ||
		(b_Extension("GL_ARB_vertex_shader") &&
		!n_Group(b_load, &CGLExtensionHandler::n_GetARBVertexShaderFuncPointers))) &&
		b_Extension("GL_ARB_shader_objects") && b_Extension("GL_ARB_shading_language_100") &&
		!n_Group(b_load, &CGLExtensionHandler::n_GetARBShaderObjectsFuncPointers);
	b_GLSLSupported = b_Version(2, 0) &&
		(b_Extension("GL_ARB_fragment_shader") || b_Extension("GL_ARB_vertex_shader")) &&
		b_Extension("GL_ARB_shading_language_100") && !n_Group(b_load, &CGLExtensionHandler::n_GetGL20FuncPointers);
	// Both interfaces may be supported at once; the OpenGL 2.0 query then wins. n_Program holds a
	// program name in the first case and an ARB object handle in the second, so b_GLSLSupported
	// tells which kind it is.
	if(b_GLSLSupported)
		n_Program = GLuint(n_GetInteger(GL_CURRENT_PROGRAM));
	else if(b_ShaderObjectsSupported && glep::glGetHandleARB)
		n_Program = GLuint(glep::glGetHandleARB(GL_PROGRAM_OBJECT_ARB));
	else
		n_Program = 0;

	// buffer objects
	b_VertexBufferObjectSupported = b_Extension("GL_ARB_vertex_buffer_object") &&
		!n_Group(b_load, &CGLExtensionHandler::n_GetARBVertexBufferObjectFuncPointers);
	// The pixel buffer extension adds only new binding points and works through the entry points
	// of the vertex buffer one, so it counts as supported only together with it.
	b_PixelBufferObjectSupported = b_VertexBufferObjectSupported &&
		b_Extension("GL_ARB_pixel_buffer_object");
	if(b_VertexBufferObjectSupported) {
		n_ArrayBuffer = GLuint(n_GetInteger(GL_ARRAY_BUFFER_BINDING));
		n_ElementArrayBuffer = GLuint(n_GetInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING));
	} else {
		n_ArrayBuffer = 0;
		n_ElementArrayBuffer = 0;
	}
	// The two pixel bindings are valid queries only with this support; otherwise 0 is stored,
	// which means that no buffer is bound.
	if(b_PixelBufferObjectSupported) {
		n_PixelPackBuffer = GLuint(n_GetInteger(GL_PIXEL_PACK_BUFFER_BINDING));
		n_PixelUnpackBuffer = GLuint(n_GetInteger(GL_PIXEL_UNPACK_BUFFER_BINDING));
	} else {
		n_PixelPackBuffer = 0;
		n_PixelUnpackBuffer = 0;
	}
}
