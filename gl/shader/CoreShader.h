// GLSL on the OpenGL 2.0 core entry points, with an optional geometry shader
// of GL_EXT_geometry_shader4 between the vertex and the fragment stage.
#ifndef KESTRAVA_GL_SHADER_CORESHADER_H
#define KESTRAVA_GL_SHADER_CORESHADER_H

#include <GL/gl.h>

#include "gl/shader/Shader.h"

/**
 * Life cycle: constructed (no OpenGL objects), b_Compile (program with its
 * shaders attached), optionally the geometry parameters and attribute
 * locations, b_Link (once per compile), then uniform queries and setters.
 * The source texts are not copied and must outlive every b_Compile call.
 * One of the b_Supported tests must have succeeded before the object is
 * used: they load the entry points it calls. Operations whose entry point
 * is not loaded fail without calling OpenGL.
 */
class CGL_Core_shader : public CGLSLShader {
protected:
	const char *p_s_VertexSource;
	const char *p_s_FragmentSource;
	const char *p_s_GeometrySource;
	bool b_Compiled;
	bool b_Linked;
	GLuint n_Program;
	GLuint n_VertexShader;
	GLuint n_GeometryShader;
	GLuint n_FragmentShader;

public:
	CGL_Core_shader(const char *p_s_vertex_source, const char *p_s_fragment_source);
	CGL_Core_shader(const char *p_s_vertex_source, const char *p_s_geometry_source,
		const char *p_s_fragment_source);
	~CGL_Core_shader() override;
	CGL_Core_shader(const CGL_Core_shader &r_other) = delete;
	CGL_Core_shader &operator =(const CGL_Core_shader &r_other) = delete;

	/**
	 * OpenGL 2.0 with its complete entry-point group; the flags are not
	 * consulted. On success also loads the unsigned-integer setters (when
	 * GL_EXT_gpu_shader4 is listed) and the non-square matrix setters (when
	 * OpenGL 2.1 holds), without changing the result.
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

	bool b_Compile(CGLState *p_state, char **p_s_info_log) override;
	bool b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) override;
	void Bind(CGLState *p_state) override;
	void Release(CGLState *p_state) override;
	void Delete() override;
	int n_Api() const override;
	/** The program's OpenGL name, 0 for none. */
	GLuint n_GetProgram() const { return n_Program; }

	bool b_BindAttribLocation(int n_index, const char *p_s_name) override;
	bool b_Link(char **p_s_info_log) override;
	int n_GetActiveUniformNum() override;
	char *p_s_GetActiveUniform(int n_index, int *p_n_type, int *p_n_size) override;
	int n_GetUniformLocation(const char *p_s_name) override;
	bool b_Parameter1fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) override;
	bool b_Parameter2fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) override;
	bool b_Parameter3fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) override;
	bool b_Uniform1i(CGLState *p_state, int n_location, int n_value) override;
	bool b_Uniform1iv(CGLState *p_state, int n_location, const int *p_value, int n_count) override;
	bool b_Uniform2iv(CGLState *p_state, int n_location, const int *p_value, int n_count) override;
	bool b_Uniform3iv(CGLState *p_state, int n_location, const int *p_value, int n_count) override;
	bool b_Uniform4iv(CGLState *p_state, int n_location, const int *p_value, int n_count) override;
	bool b_UniformMatrix2fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count) override;
	bool b_UniformMatrix3fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count) override;
	bool b_UniformMatrix4fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count) override;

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
	bool b_Ready() const;
	bool b_SetGeometryParameter(GLenum n_pname, int n_value);
};

#endif // KESTRAVA_GL_SHADER_CORESHADER_H
