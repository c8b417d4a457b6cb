// GLSL through the extensions GL_ARB_shader_objects, GL_ARB_vertex_shader,
// GL_ARB_fragment_shader and GL_ARB_shading_language_100.
#ifndef KESTRAVA_GL_SHADER_ARBSHADER_H
#define KESTRAVA_GL_SHADER_ARBSHADER_H

#include <GL/gl.h>
#include <GL/glext.h>

#include "gl/shader/Shader.h"

/**
 * Life cycle: constructed (no OpenGL objects), b_Compile (program object
 * with its shader objects attached), optionally attribute locations, b_Link
 * (once per compile), then uniform queries and setters. The source texts
 * are not copied and must outlive every b_Compile call. b_Supported must
 * have succeeded before the object is used: it loads the entry points the
 * object calls. Operations whose entry point is not loaded fail without
 * calling OpenGL.
 */
class CGL_ARB_shader : public CGLSLShader {
protected:
	const char *p_s_VertexSource;
	const char *p_s_FragmentSource;
	bool b_Compiled;
	bool b_Linked;
	GLhandleARB n_ProgramObject;
	GLhandleARB n_VertexShaderObject;
	GLhandleARB n_FragmentShaderObject;

public:
	CGL_ARB_shader(const char *p_s_vertex_source, const char *p_s_fragment_source);
	~CGL_ARB_shader() override;
	CGL_ARB_shader(const CGL_ARB_shader &r_other) = delete;
	CGL_ARB_shader &operator =(const CGL_ARB_shader &r_other) = delete;

	/**
	 * GL_ARB_shading_language_100, the shader extensions the flags ask for
	 * and GL_ARB_shader_objects, each listed and with its entry points all
	 * found; the first missing one gives false.
	 */
	static bool b_Supported(bool b_vertex, bool b_fragment);

	bool b_Compile(CGLState *p_state, char **p_s_info_log) override;
	bool b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) override;
	void Bind(CGLState *p_state) override;
	void Release(CGLState *p_state) override;
	void Delete() override;
	int n_Api() const override;
	/** The program object's handle, 0 for none. */
	GLhandleARB n_GetProgramObject() const { return n_ProgramObject; }

	bool b_BindAttribLocation(int n_index, const char *p_s_name) override;
	/** Unlike the core implementation, an OpenGL error pending after the link fails it. */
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

protected:
	bool b_Ready() const;
};

#endif // KESTRAVA_GL_SHADER_ARBSHADER_H
