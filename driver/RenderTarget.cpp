/*
 * Makes vertex coordinates span the whole frame buffer, leaving the modelview matrix stack
 * selected.
 */
#include "driver/RenderTarget.h"

#include "gl/framebuffer/FrameBuffer.h"

#include <GL/gl.h>

void ViewWholeTarget(const CGLFrameBuffer &r_fbo)
{
	glViewport(0, 0, r_fbo.n_Width, r_fbo.n_Height);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}
