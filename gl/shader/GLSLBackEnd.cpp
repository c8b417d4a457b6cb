// The shared GLSL implementation and the entry points of its two back ends.
#include "gl/shader/GLSLBackEnd.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/shader/ActiveUniform.h"
#include "gl/shader/InfoLog.h"
#include "gl/state/State.h"

#include <cstring>
#include <type_traits>

// The ARB entry points take handles where OpenGL 2.0 takes names; one
// implementation serves both only while they are the same type.
static_assert(std::is_same<GLhandleARB, GLuint>::value, "object handles are OpenGL names");

/** GLSL through GL_ARB_shader_objects, GL_ARB_vertex_shader and GL_ARB_fragment_shader. */
struct TARBShaderEntryPoints {
	// Returned by n_Api; CGL_ARB_program answers 0 and the core back end 2, so the values must
	// stay distinct.
	static constexpr int n_api = 1;
	// Makes b_LinkProgram check glGetError after a good link status; the core table has false
	// here.
	static constexpr bool b_link_tests_error = true;
	// Indexed by stage in the order vertex, geometry, fragment, the same order as p_s_Source. The
	// geometry entry may be null because CGL_ARB_shader passes no geometry text, so
	// b_CompileStages skips that stage before it reads the header.
	static constexpr const char *p_s_header[glsl_StageNum] = {
		"=== vertex shader (ARB) ===\n", nullptr, "=== fragment shader (ARB) ===\n"};
	static constexpr const char *p_s_link_header = "=== shader (ARB) ===\n";
	static constexpr GLenum p_shader_type[glsl_StageNum] = {
		GL_VERTEX_SHADER_ARB, 0, GL_FRAGMENT_SHADER_ARB};
	static constexpr GLenum n_compile_status = GL_OBJECT_COMPILE_STATUS_ARB;
	static constexpr GLenum n_link_status = GL_OBJECT_LINK_STATUS_ARB;
	static constexpr GLenum n_info_log_length = GL_OBJECT_INFO_LOG_LENGTH_ARB;
	static constexpr GLenum n_active_uniforms = GL_OBJECT_ACTIVE_UNIFORMS_ARB;
	static constexpr GLenum n_active_uniform_max_length = GL_OBJECT_ACTIVE_UNIFORM_MAX_LENGTH_ARB;

	// These are references to the pointer variables, not copies. The variables are filled at run
	// time when a support test loads the group, while a constexpr member is fixed at compile time;
	// through the reference every use reads the current pointer.
	static constexpr auto &p_CreateProgram = glep::glCreateProgramObjectARB;
	static constexpr auto &p_CreateShader = glep::glCreateShaderObjectARB;
	static constexpr auto &p_ShaderSource = glep::glShaderSourceARB;
	static constexpr auto &p_CompileShader = glep::glCompileShaderARB;
	// This extension has one parameter query and one log query for shaders and programs alike, so
	// the shader and program members below refer to the same variables. The core table has
	// separate functions for them.
	static constexpr auto &p_GetShaderiv = glep::glGetObjectParameterivARB;
	static constexpr auto &p_GetShaderInfoLog = glep::glGetInfoLogARB;
	static constexpr auto &p_AttachShader = glep::glAttachObjectARB;
	static constexpr auto &p_LinkProgram = glep::glLinkProgramARB;
	static constexpr auto &p_GetProgramiv = glep::glGetObjectParameterivARB;
	static constexpr auto &p_GetProgramInfoLog = glep::glGetInfoLogARB;
	static constexpr auto &p_DeleteProgram = glep::glDeleteObjectARB;
	static constexpr auto &p_DeleteShader = glep::glDeleteObjectARB;
	static constexpr auto &p_BindAttribLocation = glep::glBindAttribLocationARB;
	static constexpr auto &p_GetActiveUniform = glep::glGetActiveUniformARB;
	static constexpr auto &p_GetUniformLocation = glep::glGetUniformLocationARB;
	static constexpr auto &p_Uniform1fv = glep::glUniform1fvARB;
	static constexpr auto &p_Uniform2fv = glep::glUniform2fvARB;
	static constexpr auto &p_Uniform3fv = glep::glUniform3fvARB;
	static constexpr auto &p_Uniform4fv = glep::glUniform4fvARB;
	static constexpr auto &p_Uniform1i = glep::glUniform1iARB;
	static constexpr auto &p_Uniform1iv = glep::glUniform1ivARB;
	static constexpr auto &p_Uniform2iv = glep::glUniform2ivARB;
	static constexpr auto &p_Uniform3iv = glep::glUniform3ivARB;
	static constexpr auto &p_Uniform4iv = glep::glUniform4ivARB;
	static constexpr auto &p_UniformMatrix2fv = glep::glUniformMatrix2fvARB;
	static constexpr auto &p_UniformMatrix3fv = glep::glUniformMatrix3fvARB;
	static constexpr auto &p_UniformMatrix4fv = glep::glUniformMatrix4fvARB;

