// GLSL through GL_ARB_shader_objects: compile, link, uniform queries and setters.
#include "gl/shader/ARBShader.h"

#include "gl/extensions/ExtensionHandler.h"
#include "gl/shader/ActiveUniform.h"
#include "gl/shader/InfoLog.h"
#include "gl/state/State.h"

#include <cstring>

namespace {

const char *const p_s_vertex_header = "=== vertex shader (ARB) ===\n";
const char *const p_s_fragment_header = "=== fragment shader (ARB) ===\n";
const char *const p_s_link_header = "=== shader (ARB) ===\n";

/**
 * The common path of every uniform setter: refused (no OpenGL call, guard
 * untouched) when not ready or when the entry point is not loaded, else the
 * program object is made current through the guard and the value uploaded.
 * No OpenGL error is tested.
 */
template <class TFunc, class... TArgs>
bool b_Upload(bool b_ready, CGLState *p_state, GLhandleARB n_program_object,
	TFunc p_func, TArgs... t_args)
{
	if(!b_ready || !p_func || !p_state)
		return false;
	p_state->BindProgramObject(n_program_object);
	p_func(t_args...);
	return true;
}

/** Everything b_Compile calls; without it nothing is attempted. */
bool b_CompileEntryPointsLoaded()
{
	return glep::glCreateProgramObjectARB && glep::glCreateShaderObjectARB &&
		glep::glShaderSourceARB && glep::glCompileShaderARB &&
		glep::glGetObjectParameterivARB && glep::glGetInfoLogARB &&
		glep::glAttachObjectARB && glep::glDeleteObjectARB;
}

/** Reads the info log of an object behind a header into the log text. */
bool b_AppendObjectLog(GLhandleARB n_object, const char *p_s_header, char **p_s_info_log)
{
	return b_AppendObjectInfoLog(p_s_info_log, p_s_header, n_object, glep::glGetObjectParameterivARB,
		GL_OBJECT_INFO_LOG_LENGTH_ARB, glep::glGetInfoLogARB);
}

/**
 * Creates, loads and compiles the shader object of one stage into r_n_shader
 * and appends its info log. True when the stage compiled, and for a stage
 * without text or whose object could not be created (an error left by the
 * creation is seen at the end of the compile).
 */
bool b_CompileStage(const char *p_s_source, GLenum n_type, const char *p_s_header,
	GLhandleARB &r_n_shader, char **p_s_info_log)
{
	r_n_shader = (p_s_source)? glep::glCreateShaderObjectARB(n_type) : 0;
	if(!r_n_shader)
		return true;
	const GLint n_source_length = GLint(std::strlen(p_s_source));
	glep::glShaderSourceARB(r_n_shader, 1, &p_s_source, &n_source_length);
	glep::glCompileShaderARB(r_n_shader);
	GLint n_status = 0;
	glep::glGetObjectParameterivARB(r_n_shader, GL_OBJECT_COMPILE_STATUS_ARB, &n_status);
	if(!b_AppendObjectLog(r_n_shader, p_s_header, p_s_info_log))
		return false;
	return n_status == GL_TRUE;
}

} // namespace

CGL_ARB_shader::CGL_ARB_shader(const char *p_s_vertex_source, const char *p_s_fragment_source)
	:p_s_VertexSource(p_s_vertex_source), p_s_FragmentSource(p_s_fragment_source),
	b_Compiled(false), b_Linked(false), n_ProgramObject(0), n_VertexShaderObject(0),
	n_FragmentShaderObject(0)
{
}

CGL_ARB_shader::~CGL_ARB_shader()
{
	CGL_ARB_shader::Delete();
}

