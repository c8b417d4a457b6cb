// The plain capture. Its queries follow CGLStateShadow::Capture line by
// line; only the support questions and the group loads are its own.
#include "microbench/PlainCapture.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/state/StateQuery.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Fills a CGLStateShadow record straight from glGet-style queries, one helper per area of state.
// Version and extension tests decide which queries are legal on the context, and nothing about
// them is cached, so the strings are read and searched anew at each question. The group loaders
// only count names the platform lookup cannot find; calls made through glep:: depend on pointers
// set elsewhere. The helpers share the record: the texture unit step stores the unit count and
// active unit that the rasterisation step later reads. Both of those steps switch the active
// texture unit and put it back. The constant caps the counts used to index the record's tables.
const int n_table_size = 32;

bool b_Version(int n_major, int n_minor)
{
	// glGetString returns null when no context is current, and that counts as unsupported, as does
	// text that does not begin with two numbers.
	const char *p_s_version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	int n_have_major, n_have_minor;
	if(!p_s_version || std::sscanf(p_s_version, "%d.%d", &n_have_major, &n_have_minor) != 2)
		return false;
	// A higher major number wins whatever the minor: "2.1" satisfies a request for 1.4 because 2 >
	// 1, while "1.3" fails it because 3 < 4.
	return n_have_major > n_major || (n_have_major == n_major && n_have_minor >= n_minor);
}

bool b_Extension(const char *p_s_name)
{
	const char *p_s_list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
	if(!p_s_list)
		return false;
	// The name must not be empty, since its length is the step by which the search advances.
	const size_t n_length = std::strlen(p_s_name);
	// a name holds no space, so a rejected occurrence cannot contain the
	// start of an accepted one
	for(const char *p_s_found = p_s_list; (p_s_found = std::strstr(p_s_found, p_s_name)); p_s_found += n_length) {
		// Both ends must be a space or an edge of the list. Searching "GL_EXT_texture3D
		// GL_EXT_texture" for GL_EXT_texture rejects the first hit, which is followed by '3', and
		// accepts the second. The test for the list start comes first so that p_s_found[-1] never
		// reads before the string.
		if((p_s_found == p_s_list || p_s_found[-1] == ' ') &&
		   (p_s_found[n_length] == ' ' || !p_s_found[n_length]))
			return true;
	}
	return false;
}

int n_Load(std::initializer_list<const char*> t_names)
{
	// Zero means that every name was found, which is why callers write !n_Get...() for a complete
	// group.
	int n_missing = 0;
	for(const char *p_s_name : t_names) {
		TGLProc p_address = p_Platform_GetProcAddress(p_s_name);
		// The address is otherwise used only for the null test; this makes the compiler treat it
		// as needed.
		benchmark::DoNotOptimize(p_address);
		n_missing += (p_address)? 0 : 1;
	}
	return n_missing;
}

// one plain loader per group, by the library's loader names: the same names
// (the lists the library's loaders expand) in the same order; the capture loads only some groups
#define KGL_NAME(type, name) #name,
// Each loader looks its whole group up again on every call, so how often and under which condition
// a loader is called is part of the work being reproduced.
#define KGL_PLAIN_LOADER(loader, group) [[maybe_unused]] int loader() { return n_Load({group(KGL_NAME)}); }
KGL_LOADERS(KGL_PLAIN_LOADER)
#undef KGL_PLAIN_LOADER
#undef KGL_NAME

int n_TableCount(GLenum n_pname)
{
	// A negative answer becomes 0 and a large one is cut to the table: 8 stays 8, 40 becomes 32.
	// Loops over the result therefore stay below index 32.
	const GLint n_count = n_GetInteger(n_pname);
	return (n_count < 0)? 0 : (n_count > n_table_size)? n_table_size : n_count;
}

