// The three plain queries of single values that the capture, and whatever
// else reads OpenGL's state by hand, makes over and over.
#ifndef KESTRAVA_GL_STATE_STATEQUERY_H
#define KESTRAVA_GL_STATE_STATEQUERY_H

#include <GL/gl.h>

/** glGetIntegerv of one value; 0 where OpenGL writes nothing. */
inline GLint n_GetInteger(GLenum n_pname)
{
	GLint n_value = 0;
	glGetIntegerv(n_pname, &n_value);
	return n_value;
}

/** glGetFloatv of one value; 0 where OpenGL writes nothing. */
inline GLfloat f_GetFloat(GLenum n_pname)
{
	GLfloat f_value = 0;
	glGetFloatv(n_pname, &f_value);
	return f_value;
}

/** glIsEnabled as a bool: true exactly when OpenGL answers GL_TRUE. */
inline bool b_IsEnabled(GLenum n_cap)
{
	return glIsEnabled(n_cap) == GL_TRUE;
}

#endif // KESTRAVA_GL_STATE_STATEQUERY_H
