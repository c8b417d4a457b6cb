// Texture objects, their parameter copies and the texture capability flags.
#include "gl/texture/Texture.h"

#include "gl/extensions/ExtensionHandler.h"
#include "gl/state/State.h"
#include "gl/texture/ZeroImage.h"

// ---- CGLTextureParams ---------------------------------------------------------

// once per process by design (see Texture.h): a later context does not detect them again
uint32_t CGLTextureParams::n_Capabilities = 0;

namespace {

// Kept apart from the capability bits, so that a context offering none of them still leaves
// n_Capabilities non-zero and the constructor does not detect again.
const uint32_t n_cap_detected = 0x80000000U;
const uint32_t n_cap_wrap_r = 0x01;
const uint32_t n_cap_lod_range = 0x02;
const uint32_t n_cap_lod_bias = 0x04;
const uint32_t n_cap_depth_mode = 0x08;
const uint32_t n_cap_compare = 0x10;
const uint32_t n_cap_generate_mipmap = 0x20;
const uint32_t n_cap_anisotropy = 0x40;

/** One capability: the version that brings it (0: none does) or the extension naming it. */
struct TCapability {
	uint32_t n_bit;
	// Major version times ten plus minor: 14 is OpenGL 1.4.
	int n_min_version;
	const char *p_s_extension;
};

// Either the version or the extension is enough to set a bit. A new row also needs a free bit
// above and a test of it in Update.
const TCapability p_capability_list[] = {
	{n_cap_wrap_r, 12, "GL_EXT_texture3D"},
	{n_cap_lod_range, 12, "GL_SGIS_texture_lod"},
	{n_cap_lod_bias, 14, "GL_EXT_texture_lod_bias"},
	{n_cap_depth_mode, 14, "GL_ARB_depth_texture"},
	{n_cap_compare, 14, "GL_ARB_shadow"},
	{n_cap_generate_mipmap, 14, "GL_SGIS_generate_mipmap"},
	{n_cap_anisotropy, 0, "GL_EXT_texture_filter_anisotropic"}
};

GLint n_GetTexInt(GLenum n_target, GLenum n_pname)
{
	// Starts at 0, the result when the query fails and writes nothing.
	GLint n_value = 0;
	glGetTexParameteriv(n_target, n_pname, &n_value);
	return n_value;
}

GLfloat f_GetTexFloat(GLenum n_target, GLenum n_pname)
{
	GLfloat f_value = 0;
	glGetTexParameterfv(n_target, n_pname, &f_value);
	return f_value;
}

} // namespace

// The values are OpenGL's initial ones for a new texture; nothing is read from a texture until
// Update. The first construction in the process needs a current context, because it detects the
// capabilities.
CGLTextureParams::CGLTextureParams(GLenum n_target)
	:n_Target(n_target), n_WrapS(GL_REPEAT), n_WrapT(GL_REPEAT), n_WrapR(GL_REPEAT),
	n_MinFilter(GL_NEAREST_MIPMAP_LINEAR), n_MagFilter(GL_LINEAR),
	f_BorderColor{0, 0, 0, 0}, f_Priority(1), f_MinLOD(-1000), f_MaxLOD(1000),
	f_LODBias(0), n_BaseLevel(0), n_MaxLevel(1000), n_DepthTextureMode(GL_LUMINANCE),
	n_CompareMode(GL_NONE), n_CompareFunc(GL_LEQUAL), f_MaxAnisotropy(1),
	b_GenerateMipmap(false)
{
	if(!n_Capabilities)
		DetectCapabilities();
}

void CGLTextureParams::DetectCapabilities()
{
	// bit 31 first: whatever the context answers, detection happens only once
	n_Capabilities = n_cap_detected;
	const int n_version = CGLExtensionHandler::n_OpenGL_Version();
	// On OpenGL 1.3 (13) without any of these extensions, the two rows with 12 match and the rows
	// with 14 do not, giving 0x80000003. A minimum of 0 skips the version test, so anisotropy
	// depends on its extension alone.
	for(const TCapability &r_cap : p_capability_list) {
		if((r_cap.n_min_version && n_version >= r_cap.n_min_version) ||
		   CGLExtensionHandler::b_SupportedExtension(r_cap.p_s_extension))
			n_Capabilities |= r_cap.n_bit;
	}
}