void CaptureBlendAndFaces(CGLStateShadow &r)
{
	glGetFloatv(GL_CURRENT_COLOR, r.f_Color);
	r.b_Blend = b_IsEnabled(GL_BLEND);
	r.n_BlendSrc = GLenum(n_GetInteger(GL_BLEND_SRC));
	r.n_BlendDst = GLenum(n_GetInteger(GL_BLEND_DST));
	// The && order matters: the group is looked up only once the version test passes. With 2.0 the
	// colour and alpha equations are separate queries; the older path below has one equation and
	// records it for both. With neither, both fields hold GLenum(-1), which marks them as not
	// captured.
	if(b_Version(2, 0) && !n_GetGL20FuncPointers()) {
		r.n_BlendEquation = GLenum(n_GetInteger(GL_BLEND_EQUATION));
		r.n_BlendEquationAlpha = GLenum(n_GetInteger(GL_BLEND_EQUATION_ALPHA));
	} else if(((b_Extension("GL_EXT_blend_minmax") || b_Extension("GL_EXT_blend_subtract")) &&
	   !n_GetEXTBlendMinmaxFuncPointers()) || (b_Version(1, 2) && !n_GetGL12FuncPointers())) {
		r.n_BlendEquation = GLenum(n_GetInteger(GL_BLEND_EQUATION));
		r.n_BlendEquationAlpha = r.n_BlendEquation;
	} else
		r.n_BlendEquation = r.n_BlendEquationAlpha = GLenum(-1);
	// Separate alpha factors need 1.4; below that they also get the GLenum(-1) marker rather than
	// a copy of the colour factors.
	if(b_Version(1, 4) && !n_GetGL14FuncPointers()) {
		r.n_BlendSrcAlpha = GLenum(n_GetInteger(GL_BLEND_SRC_ALPHA));
		r.n_BlendDstAlpha = GLenum(n_GetInteger(GL_BLEND_DST_ALPHA));
	} else
		r.n_BlendSrcAlpha = r.n_BlendDstAlpha = GLenum(-1);
	// Without this extension the blend colour in the record is left as the caller passed it.
	if(b_Extension("GL_ARB_imaging"))
		glGetFloatv(GL_BLEND_COLOR, r.f_BlendColor);

	r.n_FrontFace = GLenum(n_GetInteger(GL_FRONT_FACE));
	r.b_CullFace = b_IsEnabled(GL_CULL_FACE);
	r.n_CullFaceMode = GLenum(n_GetInteger(GL_CULL_FACE_MODE));
}