	// The guard has a separate method for each back end, so the shared code binds through this
	// function and need not know which one applies.
	static void Bind(CGLState *p_state, GLuint n_program) { p_state->BindProgramObject(n_program); }
};

/** OpenGL 2.0 core GLSL, with the geometry stage of GL_EXT_geometry_shader4. */
struct TCoreShaderEntryPoints {
	static constexpr int n_api = 2;
	static constexpr bool b_link_tests_error = false;
	// All stages are filled here, since CGL_Core_shader can be given a geometry text.
	static constexpr const char *p_s_header[glsl_StageNum] = {
		"=== vertex shader (OpenGL 2.0 core) ===\n", "=== geometry shader (EXT) ===\n",
		"=== fragment shader (OpenGL 2.0 core) ===\n"};
	static constexpr const char *p_s_link_header = "=== shader (OpenGL 2.0 core) ===\n";
	// Must keep the order of p_s_header and p_s_Source: b_CompileStages uses one index for all of
	// them, and a swapped entry would compile a text as the wrong kind of shader.
	static constexpr GLenum p_shader_type[glsl_StageNum] = {
		GL_VERTEX_SHADER, GL_GEOMETRY_SHADER_EXT, GL_FRAGMENT_SHADER};
	static constexpr GLenum n_compile_status = GL_COMPILE_STATUS;
	static constexpr GLenum n_link_status = GL_LINK_STATUS;
	static constexpr GLenum n_info_log_length = GL_INFO_LOG_LENGTH;
	static constexpr GLenum n_active_uniforms = GL_ACTIVE_UNIFORMS;
	static constexpr GLenum n_active_uniform_max_length = GL_ACTIVE_UNIFORM_MAX_LENGTH;

	static constexpr auto &p_CreateProgram = glep::glCreateProgram;
	static constexpr auto &p_CreateShader = glep::glCreateShader;
	static constexpr auto &p_ShaderSource = glep::glShaderSource;
	static constexpr auto &p_CompileShader = glep::glCompileShader;
	static constexpr auto &p_GetShaderiv = glep::glGetShaderiv;
	static constexpr auto &p_GetShaderInfoLog = glep::glGetShaderInfoLog;
	static constexpr auto &p_AttachShader = glep::glAttachShader;
	static constexpr auto &p_LinkProgram = glep::glLinkProgram;
	static constexpr auto &p_GetProgramiv = glep::glGetProgramiv;
	static constexpr auto &p_GetProgramInfoLog = glep::glGetProgramInfoLog;
	static constexpr auto &p_DeleteProgram = glep::glDeleteProgram;
	static constexpr auto &p_DeleteShader = glep::glDeleteShader;
	static constexpr auto &p_BindAttribLocation = glep::glBindAttribLocation;
	static constexpr auto &p_GetActiveUniform = glep::glGetActiveUniform;
	static constexpr auto &p_GetUniformLocation = glep::glGetUniformLocation;
	static constexpr auto &p_Uniform1fv = glep::glUniform1fv;
	static constexpr auto &p_Uniform2fv = glep::glUniform2fv;
	static constexpr auto &p_Uniform3fv = glep::glUniform3fv;
	static constexpr auto &p_Uniform4fv = glep::glUniform4fv;
	static constexpr auto &p_Uniform1i = glep::glUniform1i;
	static constexpr auto &p_Uniform1iv = glep::glUniform1iv;
	static constexpr auto &p_Uniform2iv = glep::glUniform2iv;
	static constexpr auto &p_Uniform3iv = glep::glUniform3iv;
	static constexpr auto &p_Uniform4iv = glep::glUniform4iv;
	static constexpr auto &p_UniformMatrix2fv = glep::glUniformMatrix2fv;
	static constexpr auto &p_UniformMatrix3fv = glep::glUniformMatrix3fv;
	static constexpr auto &p_UniformMatrix4fv = glep::glUniformMatrix4fv;

	static void Bind(CGLState *p_state, GLuint n_program) { p_state->BindProgram(n_program); }
};

// Stores the pointers only. The order inside p_s_Source gives each text its stage index, and the
// zero names make a Delete before the first compile harmless to OpenGL.
template <class TEntryPoints>
CGLSLBackEnd<TEntryPoints>::CGLSLBackEnd(const char *p_s_vertex_source,
	const char *p_s_geometry_source, const char *p_s_fragment_source)
	:p_s_Source{p_s_vertex_source, p_s_geometry_source, p_s_fragment_source},
	b_Compiled(false), b_Linked(false), n_Program(0), n_Shader{0, 0, 0}
{
}

