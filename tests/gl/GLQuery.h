// Direct queries of the driver's state for the tests on real OpenGL: what
// OpenGL itself holds, read without the library, to check the library's view
// of it against.
#ifndef KESTRAVA_TESTS_GL_GLQUERY_H
#define KESTRAVA_TESTS_GL_GLQUERY_H

#include "gl/extensions/EntryPoints.h"

namespace glquery {

inline bool b_Enabled(GLenum n_cap)
{
	return glIsEnabled(n_cap) == GL_TRUE;
}

inline GLint n_Integer(GLenum n_pname)
{
	GLint n_value = 0;
	glGetIntegerv(n_pname, &n_value);
	return n_value;
}

/**
 * The assembly program bound to a target; needs glGetProgramivARB loaded. A
 * query that writes nothing reads as ~0, never as the unbound name 0.
 */
inline GLuint n_ProgramBinding(GLenum n_target)
{
	GLint n_name = -1;
	glep::glGetProgramivARB(n_target, GL_PROGRAM_BINDING_ARB, &n_name);
	return GLuint(n_name);
}

} // namespace glquery

#endif // KESTRAVA_TESTS_GL_GLQUERY_H