void CaptureMasksAndTests(CGLStateShadow &r)
{
	GLboolean b_depth_mask = GL_FALSE;
	glGetBooleanv(GL_DEPTH_WRITEMASK, &b_depth_mask);
	r.b_DepthMask = b_depth_mask == GL_TRUE;
	// The queries write GLboolean, so they go through locals and are converted; the initial
	// GL_FALSE remains if a query writes nothing.
	GLboolean p_color_mask[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
	glGetBooleanv(GL_COLOR_WRITEMASK, p_color_mask);
	for(int i = 0; i < 4; ++ i)
		r.b_ColorMask[i] = p_color_mask[i] == GL_TRUE;
	// Index 1 is the front face, as in the stencil entries below.
	r.n_StencilWriteMask[1] = GLuint(n_GetInteger(GL_STENCIL_WRITEMASK));

	glGetFloatv(GL_COLOR_CLEAR_VALUE, r.f_ClearColor);
	glGetDoublev(GL_DEPTH_CLEAR_VALUE, &r.f_ClearDepth);
	r.n_ClearStencil = n_GetInteger(GL_STENCIL_CLEAR_VALUE);

	r.b_AlphaTest = b_IsEnabled(GL_ALPHA_TEST);
	r.n_AlphaFunc = GLenum(n_GetInteger(GL_ALPHA_TEST_FUNC));
	r.f_AlphaRef = f_GetFloat(GL_ALPHA_TEST_REF);
	r.b_DepthTest = b_IsEnabled(GL_DEPTH_TEST);
	r.n_DepthFunc = GLenum(n_GetInteger(GL_DEPTH_FUNC));

	// The result is dropped on purpose of the flow: support is decided next from the version and
	// the three pointers actually needed, not from the whole group being complete.
	n_GetGL20FuncPointers();
	r.b_SeparateStencil = b_Version(2, 0) && glep::glStencilFuncSeparate &&
		glep::glStencilOpSeparate && glep::glStencilMaskSeparate;
	r.b_StencilTest = b_IsEnabled(GL_STENCIL_TEST);
	const int f = 1, b = 0; // front and back entries
	r.n_StencilFunc[f] = GLenum(n_GetInteger(GL_STENCIL_FUNC));
	r.n_StencilRef[f] = n_GetInteger(GL_STENCIL_REF);
	r.n_StencilValueMask[f] = GLuint(n_GetInteger(GL_STENCIL_VALUE_MASK));
	r.n_StencilFail[f] = GLenum(n_GetInteger(GL_STENCIL_FAIL));
	r.n_StencilDepthFail[f] = GLenum(n_GetInteger(GL_STENCIL_PASS_DEPTH_FAIL));
	r.n_StencilDepthPass[f] = GLenum(n_GetInteger(GL_STENCIL_PASS_DEPTH_PASS));
	// The GL_STENCIL_BACK_* queries are made only with separate stencil support. Otherwise one
	// stencil state governs both faces, so the front values are copied and both entries stay
	// filled.
	if(r.b_SeparateStencil) {
		r.n_StencilFunc[b] = GLenum(n_GetInteger(GL_STENCIL_BACK_FUNC));
		r.n_StencilRef[b] = n_GetInteger(GL_STENCIL_BACK_REF);
		r.n_StencilValueMask[b] = GLuint(n_GetInteger(GL_STENCIL_BACK_VALUE_MASK));
		r.n_StencilFail[b] = GLenum(n_GetInteger(GL_STENCIL_BACK_FAIL));
		r.n_StencilDepthFail[b] = GLenum(n_GetInteger(GL_STENCIL_BACK_PASS_DEPTH_FAIL));
		r.n_StencilDepthPass[b] = GLenum(n_GetInteger(GL_STENCIL_BACK_PASS_DEPTH_PASS));
		r.n_StencilWriteMask[b] = GLuint(n_GetInteger(GL_STENCIL_BACK_WRITEMASK));
	} else {
		r.n_StencilFunc[b] = r.n_StencilFunc[f];
		r.n_StencilRef[b] = r.n_StencilRef[f];
		r.n_StencilValueMask[b] = r.n_StencilValueMask[f];
		r.n_StencilFail[b] = r.n_StencilFail[f];
		r.n_StencilDepthFail[b] = r.n_StencilDepthFail[f];
		r.n_StencilDepthPass[b] = r.n_StencilDepthPass[f];
		r.n_StencilWriteMask[b] = r.n_StencilWriteMask[f];
	}
}

/** Returns whether the units are switched (multitexture). */
bool b_CaptureTextureUnits(CGLStateShadow &r)
{
	const bool b_multitexture = b_Version(1, 3) && !n_GetGL13FuncPointers();
	if(b_multitexture) {
		r.n_TextureUnitNum = n_TableCount(GL_MAX_TEXTURE_UNITS);
		// Read before the loop below changes it, and stored as an index: GL_TEXTURE3 becomes 3.
		// Unlike the unit count it is not clamped, so it can lie beyond the captured units.
		r.n_ActiveTextureUnit = n_GetInteger(GL_ACTIVE_TEXTURE) - GLint(GL_TEXTURE0);
	} else {
		r.n_ActiveTextureUnit = 0;
		r.n_TextureUnitNum = 1;
	}
	// Enables and bindings belong to the active unit, so each unit is selected before it is
	// queried. Without multitexture there is a single pass on the only unit and no switching.
	for(int i = 0; i < r.n_TextureUnitNum; ++ i) {
		if(b_multitexture)
			glep::glActiveTexture(GL_TEXTURE0 + GLenum(i));
		r.b_Texture1D[i] = b_IsEnabled(GL_TEXTURE_1D);
		r.b_Texture2D[i] = b_IsEnabled(GL_TEXTURE_2D);
		r.n_Texture1D[i] = GLuint(n_GetInteger(GL_TEXTURE_BINDING_1D));
		r.n_Texture2D[i] = GLuint(n_GetInteger(GL_TEXTURE_BINDING_2D));
		// Asked again for every unit, although the answer does not depend on the unit, because the
		// number of string reads has to match the capture's. The flag also keeps unsupported enums
		// from being queried, which would raise an OpenGL error.
		const bool b_3d = b_Version(1, 2) || b_Extension("GL_EXT_texture3D");
		r.b_Texture3D[i] = b_3d && b_IsEnabled(GL_TEXTURE_3D);
		r.n_Texture3D[i] = (b_3d)? GLuint(n_GetInteger(GL_TEXTURE_BINDING_3D)) : 0;
		const bool b_cube = b_Version(1, 3) || b_Extension("GL_ARB_texture_cube_map");
		r.b_TextureCubeMap[i] = b_cube && b_IsEnabled(GL_TEXTURE_CUBE_MAP);
		r.n_TextureCubeMap[i] = (b_cube)? GLuint(n_GetInteger(GL_TEXTURE_BINDING_CUBE_MAP)) : 0;
	}
	// Puts back the unit that was active on entry; otherwise the capture would itself change the
	// state it records.
	if(b_multitexture)
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(r.n_ActiveTextureUnit));
	return b_multitexture;
}

