// Frame buffer objects: creation with the renderbuffers, binding with the
// draw-buffer selection, colour attachments by index.
#include "gl/framebuffer/FrameBuffer.h"

#include "gl/extensions/ExtensionHandler.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include <new>

namespace {

/** Size of the attachment, renderbuffer and saved draw-buffer tables. */
const int n_table_size = 16;

/** GL_COLOR_ATTACHMENT0_EXT to GL_COLOR_ATTACHMENT15_EXT, the list Bind hands to glDrawBuffers. */
const GLenum p_color_attachment_list[n_table_size] = {
	GL_COLOR_ATTACHMENT0_EXT, GL_COLOR_ATTACHMENT1_EXT, GL_COLOR_ATTACHMENT2_EXT,
	GL_COLOR_ATTACHMENT3_EXT, GL_COLOR_ATTACHMENT4_EXT, GL_COLOR_ATTACHMENT5_EXT,
	GL_COLOR_ATTACHMENT6_EXT, GL_COLOR_ATTACHMENT7_EXT, GL_COLOR_ATTACHMENT8_EXT,
	GL_COLOR_ATTACHMENT9_EXT, GL_COLOR_ATTACHMENT10_EXT, GL_COLOR_ATTACHMENT11_EXT,
	GL_COLOR_ATTACHMENT12_EXT, GL_COLOR_ATTACHMENT13_EXT, GL_COLOR_ATTACHMENT14_EXT,
	GL_COLOR_ATTACHMENT15_EXT
};

/**
 * Several draw buffers can be selected at once. GL_ARB_draw_buffers alone
 * only offers glDrawBuffersARB, which no group loads, and below OpenGL 2.0 a
 * non-null glDrawBuffers proves nothing (a lookup may answer any name), so
 * the OpenGL 2.0 entry point is used only where OpenGL 2.0 holds.
 */
bool b_MultipleDrawBuffers()
{
	return CGLExtensionHandler::b_SupportedVersion(2, 0) && glep::glDrawBuffers;
}

} // namespace

CGLFrameBuffer::CGLFrameBuffer(int n_width, int n_height, int n_color_buffer_num,
	bool b_color_texture_target, GLenum n_color_format,
	bool b_depth_buffer, bool b_depth_texture_target, GLenum n_depth_format,
	bool b_stencil_buffer, bool b_stencil_texture_target, GLenum n_stencil_format)
	:p_State(nullptr), n_Width(n_width), n_Height(n_height),
	n_ColorBufferNum(n_color_buffer_num), n_ColorFormat(n_color_format),
	b_DepthBuffer(b_depth_buffer), n_DepthFormat(n_depth_format),
	b_StencilBuffer(b_stencil_buffer), n_StencilFormat(n_stencil_format),
	b_ColorTextureTarget(b_color_texture_target),
	b_DepthTextureTarget(b_depth_texture_target),
	b_StencilTextureTarget(b_stencil_texture_target), t_ColorBinding(),
	b_Created(false), b_Bound(false), n_Framebuffer(0), n_ColorRenderbuffer(),
	n_DepthRenderbuffer(0), n_StencilRenderbuffer(0), n_MaxDrawBufferNum(1),
	n_SavedDrawBuffer(), n_MaxColorAttachmentNum(0), b_DrawBuffersAvailable(false)
{
	b_Created = b_Create();
}

CGLFrameBuffer::~CGLFrameBuffer()
{
	if(b_Created) {
		DeleteNames();
		b_Created = false;
	}
	if(p_State) {
		delete p_State;
		p_State = nullptr;
	}
}

bool CGLFrameBuffer::b_Supported()
{
	return CGLExtensionHandler::b_SupportedExtension("GL_EXT_framebuffer_object") &&
		!CGLExtensionHandler::n_GetEXTFramebufferObjectFuncPointers();
}

