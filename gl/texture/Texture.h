// Texture objects: one OpenGL texture name with its format and a copy of its
// sampling parameters.
#ifndef KESTRAVA_GL_TEXTURE_TEXTURE_H
#define KESTRAVA_GL_TEXTURE_TEXTURE_H

#include <GL/gl.h>

#include <cstdint>

class CGLState;

/** Copy of a texture's sampling parameters, read back with Update. */
class CGLTextureParams {
public:
	/**
	 * Capability flags shared by all parameter copies: 0 until the first copy
	 * is constructed, which sets bit 31 and the capability bits of the
	 * context current then (0x01 wrap R, 0x02 LOD and level ranges, 0x04 LOD
	 * bias, 0x08 depth texture mode, 0x10 depth comparison, 0x20 automatic
	 * mipmaps, 0x40 anisotropic filtering).
	 * By design the flags are read once per process and never reset: they
	 * describe the context current at the first construction, while the
	 * support tests (CGLExtensionHandler, the back ends' b_Supported) ask
	 * OpenGL again on every call.
	 */
	static uint32_t n_Capabilities;

	GLenum n_Target;
	GLenum n_WrapS;
	GLenum n_WrapT;
	GLenum n_WrapR;
	GLenum n_MinFilter;
	GLenum n_MagFilter;
	float f_BorderColor[4];
	float f_Priority;
	float f_MinLOD;
	float f_MaxLOD;
	float f_LODBias;
	int n_BaseLevel;
	int n_MaxLevel;
	GLenum n_DepthTextureMode;
	GLenum n_CompareMode;
	GLenum n_CompareFunc;
	float f_MaxAnisotropy;
	bool b_GenerateMipmap;

	explicit CGLTextureParams(GLenum n_target);
	/** Reads every parameter back from the texture bound to n_Target. */
	void Update();
	void SetTarget(GLenum n_target);

private:
	static void DetectCapabilities();
};

/**
 * Base of the texture objects. Deliberately without a virtual destructor:
 * textures are deleted through their own type, and the protected destructor
 * makes deleting one through a base pointer a compile error.
 */
class CGLTexture {
public:
	GLuint n_Id; ///< texture name, 0 when the texture has none
	int n_InternalFormat;
	GLenum n_Target;
	int n_Border;
	CGLTextureParams t_Params;

	virtual void Bind(CGLState *p_state);
	virtual void Bind_Enable(CGLState *p_state);
	virtual void Disable(CGLState *p_state);
	virtual CGLTextureParams *p_Parameters(CGLState *p_state);

protected:
	CGLTexture(int n_internal_format, GLenum n_target, int n_border);
	/** Deletes the name and tells the guard's record to forget it. */
	~CGLTexture();
	/** glDeleteTextures of n_Id, then the guard's record forgets it; n_Id keeps its value. */
	void DeleteName();
	CGLTexture(const CGLTexture &r_other) = delete;
	CGLTexture &operator =(const CGLTexture &r_other) = delete;
};

/** A two-dimensional texture, created and uploaded by its constructor. */
class CGLTexture_2D final : public CGLTexture {
public:
	int n_Width;
	int n_Height;

	/**
	 * Creates the texture, leaves it bound and GL_TEXTURE_2D enabled on the
	 * active unit. On any failure n_Id is 0 afterwards. Without data
	 * (p_data null) the contents are undefined, except on a driver that
	 * would hand out uninitialised memory: there they are zeros (CGLZeroImage).
	 */
	CGLTexture_2D(CGLState *p_state, int n_width, int n_height,
		int n_internal_format, bool b_mipmaps, int n_border,
		GLenum n_format, GLenum n_data_type, const void *p_data);
	~CGLTexture_2D() = default;

	void Bind(CGLState *p_state) override;
	void Bind_Enable(CGLState *p_state) override;
	void Disable(CGLState *p_state) override;
	CGLTextureParams *p_Parameters(CGLState *p_state) override;
};

#endif // KESTRAVA_GL_TEXTURE_TEXTURE_H
