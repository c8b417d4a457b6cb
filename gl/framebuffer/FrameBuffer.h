// Frame buffer objects of GL_EXT_framebuffer_object for render to texture and
// multiple render targets.
#ifndef KESTRAVA_GL_FRAMEBUFFER_FRAMEBUFFER_H
#define KESTRAVA_GL_FRAMEBUFFER_FRAMEBUFFER_H

#include <GL/gl.h>

class CGLState;
class CGLTexture;

/**
 * Creates the frame buffer object and the renderbuffers the caller does not
 * supply as textures; binds itself directly (not through the guard) and
 * owns a private state guard. Calling order: construct, b_Status, Bind,
 * BindColorTexture per index, render, detach with name 0, Release.
 */
class CGLFrameBuffer {
public:
	struct TColorBinding {
		GLenum n_Target;
		GLuint n_Texture;
	};

protected:
	CGLState *p_State;

public:
	int n_Width;
	int n_Height;

protected:
	int n_ColorBufferNum;
	GLenum n_ColorFormat;
	bool b_DepthBuffer;
	GLenum n_DepthFormat;
	bool b_StencilBuffer;
	GLenum n_StencilFormat;
	bool b_ColorTextureTarget;
	bool b_DepthTextureTarget;
	bool b_StencilTextureTarget;
	TColorBinding t_ColorBinding[16];
	bool b_Created;
	bool b_Bound;
	GLuint n_Framebuffer;
	GLuint n_ColorRenderbuffer[16];
	GLuint n_DepthRenderbuffer;
	GLuint n_StencilRenderbuffer;
	int n_MaxDrawBufferNum;
	GLint n_SavedDrawBuffer[16];
	int n_MaxColorAttachmentNum;
	/**
	 * glDrawBuffers may be called (OpenGL 2.0 and the entry point present);
	 * otherwise Bind and Release save and select the one draw buffer of
	 * OpenGL 1.1, and creation refuses more than one colour buffer.
	 */
	bool b_DrawBuffersAvailable;

public:
	CGLFrameBuffer(int n_width, int n_height, int n_color_buffer_num,
		bool b_color_texture_target, GLenum n_color_format,
		bool b_depth_buffer, bool b_depth_texture_target, GLenum n_depth_format,
		bool b_stencil_buffer, bool b_stencil_texture_target, GLenum n_stencil_format);
	~CGLFrameBuffer();
	CGLFrameBuffer(const CGLFrameBuffer &r_other) = delete;
	CGLFrameBuffer &operator =(const CGLFrameBuffer &r_other) = delete;

	/**
	 * GL_EXT_framebuffer_object listed and its entry points all found (loads
	 * them). Uncached by design: it asks OpenGL again on every call.
	 */
	static bool b_Supported();

	/** False when creation failed; while bound, true only when complete. */
	bool b_Status() const;
	bool Bind();
	bool Release();
	bool BindColorTexture(const CGLTexture &r_texture, GLenum n_target, int n_index);
	/** Attaches level 0 of the named texture; name 0 detaches. */
	bool BindColorTexture(GLuint n_texture, GLenum n_target, int n_index);

	// the OpenGL names the object owns, 0 for none (for callers that ask
	// OpenGL about them, as a check that all were released)
	GLuint n_GetFramebuffer() const { return n_Framebuffer; }
	/** n_index within 0 to 15, the colour attachment's renderbuffer. */
	GLuint n_GetColorRenderbuffer(int n_index) const { return n_ColorRenderbuffer[n_index]; }
	GLuint n_GetDepthRenderbuffer() const { return n_DepthRenderbuffer; }
	GLuint n_GetStencilRenderbuffer() const { return n_StencilRenderbuffer; }

protected:
	bool b_Create();
	/** Binds the renderbuffer, allocates its storage at the object's size and attaches it. */
	void AttachStorage(GLuint n_renderbuffer, GLenum n_format, GLenum n_attachment) const;
	/** One renderbuffer generated into r_n_renderbuffer and attached; false on an OpenGL error. */
	bool b_NewRenderbuffer(GLuint &r_n_renderbuffer, GLenum n_format, GLenum n_attachment) const;
	/** Creation failed after names were generated: unbinds and deletes them, returns false. */
	bool b_CreateFailed();
	/** Deletes the renderbuffers and the frame buffer object generated so far. */
	void DeleteNames();
	bool b_ColorRenderbuffers() const;
	bool b_DepthRenderbuffer() const;
	bool b_StencilRenderbuffer() const;
	/** GL_MAX_DRAW_BUFFERS within 1 to 16 when glDrawBuffers is usable, else 1. */
	int n_DrawBufferLimit() const;
};

#endif // KESTRAVA_GL_FRAMEBUFFER_FRAMEBUFFER_H
