// The low-level shader interfaces shared by the three implementations:
// ARB assembly programs, GLSL through GL_ARB_shader_objects and OpenGL 2.0
// core GLSL.
#ifndef KESTRAVA_GL_SHADER_SHADER_H
#define KESTRAVA_GL_SHADER_SHADER_H

class CGLState;

/**
 * Info logs: every operation with a p_s_info_log argument sets *p_s_info_log
 * to null first, and on return leaves it null or pointing to a text
 * allocated with new[] that the caller releases with delete[], on success
 * (warnings) and on failure alike. The text is made of one section per stage
 * with a non-empty message, each a fixed header line followed by the message,
 * sections joined by "\n\n". Every implementation also accepts a null
 * p_s_info_log: the messages are then discarded, and the result is the same.
 *
 * Parameter kinds (n_kind of the float-vector setters): 0 GLSL uniform,
 * 1 vertex program env, 2 fragment program env, 3 vertex program local,
 * 4 fragment program local.
 */
class CGLShader {
public:
	virtual ~CGLShader() = default;                                          // slot 0
	virtual bool b_Compile(CGLState *p_state, char **p_s_info_log) = 0;       // slot 1
	virtual bool b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) = 0;                              // slot 2
	virtual void Bind(CGLState *p_state) = 0;                                // slot 3
	virtual void Release(CGLState *p_state) = 0;                             // slot 4
	virtual void Delete() = 0;                                               // slot 5
	/** 0 CGL_ARB_program, 1 CGL_ARB_shader, 2 CGL_Core_shader. */
	virtual int n_Api() const = 0;                                           // slot 6
};

/** What only GLSL has: attributes, linking, uniform enumeration and setters. */
class CGLSLShader : public CGLShader {
public:
	virtual bool b_BindAttribLocation(int n_index, const char *p_s_name) = 0; // slot 7
	virtual bool b_Link(char **p_s_info_log) = 0;                            // slot 8
	virtual int n_GetActiveUniformNum() = 0;                                 // slot 9
	/** Name of uniform n_index (new[], caller frees) and its type code and size. */
	virtual char *p_s_GetActiveUniform(int n_index, int *p_n_type, int *p_n_size) = 0; // slot 10
	virtual int n_GetUniformLocation(const char *p_s_name) = 0;              // slot 11
	virtual bool b_Parameter1fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) = 0;                              // slot 12
	virtual bool b_Parameter2fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) = 0;                              // slot 13
	virtual bool b_Parameter3fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) = 0;                              // slot 14
	virtual bool b_Uniform1i(CGLState *p_state, int n_location, int n_value) = 0; // slot 15
	virtual bool b_Uniform1iv(CGLState *p_state, int n_location, const int *p_value, int n_count) = 0; // slot 16
	virtual bool b_Uniform2iv(CGLState *p_state, int n_location, const int *p_value, int n_count) = 0; // slot 17
	virtual bool b_Uniform3iv(CGLState *p_state, int n_location, const int *p_value, int n_count) = 0; // slot 18
	virtual bool b_Uniform4iv(CGLState *p_state, int n_location, const int *p_value, int n_count) = 0; // slot 19
	virtual bool b_UniformMatrix2fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count) = 0;                              // slot 20
	virtual bool b_UniformMatrix3fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count) = 0;                              // slot 21
	virtual bool b_UniformMatrix4fv(CGLState *p_state, int n_location, bool b_transpose,
		const float *p_value, int n_count) = 0;                              // slot 22
};

/**
 * The library's code for an OpenGL uniform type: component count << 12,
 * class << 8 (1 float, 2 int, 3 bool, 4 unsigned int, 5 square matrix,
 * 6 non-square matrix, 7 sampler), variant in the low byte; -1 for any
 * other enumerant.
 */
int n_ParamTypeCode(int n_gl_type);

#endif // KESTRAVA_GL_SHADER_SHADER_H
