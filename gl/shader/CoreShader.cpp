// OpenGL 2.0 core GLSL: compile, link, uniform queries and setters.
#include "gl/shader/CoreShader.h"

#include "gl/extensions/ExtensionHandler.h"
#include "gl/shader/ActiveUniform.h"
#include "gl/shader/InfoLog.h"
#include "gl/state/State.h"

#include <cstring>

namespace {

const char *const p_s_vertex_header = "=== vertex shader (OpenGL 2.0 core) ===\n";
const char *const p_s_geometry_header = "=== geometry shader (EXT) ===\n";
const char *const p_s_fragment_header = "=== fragment shader (OpenGL 2.0 core) ===\n";
const char *const p_s_link_header = "=== shader (OpenGL 2.0 core) ===\n";

/**
 * The common path of every uniform setter: refused (no OpenGL call, guard
 * untouched) when not ready or when the entry point is not loaded, else the
 * program is made current through the guard and the value uploaded. No
 * OpenGL error is tested.
 */
template <class TFunc, class... TArgs>
bool b_Upload(bool b_ready, CGLState *p_state, GLuint n_program, TFunc p_func, TArgs... t_args)
{
	if(!b_ready || !p_func || !p_state)
		return false;
	p_state->BindProgram(n_program);
	p_func(t_args...);
	return true;
}

/** Loads the setters that no support test covers; their absence is not a failure. */
void LoadOptionalSetters()
{
	if(CGLExtensionHandler::b_SupportedExtension("GL_EXT_gpu_shader4"))
		CGLExtensionHandler::n_GetEXTGPUShader4FuncPointers();
	if(CGLExtensionHandler::b_SupportedVersion(2, 1))
		CGLExtensionHandler::n_GetGL21FuncPointers();
}

/** Everything b_Compile calls; without it nothing is attempted. */
bool b_CompileEntryPointsLoaded()
{
	return glep::glCreateProgram && glep::glCreateShader && glep::glShaderSource &&
		glep::glCompileShader && glep::glGetShaderiv && glep::glGetShaderInfoLog &&
		glep::glAttachShader && glep::glDeleteProgram && glep::glDeleteShader;
}

/**
 * Creates, loads and compiles the shader of one stage into r_n_shader and
 * appends its info log. True when the stage compiled, and for a stage
 * without text or whose shader could not be created (an error left by the
 * creation is seen at the end of the compile).
 */
bool b_CompileStage(const char *p_s_source, GLenum n_type, const char *p_s_header,
	GLuint &r_n_shader, char **p_s_info_log)
{
	r_n_shader = (p_s_source)? glep::glCreateShader(n_type) : 0;
	if(!r_n_shader)
		return true;
	const GLint n_source_length = GLint(std::strlen(p_s_source));
	glep::glShaderSource(r_n_shader, 1, &p_s_source, &n_source_length);
	glep::glCompileShader(r_n_shader);
	GLint n_status = 0;
	glep::glGetShaderiv(r_n_shader, GL_COMPILE_STATUS, &n_status);
	if(!b_AppendObjectInfoLog(p_s_info_log, p_s_header, r_n_shader, glep::glGetShaderiv,
	   GL_INFO_LOG_LENGTH, glep::glGetShaderInfoLog))
		return false;
	return n_status == GL_TRUE;
}

} // namespace

CGL_Core_shader::CGL_Core_shader(const char *p_s_vertex_source, const char *p_s_fragment_source)
	:p_s_VertexSource(p_s_vertex_source), p_s_FragmentSource(p_s_fragment_source),
	p_s_GeometrySource(nullptr), b_Compiled(false), b_Linked(false), n_Program(0),
	n_VertexShader(0), n_GeometryShader(0), n_FragmentShader(0)
{
}

CGL_Core_shader::CGL_Core_shader(const char *p_s_vertex_source, const char *p_s_geometry_source,
	const char *p_s_fragment_source)
	:p_s_VertexSource(p_s_vertex_source), p_s_FragmentSource(p_s_fragment_source),
	p_s_GeometrySource(p_s_geometry_source), b_Compiled(false), b_Linked(false), n_Program(0),
	n_VertexShader(0), n_GeometryShader(0), n_FragmentShader(0)
{
}

