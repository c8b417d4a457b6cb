// The name query shared by the two GLSL back ends: OpenGL 2.0 and
// GL_ARB_shader_objects differ only in their entry points.
#ifndef KESTRAVA_GL_SHADER_ACTIVEUNIFORM_H
#define KESTRAVA_GL_SHADER_ACTIVEUNIFORM_H

#include "gl/shader/Shader.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstring>
#include <new>

/**
 * Fetches one active uniform's name, type code and size. f_query(n_buffer_size,
 * p_size, p_type, p_s_name) calls the back end's glGetActiveUniform* into a
 * buffer of n_max_length + 1 bytes. Returns the name in a new[] buffer owned
 * by the caller, copied to its exact size where that is smaller (the longer
 * buffer is kept when the copy cannot be allocated), or null when the buffer
 * cannot be allocated or OpenGL reports an error.
 */
template <class TQuery>
char *p_s_QueryActiveUniform(GLint n_max_length, int *p_n_type, int *p_n_size, TQuery f_query)
{
	if(n_max_length < 0)
		n_max_length = 0;
	char *p_s_name = new(std::nothrow) char[size_t(n_max_length) + 1];
	if(!p_s_name)
		return nullptr;
	p_s_name[0] = 0;
	GLint n_size = 0;
	GLenum n_type = 0;
	f_query(GLsizei(n_max_length), &n_size, &n_type, p_s_name);
	p_s_name[n_max_length] = 0; // a misbehaving driver cannot leave it open
	if(p_n_size)
		*p_n_size = n_size;
	if(p_n_type)
		*p_n_type = n_ParamTypeCode(int(n_type));
	if(glGetError() != GL_NO_ERROR) {
		delete[] p_s_name;
		return nullptr;
	}
	const size_t n_name_size = std::strlen(p_s_name) + 1;
	if(n_name_size == size_t(n_max_length))
		return p_s_name;
	char *p_s_copy = new(std::nothrow) char[n_name_size];
	if(!p_s_copy)
		return p_s_name;
	std::memcpy(p_s_copy, p_s_name, n_name_size);
	delete[] p_s_name;
	return p_s_copy;
}

#endif // KESTRAVA_GL_SHADER_ACTIVEUNIFORM_H