void CaptureLighting(CGLStateShadow &r)
{
	r.b_Lighting = b_IsEnabled(GL_LIGHTING);
	r.n_LightNum = n_TableCount(GL_MAX_LIGHTS);
	for(int i = 0; i < r.n_LightNum; ++ i) {
		// OpenGL numbers its lights consecutively from GL_LIGHT0, so light i is GL_LIGHT0 + i.
		const GLenum n_light = GL_LIGHT0 + GLenum(i);
		r.b_Light[i] = b_IsEnabled(n_light);
		TLightState &r_light = r.t_Light[i];
		glGetLightfv(n_light, GL_AMBIENT, r_light.f_Ambient);
		glGetLightfv(n_light, GL_DIFFUSE, r_light.f_Diffuse);
		glGetLightfv(n_light, GL_SPECULAR, r_light.f_Specular);
		glGetLightfv(n_light, GL_SPOT_EXPONENT, &r_light.f_SpotExponent);
		glGetLightfv(n_light, GL_SPOT_CUTOFF, &r_light.f_SpotCutoff);
		glGetLightfv(n_light, GL_CONSTANT_ATTENUATION, &r_light.f_ConstantAttenuation);
		glGetLightfv(n_light, GL_LINEAR_ATTENUATION, &r_light.f_LinearAttenuation);
		glGetLightfv(n_light, GL_QUADRATIC_ATTENUATION, &r_light.f_QuadraticAttenuation);
	}
	glGetFloatv(GL_LIGHT_MODEL_AMBIENT, r.f_LightModelAmbient);
	GLboolean b_value = GL_FALSE;
	glGetBooleanv(GL_LIGHT_MODEL_LOCAL_VIEWER, &b_value);
	r.b_LightModelLocalViewer = b_value;
	// Reset so that a query that writes nothing cannot leave the local viewer answer in the
	// two-side field.
	b_value = GL_FALSE;
	glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &b_value);
	r.b_LightModelTwoSide = b_value;
	// The extension is asked first, and the version string is read only if it is absent. Without
	// support the value is GL_SINGLE_COLOR, the only behaviour such a context has.
	r.n_LightModelColorControl = (b_Extension("GL_EXT_separate_specular_color") || b_Version(1, 2))?
		GLenum(n_GetInteger(GL_LIGHT_MODEL_COLOR_CONTROL)) : GLenum(GL_SINGLE_COLOR);

	// The order sets the index: 0 is back and 1 is front, the same as for the stencil entries.
	const GLenum p_face[2] = {GL_BACK, GL_FRONT};
	for(int i = 0; i < 2; ++ i) {
		glGetMaterialfv(p_face[i], GL_AMBIENT, r.f_MaterialAmbient[i]);
		glGetMaterialfv(p_face[i], GL_DIFFUSE, r.f_MaterialDiffuse[i]);
		glGetMaterialfv(p_face[i], GL_SPECULAR, r.f_MaterialSpecular[i]);
		glGetMaterialfv(p_face[i], GL_EMISSION, r.f_MaterialEmission[i]);
		glGetMaterialfv(p_face[i], GL_SHININESS, &r.f_MaterialShininess[i]);
	}
}