CGL_Core_shader::~CGL_Core_shader()
{
	CGL_Core_shader::Delete();
}

bool CGL_Core_shader::b_Supported(bool b_vertex, bool b_fragment)
{
	return b_Supported(b_vertex, false, b_fragment);
}

bool CGL_Core_shader::b_Supported(bool /*b_vertex*/, bool b_geometry, bool /*b_fragment*/)
{
	if(!CGLExtensionHandler::b_SupportedVersion(2, 0) ||
	   CGLExtensionHandler::n_GetGL20FuncPointers() != 0)
		return false;
	if(b_geometry && (!CGLExtensionHandler::b_SupportedExtension("GL_EXT_geometry_shader4") ||
	   CGLExtensionHandler::n_GetEXTGeometryShader4FuncPointers() != 0))
		return false;
	LoadOptionalSetters();
	return true;
}

bool CGL_Core_shader::b_Ready() const
{
	return b_Compiled && b_Linked;
}

bool CGL_Core_shader::b_SetGeometryParameter(GLenum n_pname, int n_value)
{
	if(!b_Compiled || b_Linked || !n_GeometryShader || !glep::glProgramParameteriEXT)
		return false;
	glep::glProgramParameteriEXT(n_Program, n_pname, n_value);
	return glGetError() == GL_NO_ERROR;
}

bool CGL_Core_shader::b_SetGeometryInputType(int n_primitive)
{
	return b_SetGeometryParameter(GL_GEOMETRY_INPUT_TYPE_EXT, n_primitive);
}

bool CGL_Core_shader::b_SetGeometryOutputType(int n_primitive)
{
	return b_SetGeometryParameter(GL_GEOMETRY_OUTPUT_TYPE_EXT, n_primitive);
}

bool CGL_Core_shader::b_SetGeometryMaxVertices(int n_vertex_num)
{
	return b_SetGeometryParameter(GL_GEOMETRY_VERTICES_OUT_EXT, n_vertex_num);
}

bool CGL_Core_shader::b_Compile(CGLState * /*p_state*/, char **p_s_info_log)
{
	Delete();
	*p_s_info_log = nullptr;
	if(!b_CompileEntryPointsLoaded())
		return false;
	n_Program = glep::glCreateProgram();
	if(!b_CompileStage(p_s_VertexSource, GL_VERTEX_SHADER, p_s_vertex_header,
	   n_VertexShader, p_s_info_log) ||
	   !b_CompileStage(p_s_GeometrySource, GL_GEOMETRY_SHADER_EXT, p_s_geometry_header,
	   n_GeometryShader, p_s_info_log) ||
	   !b_CompileStage(p_s_FragmentSource, GL_FRAGMENT_SHADER, p_s_fragment_header,
	   n_FragmentShader, p_s_info_log))
		return false; // later stages are not compiled and nothing is attached
	const GLuint p_shader_list[] = {n_VertexShader, n_GeometryShader, n_FragmentShader};
	for(GLuint n_shader : p_shader_list) {
		if(n_shader)
			glep::glAttachShader(n_Program, n_shader);
	}
	b_Compiled = glGetError() == GL_NO_ERROR;
	return b_Compiled;
}

bool CGL_Core_shader::b_Link(char **p_s_info_log)
{
	*p_s_info_log = nullptr;
	if(!b_Compiled || b_Linked || !glep::glLinkProgram ||
	   !glep::glGetProgramiv || !glep::glGetProgramInfoLog)
		return false;
	glep::glLinkProgram(n_Program);
	GLint n_status = 0;
	glep::glGetProgramiv(n_Program, GL_LINK_STATUS, &n_status);
	b_Linked = n_status == GL_TRUE;
	if(!b_AppendObjectInfoLog(p_s_info_log, p_s_link_header, n_Program, glep::glGetProgramiv,
	   GL_INFO_LOG_LENGTH, glep::glGetProgramInfoLog))
		return false;
	// the link status alone decides; an error pending now is left for others
	return b_Linked;
}

void CGL_Core_shader::Bind(CGLState *p_state)
{
	if(p_state)
		p_state->BindProgram(n_Program);
}

void CGL_Core_shader::Release(CGLState *p_state)
{
	if(p_state)
		p_state->BindProgram(0);
}

