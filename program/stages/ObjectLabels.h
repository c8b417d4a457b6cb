// The names the program gives its OpenGL objects with --debug-output
// (glObjectLabel), so that a trace or a frame debugger shows "clock texture"
// instead of a number. Nothing happens without the run's debug output or
// where the context has no labels (GL_ARB_debug_output alone).
#ifndef KESTRAVA_PROGRAM_OBJECTLABELS_H
#define KESTRAVA_PROGRAM_OBJECTLABELS_H

class CGLTexture_2D;
class CGLFrameBuffer;
class CGLShader;

/** The texture's name; a null texture is skipped. */
void LabelObject(const CGLTexture_2D *p_texture, const char *p_s_label);
/**
 * The frame buffer as "LABEL", its renderbuffers as "LABEL colour buffer N",
 * "LABEL depth buffer" and "LABEL stencil buffer" (those it has).
 */
void LabelObject(const CGLFrameBuffer *p_frame_buffer, const char *p_s_label);
/**
 * The GLSL program of a shader as "LABEL"; null is skipped, and so are the
 * assembly programs, which have no namespace of their own for labels.
 */
void LabelObject(const CGLShader *p_shader, const char *p_s_label);

#endif // KESTRAVA_PROGRAM_OBJECTLABELS_H