void CaptureFogAndRasterisation(CGLStateShadow &r, bool b_multitexture)
{
	r.b_Fog = b_IsEnabled(GL_FOG);
	r.n_FogMode = GLenum(n_GetInteger(GL_FOG_MODE));
	glGetFloatv(GL_FOG_COLOR, r.f_FogColor);
	r.f_FogStart = f_GetFloat(GL_FOG_START);
	r.f_FogDensity = f_GetFloat(GL_FOG_DENSITY);
	r.f_FogEnd = f_GetFloat(GL_FOG_END);

	r.n_ShadeModel = GLenum(n_GetInteger(GL_SHADE_MODEL));
	GLint p_mode[2] = {0, 0};
	// This query returns two values, front then back, so here index 0 is the front, the reverse of
	// the material and stencil entries.
	glGetIntegerv(GL_POLYGON_MODE, p_mode);
	r.n_PolygonMode[0] = GLenum(p_mode[0]);
	r.n_PolygonMode[1] = GLenum(p_mode[1]);
	r.f_LineWidth = f_GetFloat(GL_LINE_WIDTH);
	r.f_PointSize = f_GetFloat(GL_POINT_SIZE);

	// Texture coordinate generation is also kept per unit, so the units are walked a second time,
	// using the count and active unit stored by b_CaptureTextureUnits.
	for(int i = 0; i < r.n_TextureUnitNum; ++ i) {
		if(b_multitexture)
			glep::glActiveTexture(GL_TEXTURE0 + GLenum(i));
		for(int c = 0; c < 4; ++ c) {
			// The S, T, R and Q enums are consecutive in both families, so c = 2 gives
			// GL_TEXTURE_GEN_R here and GL_R below.
			r.b_TexGen[i][c] = b_IsEnabled(GL_TEXTURE_GEN_S + GLenum(c));
			GLint n_mode = 0;
			glGetTexGeniv(GL_S + GLenum(c), GL_TEXTURE_GEN_MODE, &n_mode);
			r.n_TexGenMode[i][c] = GLenum(n_mode);
			glGetTexGenfv(GL_S + GLenum(c), GL_OBJECT_PLANE, r.f_TexGenObjectPlane[i][c]);
		}
	}
	if(b_multitexture)
		glep::glActiveTexture(GL_TEXTURE0 + GLenum(r.n_ActiveTextureUnit));

	r.n_ClipPlaneNum = n_TableCount(GL_MAX_CLIP_PLANES);
	for(int i = 0; i < r.n_ClipPlaneNum; ++ i)
		r.b_ClipPlane[i] = b_IsEnabled(GL_CLIP_PLANE0 + GLenum(i));

	r.b_PolygonOffsetSupported = b_Version(1, 1);
	r.b_PolygonOffsetFill = r.b_PolygonOffsetSupported && b_IsEnabled(GL_POLYGON_OFFSET_FILL);
	r.b_PolygonOffsetLine = r.b_PolygonOffsetSupported && b_IsEnabled(GL_POLYGON_OFFSET_LINE);
	r.b_PolygonOffsetPoint = r.b_PolygonOffsetSupported && b_IsEnabled(GL_POLYGON_OFFSET_POINT);
	// Factor and units are set to 0 without asking OpenGL, so they need not equal the context's
	// values.
	r.f_PolygonOffsetFactor = 0;
	r.f_PolygonOffsetUnits = 0;
}

void CaptureProgramTarget(bool b_supported, GLenum n_target, bool &r_b_enabled, GLuint &r_n_program)
{
	// Defaults come first, so an unsupported target reads as disabled with program 0 and makes no
	// OpenGL query.
	r_b_enabled = false;
	r_n_program = 0;
	if(b_supported && glep::glGetProgramivARB) {
		r_b_enabled = b_IsEnabled(n_target);
		GLint n_name = 0;
		glep::glGetProgramivARB(n_target, GL_PROGRAM_BINDING_ARB, &n_name);
		r_n_program = GLuint(n_name);
	}
}

