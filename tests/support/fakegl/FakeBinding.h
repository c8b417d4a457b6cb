// The fake program bindings: which assembly program is bound per target.
// The GLSL program in use is kept in the fake's state store under
// GL_CURRENT_PROGRAM (fakegl::SetInteger / fakegl::n_Integer), which both
// glUseProgram and glUseProgramObjectARB set and glGetHandleARB reads.
#ifndef KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKEBINDING_H
#define KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKEBINDING_H

#include <GL/gl.h>
#include <GL/glext.h>

namespace fakegl {

/** Binds an assembly program without a logged call (GL_VERTEX_PROGRAM_ARB or GL_FRAGMENT_PROGRAM_ARB). */
void SetBoundProgramARB(GLenum n_target, GLuint n_program);
/** The assembly program bound to a target, as GL_PROGRAM_BINDING_ARB reports it. */
GLuint n_BoundProgramARB(GLenum n_target);
/** Any other glGetProgramivARB value of a target (0 when nobody set it). */
void SetProgramivARB(GLenum n_target, GLenum n_pname, GLint n_value);

} // namespace fakegl

#endif // KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKEBINDING_H
