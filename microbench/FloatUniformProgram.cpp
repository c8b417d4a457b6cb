// The float-uniform program of the shader benchmarks.
#include "microbench/FloatUniformProgram.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/shader/Shader.h"
#include "gl/shaderobject/ShaderInfo.h"
#include "gl/shaderobject/ShaderObject.h"
#include "gl/shaderobject/ShaderParams.h"
#include "gl/state/State.h"

#include <new>

namespace {

/** Every uniform reaches the colour, so the compiler keeps them all active. */
std::string s_FragmentSource(int n_uniform_num)
{
	std::string s_source;
	for(int i = 0; i < n_uniform_num; ++ i)
		s_source += "uniform float " + s_UniformName(i) + ";\n";
	s_source += "void main()\n{\n\tfloat f = 0.0;\n";
	for(int i = 0; i < n_uniform_num; ++ i)
		s_source += "\tf += " + s_UniformName(i) + ";\n";
	s_source += "\tgl_FragColor = vec4(f);\n}\n";
	return s_source;
}

/** The program current on the interface the shader object uses. */
GLuint n_CurrentProgram(int n_api)
{
	// Interface 1 reports its current program as an ARB handle; a null entry point gives 0, which
	// b_FillTable turns into an error.
	if(n_api == 1)
		return (glep::glGetHandleARB)? glep::glGetHandleARB(GL_PROGRAM_OBJECT_ARB) : 0;
	GLint n_program = 0;
	glGetIntegerv(GL_CURRENT_PROGRAM, &n_program);
	return GLuint(n_program);
}

} // namespace

std::string s_UniformName(int n_index)
{
	return "u" + std::to_string(n_index);
}

CFloatUniformProgram::CFloatUniformProgram(CGLState *p_state, int n_uniform_num)
{
	// The table is filled only after a successful build, since b_FillTable dereferences p_object
	// and needs n_api; a failure in either stays in s_error.
	if(b_Build(p_state, n_uniform_num))
		b_FillTable(p_state, n_uniform_num);
}

CFloatUniformProgram::~CFloatUniformProgram()
{
	// Either pointer may still be null after a failed build, which delete accepts.
	delete p_params; // detaches it from the object
	delete p_object;
}

bool CFloatUniformProgram::b_Build(CGLState *p_state, int n_uniform_num)
{
	const std::string s_source = s_FragmentSource(n_uniform_num);
	CGLShaderInfo t_info("float uniforms", 0, s_source.c_str(), nullptr);
	p_object = new(std::nothrow) CGLShaderObject(nullptr, nullptr, &t_info);
	char *p_s_compile_log = nullptr, *p_s_link_log = nullptr;
	// A failed allocation leaves p_object null, so the compile is skipped and both logs stay null.
	const bool b_built = p_object &&
		p_object->b_Compile_Link(p_state, &p_s_compile_log, &p_s_link_log);
	if(!b_built) {
		s_error = "the program did not build";
		if(p_s_compile_log)
			s_error += std::string(": ") + p_s_compile_log;
		if(p_s_link_log)
			s_error += std::string(": ") + p_s_link_log;
	}
	// Freed on success as well as on failure, and only after their text has been copied into
	// s_error.
	delete[] p_s_compile_log;
	delete[] p_s_link_log;
	if(!b_built)
		return false;
	n_api = p_object->p_GetShader()->n_Api();
	if(n_api != 1 && n_api != 2) {
		s_error = "the program is not GLSL";
		return false;
	}
	return true;
}

bool CFloatUniformProgram::b_FillTable(CGLState *p_state, int n_uniform_num)
{
	p_params = p_object->p_GetParameterBuffer();
	if(!p_params) {
		s_error = "no parameter table";
		return false;
	}
	for(int i = 0; i < n_uniform_num; ++ i) {
		// Counting from 1 keeps every value above zero: uniform 0 gets 0.001, uniform 9 about
		// 0.01.
		v_values.push_back(0.001f * float(i + 1));
		CGLShaderParamRef t_ref = p_params->t_Find_Parameter(s_UniformName(i).c_str());
		// A null p_Value means there is nowhere to write this uniform's value, so filling stops
		// here.
		if(!t_ref.p_Value) {
			s_error = "uniform " + s_UniformName(i) + " not in the table";
			return false;
		}
		*t_ref.p_Value = v_values.back();
	}
	if(!p_object->Bind(p_state, p_params)) {
		s_error = "the table does not bind";
		return false;
	}
	// Read after Bind, because the query names whatever program is current at that moment.
	n_program = n_CurrentProgram(n_api);
	if(!n_program)
		s_error = "no program current after binding";
	// False when the query gave 0, because s_error was set just above.
	return b_Ready();
}