void CaptureProgramsAndBuffers(CGLStateShadow &r)
{
	r.b_FragmentProgramSupported = b_Extension("GL_ARB_fragment_program") &&
		!n_GetARBFragmentProgramFuncPointers();
	r.b_VertexProgramSupported = b_Extension("GL_ARB_vertex_program") && !n_GetARBVertexProgramFuncPointers();
	CaptureProgramTarget(r.b_VertexProgramSupported, GL_VERTEX_PROGRAM_ARB, r.b_VertexProgram, r.n_VertexProgram);
	CaptureProgramTarget(r.b_FragmentProgramSupported, GL_FRAGMENT_PROGRAM_ARB, r.b_FragmentProgram,
		r.n_FragmentProgram);

	// Short-circuiting decides which groups load: the vertex shader group is looked up only when
	// the fragment shader extension is absent, and the shader objects group only after all the
	// extension tests pass.
	r.b_ShaderObjectsSupported = (b_Extension("GL_ARB_fragment_shader") ||
		(b_Extension("GL_ARB_vertex_shader") && !n_GetARBVertexShaderFuncPointers())) &&
		b_Extension("GL_ARB_shader_objects") && b_Extension("GL_ARB_shading_language_100") &&
		!n_GetARBShaderObjectsFuncPointers();
	r.b_GLSLSupported = b_Version(2, 0) &&
		(b_Extension("GL_ARB_fragment_shader") || b_Extension("GL_ARB_vertex_shader")) &&
		b_Extension("GL_ARB_shading_language_100") && !n_GetGL20FuncPointers();
	// One field holds either a 2.0 program name or an ARB object handle; the 2.0 interface takes
	// precedence when both are supported.
	if(r.b_GLSLSupported)
		r.n_Program = GLuint(n_GetInteger(GL_CURRENT_PROGRAM));
	else if(r.b_ShaderObjectsSupported && glep::glGetHandleARB)
		r.n_Program = GLuint(glep::glGetHandleARB(GL_PROGRAM_OBJECT_ARB));
	else
		r.n_Program = 0;

	r.b_VertexBufferObjectSupported = b_Extension("GL_ARB_vertex_buffer_object") &&
		!n_GetARBVertexBufferObjectFuncPointers();
	// Pixel buffers count as supported only if the vertex buffer group loaded completely;
	// otherwise their bindings are recorded as 0 without a query.
	r.b_PixelBufferObjectSupported = r.b_VertexBufferObjectSupported && b_Extension("GL_ARB_pixel_buffer_object");
	r.n_ArrayBuffer = (r.b_VertexBufferObjectSupported)? GLuint(n_GetInteger(GL_ARRAY_BUFFER_BINDING)) : 0;
	r.n_ElementArrayBuffer = (r.b_VertexBufferObjectSupported)?
		GLuint(n_GetInteger(GL_ELEMENT_ARRAY_BUFFER_BINDING)) : 0;
	r.n_PixelPackBuffer = (r.b_PixelBufferObjectSupported)? GLuint(n_GetInteger(GL_PIXEL_PACK_BUFFER_BINDING)) : 0;
	r.n_PixelUnpackBuffer = (r.b_PixelBufferObjectSupported)?
		GLuint(n_GetInteger(GL_PIXEL_UNPACK_BUFFER_BINDING)) : 0;
}

} // namespace

void CapturePlainly(CGLStateShadow &r_record)
{
	CaptureBlendAndFaces(r_record);
	CaptureMasksAndTests(r_record);
	// Must run before CaptureFogAndRasterisation, which needs the returned flag as well as the
	// unit count and active unit it stores.
	const bool b_multitexture = b_CaptureTextureUnits(r_record);
	CaptureLighting(r_record);
	CaptureFogAndRasterisation(r_record, b_multitexture);
	CaptureProgramsAndBuffers(r_record);
}