// Reads whatever is bound to n_Target on the active unit, so the texture must be bound first. A
// parameter the context lacks gets the constructor's default and is not queried: the query would
// raise an error, which the CGLTexture_2D constructor would take for a failed creation.
void CGLTextureParams::Update()
{
	n_WrapS = GLenum(n_GetTexInt(n_Target, GL_TEXTURE_WRAP_S));
	n_WrapT = GLenum(n_GetTexInt(n_Target, GL_TEXTURE_WRAP_T));
	n_WrapR = (n_Capabilities & n_cap_wrap_r)?
		GLenum(n_GetTexInt(n_Target, GL_TEXTURE_WRAP_R)) : GLenum(GL_REPEAT);
	n_MinFilter = GLenum(n_GetTexInt(n_Target, GL_TEXTURE_MIN_FILTER));
	n_MagFilter = GLenum(n_GetTexInt(n_Target, GL_TEXTURE_MAG_FILTER));
	glGetTexParameterfv(n_Target, GL_TEXTURE_BORDER_COLOR, f_BorderColor);
	f_Priority = f_GetTexFloat(n_Target, GL_TEXTURE_PRIORITY);
	// One bit covers all four parameters, so they are read together or reset together.
	if(n_Capabilities & n_cap_lod_range) {
		f_MinLOD = f_GetTexFloat(n_Target, GL_TEXTURE_MIN_LOD);
		f_MaxLOD = f_GetTexFloat(n_Target, GL_TEXTURE_MAX_LOD);
		n_BaseLevel = n_GetTexInt(n_Target, GL_TEXTURE_BASE_LEVEL);
		n_MaxLevel = n_GetTexInt(n_Target, GL_TEXTURE_MAX_LEVEL);
	} else {
		f_MinLOD = -1000;
		f_MaxLOD = 1000;
		n_BaseLevel = 0;
		n_MaxLevel = 1000;
	}
	f_LODBias = (n_Capabilities & n_cap_lod_bias)?
		f_GetTexFloat(n_Target, GL_TEXTURE_LOD_BIAS) : 0.0f;
	n_DepthTextureMode = (n_Capabilities & n_cap_depth_mode)?
		GLenum(n_GetTexInt(n_Target, GL_DEPTH_TEXTURE_MODE)) : GLenum(GL_LUMINANCE);
	if(n_Capabilities & n_cap_compare) {
		n_CompareMode = GLenum(n_GetTexInt(n_Target, GL_TEXTURE_COMPARE_MODE));
		n_CompareFunc = GLenum(n_GetTexInt(n_Target, GL_TEXTURE_COMPARE_FUNC));
	} else {
		n_CompareMode = GL_NONE;
		n_CompareFunc = GL_LEQUAL;
	}
	b_GenerateMipmap = (n_Capabilities & n_cap_generate_mipmap) &&
		n_GetTexInt(n_Target, GL_GENERATE_MIPMAP) == 1;
	f_MaxAnisotropy = (n_Capabilities & n_cap_anisotropy)?
		f_GetTexFloat(n_Target, GL_TEXTURE_MAX_ANISOTROPY_EXT) : 1.0f;
}

// Only changes which target the next Update reads; the copied parameters stay as they are.
void CGLTextureParams::SetTarget(GLenum n_target)
{
	n_Target = n_target;
}

// ---- CGLTexture ---------------------------------------------------------------

CGLTexture::CGLTexture(int n_internal_format, GLenum n_target, int n_border)
	:n_Id(0), n_InternalFormat(n_internal_format), n_Target(n_target),
	n_Border(n_border), t_Params(n_target)
{}