bool CGLFrameBuffer::b_Create()
{
	// a negative count would reach glGenRenderbuffersEXT and glDrawBuffers
	if(!b_Supported() || n_ColorBufferNum < 0 || n_ColorBufferNum > n_table_size)
		return false;

	glep::glGenFramebuffersEXT(1, &n_Framebuffer);
	glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, n_Framebuffer);
	if(glGetError() != GL_NO_ERROR)
		return b_CreateFailed();

	if(b_ColorRenderbuffers()) {
		glep::glGenRenderbuffersEXT(n_ColorBufferNum, n_ColorRenderbuffer);
		for(int i = 0; i < n_ColorBufferNum; ++ i)
			AttachStorage(n_ColorRenderbuffer[i], n_ColorFormat, GL_COLOR_ATTACHMENT0_EXT + i);
		if(glGetError() != GL_NO_ERROR)
			return b_CreateFailed();
	}
	if(b_DepthRenderbuffer() &&
	   !b_NewRenderbuffer(n_DepthRenderbuffer, n_DepthFormat, GL_DEPTH_ATTACHMENT_EXT))
		return b_CreateFailed();
	if(b_StencilRenderbuffer() &&
	   !b_NewRenderbuffer(n_StencilRenderbuffer, n_StencilFormat, GL_STENCIL_ATTACHMENT_EXT))
		return b_CreateFailed();

	// taking the guard captures the state (and loads glDrawBuffers) if no
	// guard exists yet
	p_State = new(std::nothrow) CGLState;
	if(!p_State)
		return b_CreateFailed();

	GLint n_max_color_attachments = 0;
	glGetIntegerv(GL_MAX_COLOR_ATTACHMENTS_EXT, &n_max_color_attachments);
	n_MaxColorAttachmentNum = n_max_color_attachments;
	b_DrawBuffersAvailable = b_MultipleDrawBuffers();
	const int n_draw_buffers = n_DrawBufferLimit();
	if(n_MaxColorAttachmentNum > n_draw_buffers)
		n_MaxColorAttachmentNum = n_draw_buffers;

	glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	b_Bound = false;

	if(n_ColorBufferNum > n_MaxColorAttachmentNum) {
		// more colour buffers than can be attached or drawn to at once
		DeleteNames();
		return false;
	}

	n_MaxDrawBufferNum = n_draw_buffers;
	return true;
}

void CGLFrameBuffer::AttachStorage(GLuint n_renderbuffer, GLenum n_format, GLenum n_attachment) const
{
	glep::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, n_renderbuffer);
	glep::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, n_format, n_Width, n_Height);
	glep::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, n_attachment,
		GL_RENDERBUFFER_EXT, n_renderbuffer);
}

bool CGLFrameBuffer::b_NewRenderbuffer(GLuint &r_n_renderbuffer, GLenum n_format,
	GLenum n_attachment) const
{
	glep::glGenRenderbuffersEXT(1, &r_n_renderbuffer);
	AttachStorage(r_n_renderbuffer, n_format, n_attachment);
	return glGetError() == GL_NO_ERROR;
}

bool CGLFrameBuffer::b_CreateFailed()
{
	glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	DeleteNames();
	return false;
}

void CGLFrameBuffer::DeleteNames()
{
	// a name still 0 was never generated: no call for it
	if(b_ColorRenderbuffers() && n_ColorRenderbuffer[0])
		glep::glDeleteRenderbuffersEXT(n_ColorBufferNum, n_ColorRenderbuffer);
	if(b_DepthRenderbuffer() && n_DepthRenderbuffer)
		glep::glDeleteRenderbuffersEXT(1, &n_DepthRenderbuffer);
	if(b_StencilRenderbuffer() && n_StencilRenderbuffer)
		glep::glDeleteRenderbuffersEXT(1, &n_StencilRenderbuffer);
	if(n_Framebuffer)
		glep::glDeleteFramebuffersEXT(1, &n_Framebuffer);
	for(int i = 0; i < n_table_size; ++ i)
		n_ColorRenderbuffer[i] = 0;
	n_DepthRenderbuffer = 0;
	n_StencilRenderbuffer = 0;
	n_Framebuffer = 0;
}

