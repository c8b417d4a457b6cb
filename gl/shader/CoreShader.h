// GLSL on the OpenGL 2.0 core entry points, with an optional geometry shader
// of GL_EXT_geometry_shader4 between the vertex and the fragment stage.
#ifndef KESTRAVA_GL_SHADER_CORESHADER_H
#define KESTRAVA_GL_SHADER_CORESHADER_H

#include <GL/gl.h>

#include "gl/shader/GLSLBackEnd.h"

/**
 * Life cycle: constructed (no OpenGL objects), b_Compile (program with its
 * shaders attached), optionally the geometry parameters and attribute
 * locations, b_Link (once per compile), then uniform queries and setters.
 * The source texts are not copied and must outlive every b_Compile call.
 * One of the b_Supported tests must have succeeded before the object is
 * used: they load the entry points it calls. Operations whose entry point
 * is not loaded fail without calling OpenGL. The operations of slots 0 to
 * 22 are those of CGLSLBackEnd, which also says how this back end differs
 * from the GL_ARB_shader_objects one (the link status alone decides b_Link).
 */
class CGL_Core_shader : public CGLSLBackEnd<TCoreShaderEntryPoints> {
public:
	CGL_Core_shader(const char *p_s_vertex_source, const char *p_s_fragment_source);
	CGL_Core_shader(const char *p_s_vertex_source, const char *p_s_geometry_source,
		const char *p_s_fragment_source);

	/**
	 * OpenGL 2.0 with its complete entry-point group; the flags are not
	 * consulted. On success also loads the unsigned-integer setters (when
	 * GL_EXT_gpu_shader4 is listed) and the non-square matrix setters (when
	 * OpenGL 2.1 holds), without changing the result. Uncached by design:
	 * it asks OpenGL again on every call.
	 */
	static bool b_Supported(bool b_vertex, bool b_fragment);
	/** As above; with b_geometry also GL_EXT_geometry_shader4 and its group. */
	static bool b_Supported(bool b_vertex, bool b_geometry, bool b_fragment);

	/**
	 * Geometry program parameters; accepted only between b_Compile and
	 * b_Link and with a geometry shader; true when OpenGL reports no error.
	 * They take effect at the next link.
	 */
	bool b_SetGeometryInputType(int n_primitive);
	bool b_SetGeometryOutputType(int n_primitive);
	bool b_SetGeometryMaxVertices(int n_vertex_num);

	/** The program's OpenGL name, 0 for none. */
	GLuint n_GetProgram() const { return n_Program; }

	// slots 23 to 32: unsigned vectors (GL_EXT_gpu_shader4) and non-square
	// matrices (OpenGL 2.1); false without a call while the entry point is
	// not loaded
	virtual bool b_Uniform1uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count);
	virtual bool b_Uniform2uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count);
	virtual bool b_Uniform3uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count);
	virtual bool b_Uniform4uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count);
	virtual bool b_UniformMatrix2x4fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count);
	virtual bool b_UniformMatrix4x2fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count);
	virtual bool b_UniformMatrix2x3fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count);
	virtual bool b_UniformMatrix3x2fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count);
	virtual bool b_UniformMatrix3x4fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count);
	virtual bool b_UniformMatrix4x3fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count);

protected:
	bool b_SetGeometryParameter(GLenum n_pname, int n_value);
};

#endif // KESTRAVA_GL_SHADER_CORESHADER_H