template <class TEntryPoints>
CGLSLBackEnd<TEntryPoints>::~CGLSLBackEnd()
{
	// The qualified name calls this class's Delete without virtual dispatch. It issues OpenGL
	// deletes, so the context must still be current here.
	CGLSLBackEnd::Delete();
}

// glUniform* writes to the program that is current, not to one named in the call, so an upload has
// to go through a binding first. False means nothing was bound.
template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_MakeCurrent(CGLState *p_state)
{
	if(!b_Ready() || !p_state)
		return false;
	TEntryPoints::Bind(p_state, n_Program);
	return true;
}

/**
 * Creates, loads and compiles the shader of each stage with a text, in
 * order, appending each info log; stops at the first stage that fails. A
 * stage whose shader could not be created is skipped (the error left by the
 * creation is seen at the end of the compile). On success attaches them all.
 */
template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_CompileStages(char **p_s_info_log)
{
	typedef TEntryPoints T;
	for(int i = 0; i < glsl_StageNum; ++ i) {
		const char *p_s_source = p_s_Source[i];
		GLuint &r_n_shader = n_Shader[i];
		// No shader is created for a missing text. With vertex and fragment texts only, index 1
		// gets 0 and the loop goes on to index 2.
		r_n_shader = (p_s_source)? T::p_CreateShader(T::p_shader_type[i]) : 0;
		if(!r_n_shader)
			continue;
		// The length is measured at each compile, which is why the text must still be valid then.
		// Passing it means OpenGL takes exactly this many characters.
		const GLint n_source_length = GLint(std::strlen(p_s_source));
		T::p_ShaderSource(r_n_shader, 1, &p_s_source, &n_source_length);
		T::p_CompileShader(r_n_shader);
		// Starts as GL_FALSE, so a query that writes nothing counts as a failed compile.
		GLint n_status = 0;
		T::p_GetShaderiv(r_n_shader, T::n_compile_status, &n_status);
		// The log is appended before the status is looked at. That order gives the caller the
		// messages of a refused shader as well as the warnings of an accepted one; with the
		// operands swapped, a failed stage would return without its log.
		if(!b_AppendObjectInfoLog(p_s_info_log, T::p_s_header[i], r_n_shader, T::p_GetShaderiv,
		   T::n_info_log_length, T::p_GetShaderInfoLog) || n_status != GL_TRUE)
			return false; // later stages are not compiled and nothing is attached
	}
	// Runs only after every stage has passed, so a program never holds just some of its compiled
	// shaders. Stages without a shader hold 0 and are passed over.
	for(GLuint n_shader : n_Shader) {
		if(n_shader)
			T::p_AttachShader(n_Program, n_shader);
	}
	return true;
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Compile(CGLState * /*p_state*/, char **p_s_info_log)
{
	typedef TEntryPoints T;
	// Comes before any test, so even a compile that is refused below leaves no old program and no
	// old flags. It also allows the same object to be compiled again.
	Delete();
	CInfoLogTarget t_log(p_s_info_log);
	// The delete functions are required too, although the compile itself does not call them:
	// Delete needs them to free what is created from here on.
	if(!T::p_CreateProgram || !T::p_CreateShader || !T::p_ShaderSource || !T::p_CompileShader ||
	   !T::p_GetShaderiv || !T::p_GetShaderInfoLog || !T::p_AttachShader ||
	   !T::p_DeleteProgram || !T::p_DeleteShader)
		return false; // without everything the compile calls, nothing is attempted
	n_Program = T::p_CreateProgram();
	// On failure the names made so far stay in the members until the next Delete, b_Compile or
	// destruction. b_Compiled is still false, so b_Link and b_BindAttribLocation refuse them.
	if(!b_CompileStages(t_log.p_s_Log()))
		return false;
	// This is where a failed shader creation shows: its stage was skipped without a message, but
	// the error it raised makes the result false. An error pending from before the compile has the
	// same effect.
	b_Compiled = glGetError() == GL_NO_ERROR;
	return b_Compiled;
}

/** Links, reads the link status and appends the program's info log. */
template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_LinkProgram(char **p_s_info_log)
{
	typedef TEntryPoints T;
	T::p_LinkProgram(n_Program);
	// As in the compile, 0 stands for failure until OpenGL writes a status.
	GLint n_status = 0;
	T::p_GetProgramiv(n_Program, T::n_link_status, &n_status);
	// Fetched before the status is tested, so the linker's messages reach the caller when the link
	// fails. A log that could not be appended also fails the link.
	const bool b_logged = b_AppendObjectInfoLog(p_s_info_log, T::p_s_link_header, n_Program,
		T::p_GetProgramiv, T::n_info_log_length, T::p_GetProgramInfoLog);
	if(!b_logged || n_status != GL_TRUE)
		return false;
	// For the core table the first operand is already true, so glGetError is not called and a
	// pending error stays queued for the next check.
	return !T::b_link_tests_error || glGetError() == GL_NO_ERROR;
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Link(char **p_s_info_log)
{
	typedef TEntryPoints T;
	CInfoLogTarget t_log(p_s_info_log);
	// b_Linked blocks a second link only after a successful one; after a failed link it is still
	// false, so for example attribute locations can be changed and the link tried again without
	// compiling.
	if(!b_Compiled || b_Linked || !T::p_LinkProgram || !T::p_GetProgramiv || !T::p_GetProgramInfoLog)
		return false;
	b_Linked = b_LinkProgram(t_log.p_s_Log());
	return b_Linked;
}

template <class TEntryPoints>
void CGLSLBackEnd<TEntryPoints>::Bind(CGLState *p_state)
{
	// Before a compile, and after Delete, n_Program is 0, so Bind then unbinds whatever program
	// was current.
	if(p_state)
		TEntryPoints::Bind(p_state, n_Program);
}

template <class TEntryPoints>
void CGLSLBackEnd<TEntryPoints>::Release(CGLState *p_state)
{
	// Program 0 means no program object, which returns drawing to the fixed-function pipeline.
	if(p_state)
		TEntryPoints::Bind(p_state, 0);
}

template <class TEntryPoints>
void CGLSLBackEnd<TEntryPoints>::Delete()
{
	typedef TEntryPoints T;
	// Cleared first and without condition, so the object stops accepting links and uniform work
	// even when there is nothing to delete.
	b_Compiled = false;
	b_Linked = false;
	if(n_Program) {
		if(T::p_DeleteProgram)
			T::p_DeleteProgram(n_Program);
		// OpenGL may hand out a deleted name again. If the guard still recorded it as bound,
		// binding a new program with that name could be skipped. The call needs the old name, so
		// it comes before the reset.
		CGLState::NotifyDeleteProgramObject(n_Program);
		n_Program = 0;
	}
	// OpenGL keeps an attached shader alive until it is detached, which deleting the program does.
	// The names are set to 0 so that a second Delete, such as the one in the destructor, does
	// nothing more.
	for(GLuint &r_n_shader : n_Shader) {
		if(r_n_shader && T::p_DeleteShader)
			T::p_DeleteShader(r_n_shader);
		r_n_shader = 0;
	}
}

template <class TEntryPoints>
int CGLSLBackEnd<TEntryPoints>::n_Api() const
{
	return TEntryPoints::n_api;
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_BindAttribLocation(int n_index, const char *p_s_name)
{
	// An attribute location takes effect at the next link, so it is accepted only between a
	// successful compile and a successful link.
	if(!b_Compiled || b_Linked || !TEntryPoints::p_BindAttribLocation)
		return false;
	// A negative index turns into a huge unsigned one, -1 into 4294967295, which OpenGL rejects
	// with an error, so the result below is false.
	TEntryPoints::p_BindAttribLocation(n_Program, GLuint(n_index), p_s_name);
	return glGetError() == GL_NO_ERROR;
}

// A result of -1 means the count could not be read; 0 is a valid answer for a program without
// active uniforms.
template <class TEntryPoints>
int CGLSLBackEnd<TEntryPoints>::n_GetActiveUniformNum()
{
	typedef TEntryPoints T;
	if(!b_Ready() || !T::p_GetProgramiv)
		return -1;
	GLint n_uniform_num = 0;
	T::p_GetProgramiv(n_Program, T::n_active_uniforms, &n_uniform_num);
	if(glGetError() != GL_NO_ERROR)
		return -1;
	return n_uniform_num;
}

template <class TEntryPoints>
char *CGLSLBackEnd<TEntryPoints>::p_s_GetActiveUniform(int n_index, int *p_n_type, int *p_n_size)
{
	typedef TEntryPoints T;
	if(!b_Ready() || !T::p_GetProgramiv || !T::p_GetActiveUniform)
		return nullptr;
	// OpenGL counts the terminating null in this length. If the longest name is "color", it is 6:
	// the helper allocates 7 bytes, and that name comes back in the same buffer. For the shorter
	// "mvp" it returns a 4-byte copy instead. An error raised by this query is seen by the
	// helper's glGetError, which then gives null.
	GLint n_max_length = 0;
	T::p_GetProgramiv(n_Program, T::n_active_uniform_max_length, &n_max_length);
	const GLuint n_program = n_Program;
	return p_s_QueryActiveUniform(n_max_length, p_n_type, p_n_size,
		[=](GLsizei n_buffer_size, GLint *p_size, GLenum *p_type, char *p_s_name) {
			// Filled by the call but not passed on, as the helper measures the name itself.
			GLsizei n_length = 0;
			T::p_GetActiveUniform(n_program, GLuint(n_index), n_buffer_size, &n_length,
				p_size, p_type, p_s_name);
		});
}

// Also gives -1 for a name that is not an active uniform, because OpenGL answers that way; the
// caller cannot tell the two cases apart. No error is checked here.
template <class TEntryPoints>
int CGLSLBackEnd<TEntryPoints>::n_GetUniformLocation(const char *p_s_name)
{
	if(!b_Ready() || !TEntryPoints::p_GetUniformLocation)
		return -1;
	return TEntryPoints::p_GetUniformLocation(n_Program, p_s_name);
}

// Kind 0 is a GLSL uniform; kinds 1 to 4 are the assembly parameters of CGL_ARB_program, so for
// them the first argument is false. The four float setters differ only in the entry point, and
// n_count counts vectors: a count of 2 reads 2 floats here and 8 in b_Parameter4fv.
template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Parameter1fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(n_kind == 0, p_state, TEntryPoints::p_Uniform1fv, n_location, n_count, p_value);
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Parameter2fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(n_kind == 0, p_state, TEntryPoints::p_Uniform2fv, n_location, n_count, p_value);
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Parameter3fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(n_kind == 0, p_state, TEntryPoints::p_Uniform3fv, n_location, n_count, p_value);
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
	const float *p_value, int n_count)
{
	return b_Upload(n_kind == 0, p_state, TEntryPoints::p_Uniform4fv, n_location, n_count, p_value);
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Uniform1i(CGLState *p_state, int n_location, int n_value)
{
	// n_value stands where the other setters pass n_count, because glUniform1i takes just a
	// location and a value. Samplers are set this way too: the value is the texture unit's index,
	// not a texture name.
	return b_Upload(true, p_state, TEntryPoints::p_Uniform1i, n_location, n_value);
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Uniform1iv(CGLState *p_state, int n_location,
	const int *p_value, int n_count)
{
	return b_Upload(true, p_state, TEntryPoints::p_Uniform1iv, n_location, n_count, p_value);
}

// The array holds two integers per element, so a count of 3 reads 6 values.
template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Uniform2iv(CGLState *p_state, int n_location,
	const int *p_value, int n_count)
{
	return b_Upload(true, p_state, TEntryPoints::p_Uniform2iv, n_location, n_count, p_value);
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Uniform3iv(CGLState *p_state, int n_location,
	const int *p_value, int n_count)
{
	return b_Upload(true, p_state, TEntryPoints::p_Uniform3iv, n_location, n_count, p_value);
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_Uniform4iv(CGLState *p_state, int n_location,
	const int *p_value, int n_count)
{
	return b_Upload(true, p_state, TEntryPoints::p_Uniform4iv, n_location, n_count, p_value);
}

// A count of 1 reads 4 floats, column by column unless b_transpose is set. n_Transpose adapts the
// flag for OpenGL, which expects it between the count and the values.
template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_UniformMatrix2fv(CGLState *p_state, int n_location,
	bool b_transpose, const float *p_value, int n_count)
{
	return b_Upload(true, p_state, TEntryPoints::p_UniformMatrix2fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}

template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_UniformMatrix3fv(CGLState *p_state, int n_location,
	bool b_transpose, const float *p_value, int n_count)
{
	return b_Upload(true, p_state, TEntryPoints::p_UniformMatrix3fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}

// Each matrix takes 16 floats, so a count of 2 reads 32 from p_value.
template <class TEntryPoints>
bool CGLSLBackEnd<TEntryPoints>::b_UniformMatrix4fv(CGLState *p_state, int n_location,
	bool b_transpose, const float *p_value, int n_count)
{
	return b_Upload(true, p_state, TEntryPoints::p_UniformMatrix4fv, n_location, n_count,
		n_Transpose(b_transpose), p_value);
}

// The member definitions above are templates in a source file, so other units can link to them
// only through these two instantiations. A further entry-point table would need its own line here.
template class CGLSLBackEnd<TARBShaderEntryPoints>;
template class CGLSLBackEnd<TCoreShaderEntryPoints>;