bool CGL_ARB_shader::b_Supported(bool b_vertex, bool b_fragment)
{
	if(!CGLExtensionHandler::b_SupportedExtension("GL_ARB_shading_language_100"))
		return false;
	if(b_vertex && (!CGLExtensionHandler::b_SupportedExtension("GL_ARB_vertex_shader") ||
	   CGLExtensionHandler::n_GetARBVertexShaderFuncPointers() != 0))
		return false;
	if(b_fragment && (!CGLExtensionHandler::b_SupportedExtension("GL_ARB_fragment_shader") ||
	   CGLExtensionHandler::n_GetARBFragmentShaderFuncPointers() != 0))
		return false;
	return CGLExtensionHandler::b_SupportedExtension("GL_ARB_shader_objects") &&
		CGLExtensionHandler::n_GetARBShaderObjectsFuncPointers() == 0;
}

bool CGL_ARB_shader::b_Ready() const
{
	return b_Compiled && b_Linked;
}

bool CGL_ARB_shader::b_Compile(CGLState * /*p_state*/, char **p_s_info_log)
{
	Delete();
	*p_s_info_log = nullptr;
	if(!b_CompileEntryPointsLoaded())
		return false;
	n_ProgramObject = glep::glCreateProgramObjectARB();
	if(!b_CompileStage(p_s_VertexSource, GL_VERTEX_SHADER_ARB, p_s_vertex_header,
	   n_VertexShaderObject, p_s_info_log) ||
	   !b_CompileStage(p_s_FragmentSource, GL_FRAGMENT_SHADER_ARB, p_s_fragment_header,
	   n_FragmentShaderObject, p_s_info_log))
		return false; // the fragment stage is not compiled and nothing is attached
	if(n_VertexShaderObject)
		glep::glAttachObjectARB(n_ProgramObject, n_VertexShaderObject);
	if(n_FragmentShaderObject)
		glep::glAttachObjectARB(n_ProgramObject, n_FragmentShaderObject);
	b_Compiled = glGetError() == GL_NO_ERROR;
	return b_Compiled;
}

bool CGL_ARB_shader::b_Link(char **p_s_info_log)
{
	*p_s_info_log = nullptr;
	if(!b_Compiled || b_Linked || !glep::glLinkProgramARB ||
	   !glep::glGetObjectParameterivARB || !glep::glGetInfoLogARB)
		return false;
	glep::glLinkProgramARB(n_ProgramObject);
	GLint n_status = 0;
	glep::glGetObjectParameterivARB(n_ProgramObject, GL_OBJECT_LINK_STATUS_ARB, &n_status);
	b_Linked = n_status == GL_TRUE;
	if(!b_AppendObjectLog(n_ProgramObject, p_s_link_header, p_s_info_log))
		return false;
	return b_Linked && glGetError() == GL_NO_ERROR;
}

void CGL_ARB_shader::Bind(CGLState *p_state)
{
	if(p_state)
		p_state->BindProgramObject(n_ProgramObject);
}

void CGL_ARB_shader::Release(CGLState *p_state)
{
	if(p_state)
		p_state->BindProgramObject(0);
}

void CGL_ARB_shader::Delete()
{
	b_Compiled = false;
	b_Linked = false;
	if(n_ProgramObject) {
		if(glep::glDeleteObjectARB)
			glep::glDeleteObjectARB(n_ProgramObject);
		CGLState::NotifyDeleteProgramObject(n_ProgramObject);
		n_ProgramObject = 0;
	}
	GLhandleARB *p_shader_list[] = {&n_VertexShaderObject, &n_FragmentShaderObject};
	for(GLhandleARB *p_shader : p_shader_list) {
		if(*p_shader && glep::glDeleteObjectARB)
			glep::glDeleteObjectARB(*p_shader);
		*p_shader = 0;
	}
}

int CGL_ARB_shader::n_Api() const
{
	return 1;
}

bool CGL_ARB_shader::b_BindAttribLocation(int n_index, const char *p_s_name)
{
	if(!b_Compiled || b_Linked || !glep::glBindAttribLocationARB)
		return false;
	glep::glBindAttribLocationARB(n_ProgramObject, GLuint(n_index), p_s_name);
	return glGetError() == GL_NO_ERROR;
}