void CGL_Core_shader::Delete()
{
	b_Compiled = false;
	b_Linked = false;
	if(n_Program) {
		if(glep::glDeleteProgram)
			glep::glDeleteProgram(n_Program);
		CGLState::NotifyDeleteProgramObject(n_Program);
		n_Program = 0;
	}
	GLuint *p_shader_list[] = {&n_VertexShader, &n_GeometryShader, &n_FragmentShader};
	for(GLuint *p_shader : p_shader_list) {
		if(*p_shader && glep::glDeleteShader)
			glep::glDeleteShader(*p_shader);
		*p_shader = 0;
	}
}

int CGL_Core_shader::n_Api() const
{
	return 2;
}

bool CGL_Core_shader::b_BindAttribLocation(int n_index, const char *p_s_name)
{
	if(!b_Compiled || b_Linked || !glep::glBindAttribLocation)
		return false;
	glep::glBindAttribLocation(n_Program, GLuint(n_index), p_s_name);
	return glGetError() == GL_NO_ERROR;
}

int CGL_Core_shader::n_GetActiveUniformNum()
{
	if(!b_Ready() || !glep::glGetProgramiv)
		return -1;
	GLint n_uniform_num = 0;
	glep::glGetProgramiv(n_Program, GL_ACTIVE_UNIFORMS, &n_uniform_num);
	if(glGetError() != GL_NO_ERROR)
		return -1;
	return n_uniform_num;
}

char *CGL_Core_shader::p_s_GetActiveUniform(int n_index, int *p_n_type, int *p_n_size)
{
	if(!b_Ready() || !glep::glGetProgramiv || !glep::glGetActiveUniform)
		return nullptr;
	GLint n_max_length = 0;
	glep::glGetProgramiv(n_Program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &n_max_length);
	return p_s_QueryActiveUniform(n_max_length, p_n_type, p_n_size,
		[&](GLsizei n_buffer_size, GLint *p_size, GLenum *p_type, char *p_s_name) {
			GLsizei n_length = 0;
			glep::glGetActiveUniform(n_Program, GLuint(n_index), n_buffer_size, &n_length,
				p_size, p_type, p_s_name);
		});
}

int CGL_Core_shader::n_GetUniformLocation(const char *p_s_name)
{
	if(!b_Ready() || !glep::glGetUniformLocation)
		return -1;
	return glep::glGetUniformLocation(n_Program, p_s_name);
}

bool CGL_Core_shader::b_Parameter1fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready() && n_kind == 0, p_state, n_Program, glep::glUniform1fv,
		n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Parameter2fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready() && n_kind == 0, p_state, n_Program, glep::glUniform2fv,
		n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Parameter3fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready() && n_kind == 0, p_state, n_Program, glep::glUniform3fv,
		n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready() && n_kind == 0, p_state, n_Program, glep::glUniform4fv,
		n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform1i(CGLState *p_state, int n_location, int n_value)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform1i, n_location, n_value);
}

bool CGL_Core_shader::b_Uniform1iv(CGLState *p_state, int n_location, const int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform1iv, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform2iv(CGLState *p_state, int n_location, const int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform2iv, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform3iv(CGLState *p_state, int n_location, const int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform3iv, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform4iv(CGLState *p_state, int n_location, const int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform4iv, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_UniformMatrix2fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix2fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_Core_shader::b_UniformMatrix3fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix3fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_Core_shader::b_UniformMatrix4fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix4fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_Core_shader::b_Uniform1uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform1uivEXT, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform2uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform2uivEXT, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform3uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform3uivEXT, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_Uniform4uiv(CGLState *p_state, int n_location, const unsigned int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniform4uivEXT, n_location, n_count, p_value);
}

bool CGL_Core_shader::b_UniformMatrix2x4fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix2x4fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_Core_shader::b_UniformMatrix4x2fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix4x2fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_Core_shader::b_UniformMatrix2x3fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix2x3fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_Core_shader::b_UniformMatrix3x2fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix3x2fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_Core_shader::b_UniformMatrix3x4fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix3x4fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_Core_shader::b_UniformMatrix4x3fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_Program, glep::glUniformMatrix4x3fv, n_location, n_count,
		GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}
