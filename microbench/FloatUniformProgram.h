// A GLSL program for the shader benchmarks: a shader object whose fragment
// stage sums n float uniforms u0 .. u(n-1), with one parameter table that
// holds a distinct value per uniform.
#ifndef KESTRAVA_BENCH_FLOATUNIFORMPROGRAM_H
#define KESTRAVA_BENCH_FLOATUNIFORMPROGRAM_H

#include <GL/gl.h>

#include <string>
#include <vector>

class CGLState;
class CGLShaderObject;
class CGLShaderParams;

class CFloatUniformProgram {
public:
	/** Builds, compiles and links the program and fills its table; see b_Ready. */
	CFloatUniformProgram(CGLState *p_state, int n_uniform_num);
	~CFloatUniformProgram();
	CFloatUniformProgram(const CFloatUniformProgram &r_other) = delete;
	CFloatUniformProgram &operator =(const CFloatUniformProgram &r_other) = delete;

	/** True when every step worked; otherwise s_Error says which did not. */
	bool b_Ready() const { return s_error.empty(); }
	const std::string &s_Error() const { return s_error; }

	CGLShaderObject *p_Object() const { return p_object; }
	const CGLShaderParams *p_Params() const { return p_params; }
	/** The implementation kind of the low-level shader (1 ARB shader objects, 2 core). */
	int n_Api() const { return n_api; }
	/** The OpenGL program name, as OpenGL reports it while the object is bound. */
	GLuint n_Program() const { return n_program; }
	/** The value written for uniform i through the table. */
	const std::vector<float> &v_Values() const { return v_values; }

private:
	CGLShaderObject *p_object = nullptr;
	CGLShaderParams *p_params = nullptr;
	int n_api = -1;
	GLuint n_program = 0;
	std::vector<float> v_values;
	std::string s_error;

	bool b_Build(CGLState *p_state, int n_uniform_num);
	bool b_FillTable(CGLState *p_state, int n_uniform_num);
};

/** "u<i>": the name of uniform i of the program. */
std::string s_UniformName(int n_index);

#endif // KESTRAVA_BENCH_FLOATUNIFORMPROGRAM_H
