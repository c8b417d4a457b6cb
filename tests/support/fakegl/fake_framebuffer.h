// Scripting and inspection of the faked GL_EXT_framebuffer_object entry
// points and glDrawBuffers (fake_framebuffer.cpp).
//
// The fake hands out frame buffer and renderbuffer names from 1 upward, keeps
// the bindings, the attachments and the renderbuffer storage, and answers
// glCheckFramebufferStatusEXT with a scripted status. As in OpenGL, the
// draw-buffer state belongs to the bound frame buffer: binding one swaps
// GL_DRAW_BUFFER and GL_DRAW_BUFFER0.. in the core fake's store (a new
// frame buffer object draws to GL_COLOR_ATTACHMENT0_EXT, the window to
// GL_BACK), so glGetIntegerv reads the values of the bound one.
//
// Errors, as OpenGL raises them: attaching, allocating storage or checking
// with a wrong target; attaching or allocating with nothing bound;
// glDrawBuffers with a count outside 0 to GL_MAX_DRAW_BUFFERS, or naming a
// colour attachment for the window or a window buffer for a frame buffer
// object.
//
// glDrawBuffers logs its list: "glDrawBuffers(2, [0x8CE0, 0x8CE1])".
#ifndef KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_FRAMEBUFFER_H
#define KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_FRAMEBUFFER_H

#include <GL/gl.h>

#include <map>
#include <set>

namespace fakegl {

/** What glCheckFramebufferStatusEXT answers for a bound frame buffer object (default complete). */
void SetFramebufferStatus(GLenum n_status);

GLuint n_BoundFramebuffer();
GLuint n_BoundRenderbuffer();
/** Names generated and not deleted. */
const std::set<GLuint> &Framebuffers();
const std::set<GLuint> &Renderbuffers();

struct TAttachment {
	bool b_renderbuffer = false; ///< a renderbuffer, else a texture
	GLenum n_target = 0;         ///< texture target (textures only)
	GLuint n_name = 0;
	GLint n_level = 0;
};
/** Attachments of a frame buffer object by attachment point. */
std::map<GLenum, TAttachment> Attachments(GLuint n_framebuffer);

} // namespace fakegl

#endif // KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_FRAMEBUFFER_H
