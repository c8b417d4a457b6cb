// The program's names for its OpenGL objects (see ObjectLabels.h).
#include "program/stages/ObjectLabels.h"

#include "program/stages/DebugOutput.h"

#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "gl/texture/Texture.h"

#include <string>

void LabelObject(const CGLTexture_2D *p_texture, const char *p_s_label)
{
	// A null p_debug_output means there is nothing to label with, so the call does nothing.
	if(p_debug_output && p_texture)
		p_debug_output->Label(GL_TEXTURE, p_texture->n_Id, p_s_label);
}

void LabelObject(const CGLFrameBuffer *p_frame_buffer, const char *p_s_label)
{
	if(!p_debug_output || !p_frame_buffer)
		return;
	const std::string s_label = p_s_label;
	p_debug_output->Label(GL_FRAMEBUFFER, p_frame_buffer->n_GetFramebuffer(), s_label);
	// All 16 colour slots are passed on, used or not, and the suffix is the slot's index: "blur"
	// gives "blur colour buffer 0" for the first.
	for(int i = 0; i < 16; ++ i) {
		p_debug_output->Label(GL_RENDERBUFFER, p_frame_buffer->n_GetColorRenderbuffer(i),
			s_label + " colour buffer " + std::to_string(i));
	}
	p_debug_output->Label(GL_RENDERBUFFER, p_frame_buffer->n_GetDepthRenderbuffer(), s_label + " depth buffer");
	p_debug_output->Label(GL_RENDERBUFFER, p_frame_buffer->n_GetStencilRenderbuffer(), s_label + " stencil buffer");
}

void LabelObject(const CGLShader *p_shader, const char *p_s_label)
{
	if(!p_debug_output || !p_shader)
		return;
	// static_cast checks nothing at run time, so n_Api must be asked first: 1 goes with
	// CGL_ARB_shader and 2 with CGL_Core_shader. A shader with another value gets no label.
	if(p_shader->n_Api() == 1)
		p_debug_output->Label(GL_PROGRAM, GLuint(static_cast<const CGL_ARB_shader&>(*p_shader).n_GetProgramObject()), p_s_label);
	else if(p_shader->n_Api() == 2)
		p_debug_output->Label(GL_PROGRAM, static_cast<const CGL_Core_shader&>(*p_shader).n_GetProgram(), p_s_label);
}