bool CGLFrameBuffer::b_ColorRenderbuffers() const
{
	return n_ColorBufferNum != 0 && !b_ColorTextureTarget;
}

bool CGLFrameBuffer::b_DepthRenderbuffer() const
{
	return b_DepthBuffer && !b_DepthTextureTarget;
}

bool CGLFrameBuffer::b_StencilRenderbuffer() const
{
	return b_StencilBuffer && !b_StencilTextureTarget;
}

int CGLFrameBuffer::n_DrawBufferLimit() const
{
	if(!b_DrawBuffersAvailable)
		return 1;
	GLint n_max_draw_buffers = 1;
	glGetIntegerv(GL_MAX_DRAW_BUFFERS, &n_max_draw_buffers);
	// only 16 draw-buffer states can be saved; every implementation has one
	if(n_max_draw_buffers > n_table_size)
		return n_table_size;
	return (n_max_draw_buffers < 1)? 1 : n_max_draw_buffers;
}

bool CGLFrameBuffer::b_Status() const
{
	if(!b_Created)
		return false;
	if(!b_Bound)
		return true;
	return glep::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

bool CGLFrameBuffer::Bind()
{
	if(!b_Created)
		return false;
	if(b_Bound)
		return true;
	glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, n_Framebuffer);
	if(n_ColorBufferNum != 1) {
		// read after binding: these are the frame buffer object's own values
		if(b_DrawBuffersAvailable) {
			for(int i = 0; i < n_MaxDrawBufferNum; ++ i)
				glGetIntegerv(GL_DRAW_BUFFER0 + i, &n_SavedDrawBuffer[i]);
			if(n_ColorBufferNum)
				glep::glDrawBuffers(n_ColorBufferNum, p_color_attachment_list);
			else
				glDrawBuffer(GL_NONE);
		} else {
			// creation let only zero colour buffers reach here: one draw
			// buffer is all OpenGL 1.1 can save and select
			glGetIntegerv(GL_DRAW_BUFFER, &n_SavedDrawBuffer[0]);
			glDrawBuffer(GL_NONE);
		}
	}
	b_Bound = true;
	return true;
}

bool CGLFrameBuffer::Release()
{
	if(!b_Created || !b_Bound)
		return false;
	if(n_ColorBufferNum != 1) {
		// restored while the frame buffer object is still bound
		if(b_DrawBuffersAvailable) {
			GLenum p_saved_list[n_table_size];
			for(int i = 0; i < n_MaxDrawBufferNum; ++ i)
				p_saved_list[i] = GLenum(n_SavedDrawBuffer[i]);
			glep::glDrawBuffers(n_MaxDrawBufferNum, p_saved_list);
		} else
			glDrawBuffer(GLenum(n_SavedDrawBuffer[0]));
	}
	glep::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
	b_Bound = false;
	return true;
}

bool CGLFrameBuffer::BindColorTexture(const CGLTexture &r_texture, GLenum n_target, int n_index)
{
	return BindColorTexture(r_texture.n_Id, n_target, n_index);
}

bool CGLFrameBuffer::BindColorTexture(GLuint n_texture, GLenum n_target, int n_index)
{
	if(!b_Created || !b_Bound || !n_ColorBufferNum || n_index < 0 || n_index >= n_ColorBufferNum)
		return false;
	TColorBinding &r_binding = t_ColorBinding[n_index];
	if(r_binding.n_Texture == n_texture)
		return true; // already attached; the target is not compared
	glep::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + n_index,
		n_target, n_texture, 0);
	r_binding.n_Target = (n_texture)? n_target : 0;
	r_binding.n_Texture = n_texture;
	return true;
}