int CGL_ARB_shader::n_GetActiveUniformNum()
{
	if(!b_Ready() || !glep::glGetObjectParameterivARB)
		return -1;
	GLint n_uniform_num = 0;
	glep::glGetObjectParameterivARB(n_ProgramObject, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &n_uniform_num);
	if(glGetError() != GL_NO_ERROR)
		return -1;
	return n_uniform_num;
}

char *CGL_ARB_shader::p_s_GetActiveUniform(int n_index, int *p_n_type, int *p_n_size)
{
	if(!b_Ready() || !glep::glGetObjectParameterivARB || !glep::glGetActiveUniformARB)
		return nullptr;
	GLint n_max_length = 0;
	glep::glGetObjectParameterivARB(n_ProgramObject, GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB,
		&n_max_length);
	return p_s_QueryActiveUniform(n_max_length, p_n_type, p_n_size,
		[&](GLsizei n_buffer_size, GLint *p_size, GLenum *p_type, char *p_s_name) {
			GLsizei n_length = 0;
			glep::glGetActiveUniformARB(n_ProgramObject, GLuint(n_index), n_buffer_size, &n_length,
				p_size, p_type, p_s_name);
		});
}

int CGL_ARB_shader::n_GetUniformLocation(const char *p_s_name)
{
	if(!b_Ready() || !glep::glGetUniformLocationARB)
		return -1;
	return glep::glGetUniformLocationARB(n_ProgramObject, p_s_name);
}

bool CGL_ARB_shader::b_Parameter1fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready() && n_kind == 0, p_state, n_ProgramObject, glep::glUniform1fvARB,
		n_location, n_count, p_value);
}

bool CGL_ARB_shader::b_Parameter2fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready() && n_kind == 0, p_state, n_ProgramObject, glep::glUniform2fvARB,
		n_location, n_count, p_value);
}

bool CGL_ARB_shader::b_Parameter3fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready() && n_kind == 0, p_state, n_ProgramObject, glep::glUniform3fvARB,
		n_location, n_count, p_value);
}

bool CGL_ARB_shader::b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready() && n_kind == 0, p_state, n_ProgramObject, glep::glUniform4fvARB,
		n_location, n_count, p_value);
}

bool CGL_ARB_shader::b_Uniform1i(CGLState *p_state, int n_location, int n_value)
{
	return b_Upload(b_Ready(), p_state, n_ProgramObject, glep::glUniform1iARB, n_location, n_value);
}

bool CGL_ARB_shader::b_Uniform1iv(CGLState *p_state, int n_location, const int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_ProgramObject, glep::glUniform1ivARB,
		n_location, n_count, p_value);
}

bool CGL_ARB_shader::b_Uniform2iv(CGLState *p_state, int n_location, const int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_ProgramObject, glep::glUniform2ivARB,
		n_location, n_count, p_value);
}

bool CGL_ARB_shader::b_Uniform3iv(CGLState *p_state, int n_location, const int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_ProgramObject, glep::glUniform3ivARB,
		n_location, n_count, p_value);
}

bool CGL_ARB_shader::b_Uniform4iv(CGLState *p_state, int n_location, const int *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_ProgramObject, glep::glUniform4ivARB,
		n_location, n_count, p_value);
}

bool CGL_ARB_shader::b_UniformMatrix2fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_ProgramObject, glep::glUniformMatrix2fvARB, n_location,
		n_count, GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_ARB_shader::b_UniformMatrix3fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_ProgramObject, glep::glUniformMatrix3fvARB, n_location,
		n_count, GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}

bool CGL_ARB_shader::b_UniformMatrix4fv(CGLState *p_state, int n_location, bool b_transpose,
	const float *p_value, int n_count)
{
	return b_Upload(b_Ready(), p_state, n_ProgramObject, glep::glUniformMatrix4fvARB, n_location,
		n_count, GLboolean((b_transpose)? GL_TRUE : GL_FALSE), p_value);
}