CGLTexture::~CGLTexture()
{
	// Without a name there is nothing to delete or forget. With one, the destructor calls OpenGL,
	// so the context must still be current.
	if(n_Id)
		DeleteName();
}

void CGLTexture::DeleteName()
{
	glDeleteTextures(1, &n_Id);
	// deleted first, forgotten second: a name handed out again gets bound again
	CGLState::NotifyDeleteTexture(n_Id);
}

void CGLTexture::Bind(CGLState *p_state)
{
	p_state->BindTexture(n_Target, n_Id);
}

void CGLTexture::Bind_Enable(CGLState *p_state)
{
	p_state->BindTexture(n_Target, n_Id);
	p_state->EnableTexture(n_Target);
}

void CGLTexture::Disable(CGLState *p_state)
{
	p_state->DisableTexture(n_Target);
}

CGLTextureParams *CGLTexture::p_Parameters(CGLState *p_state)
{
	// n_Target is a public field and may have changed since construction, so the copy is given it
	// again.
	t_Params.SetTarget(n_Target);
	// Bound first because parameter calls act on the bound texture. The copy is not refreshed
	// here; call Update for current values. The pointer refers to a member and is valid only as
	// long as this texture.
	Bind_Enable(p_state);
	return &t_Params;
}

// ---- CGLTexture_2D ------------------------------------------------------------

CGLTexture_2D::CGLTexture_2D(CGLState *p_state, int n_width, int n_height,
	int n_internal_format, bool b_mipmaps, int n_border,
	GLenum n_format, GLenum n_data_type, const void *p_data)
	:CGLTexture(n_internal_format, GL_TEXTURE_2D, n_border),
	n_Width(n_width), n_Height(n_height)
{
	glGenTextures(1, &n_Id);
	// Without a name the calls below would change texture 0, the default one, so the constructor
	// stops with n_Id at 0.
	if(!n_Id)
		return;
	CGLTexture_2D::Bind_Enable(p_state);
	if(b_mipmaps) {
		// requested before the upload so that OpenGL builds the chain from
		// level 0, whatever the capability flags say
		glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
	}
	{
		// without data, a driver that would hand out uninitialised memory
		// gets zeros (and builds the mipmaps from them); others get p_data
		const CGLZeroImage t_image(n_Width, n_Height, n_format, n_data_type, p_data);
		// Format and type must come from t_image too, since it may have replaced them along with
		// the data. OpenGL has copied the pixels when the call returns, so the zeros can be freed
		// at the end of this block.
		glTexImage2D(GL_TEXTURE_2D, 0, n_InternalFormat, n_Width, n_Height, n_Border,
			t_image.n_Format, t_image.n_Type, t_image.p_Data);
	}
	// The initial minification filter uses mipmaps; left in place on a texture with only level 0,
	// it would make the texture incomplete and sampling would not return its image.
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
		(b_mipmaps)? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
	t_Params.Update();
	// Comes after Update so that one test covers creation, upload and read-back. glGetError
	// reports errors raised since it was last asked, so creation should start with none pending.
	if(glGetError() != GL_NO_ERROR) {
		DeleteName();
		// DeleteName keeps the value of n_Id; without this the destructor would delete the same
		// name again.
		n_Id = 0;
	}
}

void CGLTexture_2D::Bind(CGLState *p_state)
{
	p_state->BindTexture2D(n_Id);
}

void CGLTexture_2D::Bind_Enable(CGLState *p_state)
{
	p_state->EnableTexture2D();
	p_state->BindTexture2D(n_Id);
}

void CGLTexture_2D::Disable(CGLState *p_state)
{
	p_state->DisableTexture2D();
}

CGLTextureParams *CGLTexture_2D::p_Parameters(CGLState *p_state)
{
	// Unlike the base version this does not set the target again, as the constructor fixed it to
	// GL_TEXTURE_2D.
	CGLTexture_2D::Bind_Enable(p_state);
	return &t_Params;
}
