/*
 * Prepares fixed-function state for passes that fill a frame buffer: clearing sets up the view
 * first, and the quad's corners reach the target's edges only while both matrices are the
 * identity.
 */
#include "program/stages/RenderTarget.h"

#include "gl/framebuffer/FrameBuffer.h"
#include "gl/state/State.h"

#include <GL/gl.h>

void ViewWholeTarget(const CGLFrameBuffer &r_fbo)
{
	glViewport(0, 0, r_fbo.n_Width, r_fbo.n_Height);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
}

void ClearWholeTarget(CGLState *p_guard, const CGLFrameBuffer &r_fbo)
{
	ViewWholeTarget(r_fbo);
	p_guard->ClearColor4f(1, 1, 1, 1);
	p_guard->EnableDepthTest();
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void DrawWholeTargetQuad(bool b_tex_coords)
{
	const float p_corner_list[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
	glBegin(GL_QUADS);
	for(const float *p_corner : p_corner_list) {
		// Maps -1 to 0 and 1 to 1.
		if(b_tex_coords)
			glTexCoord2f((p_corner[0] + 1) / 2, (p_corner[1] + 1) / 2);
		glVertex2f(p_corner[0], p_corner[1]);
	}
	glEnd();
}
