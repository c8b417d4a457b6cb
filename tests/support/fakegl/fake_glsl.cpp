// The faked GLSL entry points of both interfaces (see fake_glsl.h).
#include "tests/support/fakegl/fake_glsl.h"
#include "tests/support/fakegl/FakeGL.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace fakegl {

namespace {

// The outcome that a test prescribes for a compile or link. Untouched, it means success with an
// empty log, so tests have to script failures only.
struct TScript {
	bool b_success = true;
	std::string s_log;
};

// All state of the faked GLSL interface, both what the program under test created and what the
// test scripted. Keeping it in one object lets a reset be a single assignment; a new field belongs
// here so that it is reset too.
struct TGLSLContext {
	// Shaders and programs draw from the same counter, so one name never stands for both kinds,
	// and the lookups by name rely on that. Names start at 1, as 0 means no object, and a deleted
	// name is not handed out again before a reset.
	GLuint n_next_name = 1;
	std::map<GLuint, TGLSLShader> t_shaders;
	std::map<GLuint, TGLSLProgram> t_programs;
	// Outcomes by shader type, so a test can let fragment shaders fail while vertex shaders
	// compile.
	std::map<GLenum, TScript> t_compile;
	// Holds explicit answers only; b_KnownType takes a known type without an entry as supported.
	std::map<GLenum, bool> t_type_supported;
	TScript t_link;
	// Length reported when a log is empty. It can be scripted because a caller may meet 0 or 1
	// here, depending on whether the terminating zero is counted.
	GLint n_empty_log_length = 0;
	// The list that a program receives when it links successfully; changing it does not touch
	// programs linked before.
	std::vector<TGLSLUniform> v_uniforms;
	// A negative value means that the length is computed from the program's uniforms; see
	// n_UniformMaxLength.
	GLint n_uniform_max_length = -1;
	// Keyed by location alone and not by program. Two programs that use location 3 share this
	// entry, and the value's n_program tells which was current at the last write.
	std::map<GLint, TGLSLUniformValue> t_values;
};

// The function-local static is built on first use, so it is ready even when code that runs during
// static initialisation asks for it.
TGLSLContext &r_Glsl()
{
	static TGLSLContext t_context;
	return t_context;
}

// The comma expression exists for its side effect: it registers the callback during static
// initialisation, and the constant merely receives true. The callback replaces the whole context,
// so pointers to single shaders, programs or uniform values do not survive a reset, and names
// start from 1 again.
const bool b_reset_registered = (OnReset([]() { r_Glsl() = TGLSLContext(); }), true);

// Null is written without quotes, so the log tells a null pointer from a string that happens to
// read "null".
std::string s_Quoted(const char *p_s_text)
{
	return (p_s_text)? "\"" + std::string(p_s_text) + "\"" : std::string("null");
}

const char *p_s_Ptr(const void *p_pointer)
{
	return (p_pointer)? "ptr" : "null";
}

template <class TValue>
std::string s_List(const TValue *p_value, size_t n_value_num)
{
	if(!p_value)
		return "null";
	// A valid pointer with no values gives "[]", while a null pointer gives "null".
	std::string s_list = "[";
	for(size_t i = 0; i < n_value_num; ++ i) {
		char p_s_value[64];
		// All element types are printed as doubles, so 1 and 0.5 read "[1, 0.5]" and integer lists
		// look the same as float lists. With %g there are six significant digits: 1234567 appears
		// as 1.23457e+06. The exact values are in the stored uniform value, not in the log.
		std::snprintf(p_s_value, sizeof(p_s_value), "%g", double(p_value[i]));
		if(i)
			s_list += ", ";
		s_list += p_s_value;
	}
	return s_list + "]";
}

// OpenGL counts the terminating zero, so the log "abc" has length 4. Only an empty log uses the
// scripted length.
GLint n_LogLength(const std::string &s_log)
{
	return (s_log.empty())? r_Glsl().n_empty_log_length : GLint(s_log.size() + 1);
}

/** Copies a log as glGet*InfoLog does: at most n_buffer_size bytes with the zero. */
void CopyLog(const std::string &s_log, GLsizei n_buffer_size, GLsizei *p_length, char *p_s_dest)
{
	// With no room for even the zero, nothing is written and the reported length is 0.
	if(n_buffer_size <= 0 || !p_s_dest) {
		if(p_length)
			*p_length = 0;
		return;
	}
	// The buffer size is at least 1 here, so the subtraction cannot go below zero. A log of 10
	// characters in a buffer of 4 is cut to 3 characters and the zero, and the reported length is
	// 3, without the zero.
	const size_t n_copy = std::min(s_log.size(), size_t(n_buffer_size - 1));
	std::memcpy(p_s_dest, s_log.data(), n_copy);
	p_s_dest[n_copy] = 0;
	if(p_length)
		*p_length = GLsizei(n_copy);
}

bool b_KnownType(GLenum n_type)
{
	if(n_type != GL_VERTEX_SHADER && n_type != GL_FRAGMENT_SHADER && n_type != GL_GEOMETRY_SHADER_EXT)
		return false;
	// The scripted answer can switch off one of the three types above but cannot add a fourth,
	// because those were already refused.
	const auto p_entry = r_Glsl().t_type_supported.find(n_type);
	return p_entry == r_Glsl().t_type_supported.end() || p_entry->second;
}

/** OpenGL's error for a name that is not an object of the kind asked for. */
void PushNotThatObjectError(GLuint n_name)
{
	// A program name passed to glCompileShader gives GL_INVALID_OPERATION; a name in neither map,
	// 0 included, gives GL_INVALID_VALUE.
	const bool b_other_kind = r_Glsl().t_shaders.count(n_name) || r_Glsl().t_programs.count(n_name);
	PushError((b_other_kind)? GL_INVALID_OPERATION : GL_INVALID_VALUE);
}

// Looks a shader up and raises the error itself when there is none, so callers just skip their
// work on null and must not push a second error. p_Program does the same for programs.
TGLSLShader *p_Shader(GLuint n_name)
{
	auto p_shader = r_Glsl().t_shaders.find(n_name);
	if(p_shader != r_Glsl().t_shaders.end())
		return &p_shader->second;
	PushNotThatObjectError(n_name);
	return nullptr;
}

TGLSLProgram *p_Program(GLuint n_name)
{
	auto p_program = r_Glsl().t_programs.find(n_name);
	if(p_program != r_Glsl().t_programs.end())
		return &p_program->second;
	PushNotThatObjectError(n_name);
	return nullptr;
}

// ---- the shared behaviour of both interfaces ----------------------------------

GLuint n_CreateProgram(const char *p_s_function, bool b_arb)
{
	Record(p_s_function, "%s", "");
	const GLuint n_name = r_Glsl().n_next_name ++;
	TGLSLProgram t_program;
	// Notes which interface created the object, for a test to inspect. The functions here do not
	// branch on it, so an object made through one interface is accepted by the other.
	t_program.b_arb = b_arb;
	r_Glsl().t_programs[n_name] = t_program;
	AfterCall(p_s_function);
	return n_name;
}

GLuint n_CreateShader(const char *p_s_function, GLenum n_type, bool b_arb)
{
	Record(p_s_function, "%s", s_Enum(n_type).c_str());
	GLuint n_name = 0;
	// A refused type consumes no name: the function returns 0, and the next object gets the name
	// this one would have had.
	if(!b_KnownType(n_type))
		PushError(GL_INVALID_ENUM);
	else {
		n_name = r_Glsl().n_next_name ++;
		TGLSLShader t_shader;
		t_shader.n_type = n_type;
		t_shader.b_arb = b_arb;
		r_Glsl().t_shaders[n_name] = t_shader;
	}
	AfterCall(p_s_function);
	return n_name;
}

void ShaderSource(const char *p_s_function, GLuint n_shader, GLsizei n_count,
	const char *const *p_string_list, const GLint *p_length_list)
{
	// The pieces are joined before the call is logged so that the log shows the whole source. A
	// negative count gives an empty text, as the loop does not run.
	std::string s_source;
	for(GLsizei i = 0; p_string_list && i < n_count; ++ i) {
		if(!p_string_list[i])
			continue;
		// A length of zero or more is taken literally, while a negative one or a null length list
		// means a zero-terminated string. The strings "abcdef" and "gh" with lengths 3 and -1 give
		// "abcgh".
		if(p_length_list && p_length_list[i] >= 0)
			s_source.append(p_string_list[i], size_t(p_length_list[i]));
		else
			s_source += p_string_list[i];
	}
	Record(p_s_function, "%u, %d, %s", n_shader, n_count, s_Quoted(s_source.c_str()).c_str());
	// The count is checked before the name, so one bad call raises one error. On success the new
	// source replaces the old one, but the compile status stays until the next compile.
	if(n_count < 0)
		PushError(GL_INVALID_VALUE);
	else if(TGLSLShader *p_shader = p_Shader(n_shader))
		p_shader->s_source = s_source;
	AfterCall(p_s_function);
}

void CompileShader(const char *p_s_function, GLuint n_shader)
{
	Record(p_s_function, "%u", n_shader);
	if(TGLSLShader *p_shader = p_Shader(n_shader)) {
		// An unscripted type gets a default entry from the map, which means success. The source is
		// not examined: the script alone decides, and it is read at this moment, so a result
		// scripted later does not alter a shader that is already compiled.
		const TScript &r_script = r_Glsl().t_compile[p_shader->n_type];
		++ p_shader->n_compile_count;
		p_shader->b_compiled = r_script.b_success;
		p_shader->s_log = r_script.s_log;
	}
	AfterCall(p_s_function);
}

void AttachShader(const char *p_s_function, GLuint n_program, GLuint n_shader)
{
	Record(p_s_function, "%u, %u", n_program, n_shader);
	// If the program is unknown, the condition below does not look the shader up, so a call with
	// two bad names raises a single error.
	TGLSLProgram *p_program = p_Program(n_program);
	if(p_program && p_Shader(n_shader)) {
		std::vector<GLuint> &r_v_attached = p_program->v_attached;
		// Attaching the same shader twice is an error in OpenGL. The program keeps the name and
		// not a pointer, so the list stays usable after the shader is deleted.
		if(std::find(r_v_attached.begin(), r_v_attached.end(), n_shader) != r_v_attached.end())
			PushError(GL_INVALID_OPERATION);
		else
			r_v_attached.push_back(n_shader);
	}
	AfterCall(p_s_function);
}

void LinkProgram(const char *p_s_function, GLuint n_program)
{
	Record(p_s_function, "%u", n_program);
	if(TGLSLProgram *p_program = p_Program(n_program)) {
		bool b_all_compiled = true;
		for(GLuint n_shader : p_program->v_attached) {
			// An attached shader that has been deleted since is passed over and does not fail the
			// link. One that exists but was never compiled, or failed to compile, does.
			const auto p_shader = r_Glsl().t_shaders.find(n_shader);
			if(p_shader != r_Glsl().t_shaders.end() && !p_shader->second.b_compiled)
				b_all_compiled = false;
		}
		++ p_program->n_link_count;
		// Success needs both the script and compiled shaders. The log is the scripted one in
		// either case, so a link that fails through an uncompiled shader may well have an empty
		// log.
		p_program->b_linked = r_Glsl().t_link.b_success && b_all_compiled;
		p_program->s_log = r_Glsl().t_link.s_log;
		// The old list is dropped first, so a failed relink leaves the program with no active
		// uniforms, even if an earlier link had given it some.
		p_program->v_uniforms.clear();
		if(p_program->b_linked)
			p_program->v_uniforms = r_Glsl().v_uniforms;
	}
	AfterCall(p_s_function);
}

GLint n_UniformMaxLength(const TGLSLProgram &r_program)
{
	// A scripted length wins, zero included, so a test can report a maximum that does not match
	// the names.
	if(r_Glsl().n_uniform_max_length >= 0)
		return r_Glsl().n_uniform_max_length;
	GLint n_max = 0;
	// The terminating zero counts: the uniforms "a" and "color" give 6. Without uniforms the
	// result is 0.
	for(const TGLSLUniform &r_uniform : r_program.v_uniforms)
		n_max = std::max(n_max, GLint(r_uniform.s_name.size() + 1));
	return n_max;
}

/** A shader or program parameter; false when the pname does not apply to the object. */
bool b_ObjectParameter(GLuint n_object, GLenum n_pname, GLint *p_value, bool b_shaders, bool b_programs)
{
	// The two flags say which kinds the entry point accepts: glGetShaderiv shaders, glGetProgramiv
	// programs, and the ARB query both.
	const auto p_shader = r_Glsl().t_shaders.find(n_object);
	if(b_shaders && p_shader != r_Glsl().t_shaders.end()) {
		const TGLSLShader &r_shader = p_shader->second;
		switch(n_pname) {
		case GL_COMPILE_STATUS: *p_value = (r_shader.b_compiled)? GL_TRUE : GL_FALSE; return true;
		case GL_INFO_LOG_LENGTH: *p_value = n_LogLength(r_shader.s_log); return true;
		case GL_SHADER_TYPE: *p_value = GLint(r_shader.n_type); return true;
		case GL_SHADER_SOURCE_LENGTH: *p_value = GLint(r_shader.s_source.size() + 1); return true;
		default: PushError(GL_INVALID_ENUM); return false;
		}
	}
	const auto p_program = r_Glsl().t_programs.find(n_object);
	if(b_programs && p_program != r_Glsl().t_programs.end()) {
		const TGLSLProgram &r_program = p_program->second;
		switch(n_pname) {
		case GL_LINK_STATUS: *p_value = (r_program.b_linked)? GL_TRUE : GL_FALSE; return true;
		case GL_INFO_LOG_LENGTH: *p_value = n_LogLength(r_program.s_log); return true;
		case GL_ATTACHED_SHADERS: *p_value = GLint(r_program.v_attached.size()); return true;
		case GL_ACTIVE_UNIFORMS: *p_value = GLint(r_program.v_uniforms.size()); return true;
		case GL_ACTIVE_UNIFORM_MAX_LENGTH: *p_value = n_UniformMaxLength(r_program); return true;
		default: PushError(GL_INVALID_ENUM); return false;
		}
	}
	// Reached for an unknown name and also for an existing object of a kind not accepted, such as
	// a program passed to glGetShaderiv. The helper tells the two apart by its error code.
	PushNotThatObjectError(n_object);
	return false;
}

void GetObjectParameter(const char *p_s_function, GLuint n_object, GLenum n_pname, GLint *p_value,
	bool b_shaders, bool b_programs)
{
	Record(p_s_function, "%u, %s, %s", n_object, s_Enum(n_pname).c_str(), p_s_Ptr(p_value));
	// With a null pointer the query is only logged, and neither the name nor the parameter is
	// checked. The result is not needed, as b_ObjectParameter has raised any error itself.
	if(p_value)
		b_ObjectParameter(n_object, n_pname, p_value, b_shaders, b_programs);
	AfterCall(p_s_function);
}

void GetInfoLog(const char *p_s_function, GLuint n_object, GLsizei n_buffer_size,
	GLsizei *p_length, char *p_s_log, bool b_shaders, bool b_programs)
{
	Record(p_s_function, "%u, %d, %s", n_object, n_buffer_size, p_s_Ptr(p_s_log));
	const auto p_shader = r_Glsl().t_shaders.find(n_object);
	const auto p_program = r_Glsl().t_programs.find(n_object);
	// The branches exclude each other, so a call raises at most one of these errors, and a
	// negative size is reported before a bad name.
	if(n_buffer_size < 0)
		PushError(GL_INVALID_VALUE);
	else if(b_shaders && p_shader != r_Glsl().t_shaders.end())
		CopyLog(p_shader->second.s_log, n_buffer_size, p_length, p_s_log);
	else if(b_programs && p_program != r_Glsl().t_programs.end())
		CopyLog(p_program->second.s_log, n_buffer_size, p_length, p_s_log);
	else
		PushNotThatObjectError(n_object);
	AfterCall(p_s_function);
}

void BindAttribLocation(const char *p_s_function, GLuint n_program, GLuint n_index, const char *p_s_name)
{
	Record(p_s_function, "%u, %u, %s", n_program, n_index, s_Quoted(p_s_name).c_str());
	if(TGLSLProgram *p_program = p_Program(n_program)) {
		// OpenGL reserves names that begin with "gl_" and refuses to bind them; a null name is
		// answered with the same error. Binding a name again replaces its index. The table is a
		// record for tests, as LinkProgram does not read it.
		if(!p_s_name || !std::strncmp(p_s_name, "gl_", 3))
			PushError(GL_INVALID_OPERATION);
		else
			p_program->t_attrib_locations[p_s_name] = n_index;
	}
	AfterCall(p_s_function);
}

void GetActiveUniform(const char *p_s_function, GLuint n_program, GLuint n_index, GLsizei n_buffer_size,
	GLsizei *p_length, GLint *p_size, GLenum *p_type, char *p_s_name)
{
	Record(p_s_function, "%u, %u, %d, %s", n_program, n_index, n_buffer_size, p_s_Ptr(p_s_name));
	if(TGLSLProgram *p_program = p_Program(n_program)) {
		// The index is unsigned, so the upper bound is enough. A program that is not linked has an
		// empty list, and every index is refused for it.
		if(n_index >= p_program->v_uniforms.size() || n_buffer_size < 0)
			PushError(GL_INVALID_VALUE);
		else {
			const TGLSLUniform &r_uniform = p_program->v_uniforms[n_index];
			// Names follow the same rules as logs: they are cut to fit the buffer, and the length
			// leaves out the zero. Size and type are optional outputs and may be null.
			CopyLog(r_uniform.s_name, n_buffer_size, p_length, p_s_name);
			if(p_size)
				*p_size = r_uniform.n_size;
			if(p_type)
				*p_type = r_uniform.n_type;
		}
	}
	AfterCall(p_s_function);
}

GLint n_GetUniformLocation(const char *p_s_function, GLuint n_program, const char *p_s_name)
{
	Record(p_s_function, "%u, %s", n_program, s_Quoted(p_s_name).c_str());
	GLint n_location = -1;
	if(TGLSLProgram *p_program = p_Program(n_program)) {
		// Asking an unlinked program is an error in OpenGL, and the result is -1 as well. An
		// unknown or null name in a linked program also gives -1, but without an error.
		if(!p_program->b_linked)
			PushError(GL_INVALID_OPERATION);
		else if(p_s_name) {
			// The location is the one the test scripted with the uniform, not its position in the
			// list. The loop does not stop at a match, so the last of several equal names decides.
			for(const TGLSLUniform &r_uniform : p_program->v_uniforms) {
				if(r_uniform.s_name == p_s_name)
					n_location = r_uniform.n_location;
			}
		}
	}
	AfterCall(p_s_function);
	return n_location;
}

void DeleteProgram(const char *p_s_function, GLuint n_program)
{
	Record(p_s_function, "%u", n_program);
	// OpenGL ignores a delete of 0 silently, so it is tested before p_Program, which would raise
	// an error for it.
	if(n_program && p_Program(n_program))
		r_Glsl().t_programs.erase(n_program);
	AfterCall(p_s_function);
}

void DeleteShader(const char *p_s_function, GLuint n_shader)
{
	Record(p_s_function, "%u", n_shader);
	// The entry goes at once, even while the shader is attached to a program. The program keeps
	// the name in its list, and LinkProgram copes with that.
	if(n_shader && p_Shader(n_shader))
		r_Glsl().t_shaders.erase(n_shader);
	AfterCall(p_s_function);
}

/** The value a setter wrote at a location, as p_GLSLUniformValue reports it. */
void StoreUniformValue(const char *p_s_function, GLint n_location, GLsizei n_count, GLboolean b_transpose,
	std::vector<double> v_values)
{
	TGLSLUniformValue t_value;
	t_value.s_function = p_s_function;
	// glUseProgram and glUseProgramObjectARB both keep it there (FakeBinding.h)
	t_value.n_program = GLuint(n_Integer(GL_CURRENT_PROGRAM));
	t_value.n_count = n_count;
	t_value.b_transpose = b_transpose != GL_FALSE;
	t_value.v_values = std::move(v_values);
	// Replaces whatever was stored at this location, so a test sees the last write only; the log
	// keeps the sequence.
	r_Glsl().t_values[n_location] = std::move(t_value);
}

template <class TValue>
void SetUniform(const char *p_s_function, size_t n_components, GLint n_location, GLsizei n_count,
	bool b_matrix, GLboolean b_transpose, const TValue *p_value)
{
	// Counts single values, not elements: glUniform3fv with a count of 2 reads 6, and
	// glUniformMatrix4fv with a count of 1 reads 16. A negative count becomes 0, which keeps the
	// log line below from reading the array.
	const size_t n_value_num = (n_count > 0)? n_components * size_t(n_count) : 0;
	if(b_matrix) {
		Record(p_s_function, "%d, %d, %d, %s", n_location, n_count, int(b_transpose),
			s_List(p_value, n_value_num).c_str());
	} else
		Record(p_s_function, "%d, %d, %s", n_location, n_count, s_List(p_value, n_value_num).c_str());
	// Location -1 is ignored without an error, as OpenGL does for uniforms that are not active.
	// The call is in the log nonetheless. A null array stores an empty list along with the count.
	if(n_count < 0)
		PushError(GL_INVALID_VALUE);
	else if(n_location != -1) {
		StoreUniformValue(p_s_function, n_location, n_count, b_transpose,
			(p_value)? std::vector<double>(p_value, p_value + n_value_num) : std::vector<double>());
	}
	AfterCall(p_s_function);
}

void SetUniform1i(const char *p_s_function, GLint n_location, GLint n_value)
{
	// The scalar form logs a bare number: location 5 and value 2 read "5, 2", where glUniform1iv
	// logs "5, 1, [2]". Both are stored alike, as one element with one value.
	Record(p_s_function, "%d, %d", n_location, n_value);
	if(n_location != -1)
		StoreUniformValue(p_s_function, n_location, 1, GL_FALSE, {double(n_value)});
	AfterCall(p_s_function);
}

// ---- OpenGL 2.0 --------------------------------------------------------------

GLuint APIENTRY Fake_glCreateProgram() { return n_CreateProgram("glCreateProgram", false); }
// The entry points of both interfaces are thin wrappers. They differ in the name they log, in the
// b_arb flag of the objects they create and in the kinds of object their queries accept, so
// behaviour is changed in the shared functions above.
GLuint APIENTRY Fake_glCreateShader(GLenum n_type) { return n_CreateShader("glCreateShader", n_type, false); }
void APIENTRY Fake_glShaderSource(GLuint n_shader, GLsizei n_count, const GLchar *const *p_string_list,
	const GLint *p_length_list) { ShaderSource("glShaderSource", n_shader, n_count, p_string_list, p_length_list); }
void APIENTRY Fake_glCompileShader(GLuint n_shader) { CompileShader("glCompileShader", n_shader); }
void APIENTRY Fake_glGetShaderiv(GLuint n_shader, GLenum n_pname, GLint *p_value)
	{ GetObjectParameter("glGetShaderiv", n_shader, n_pname, p_value, true, false); }
void APIENTRY Fake_glGetShaderInfoLog(GLuint n_shader, GLsizei n_size, GLsizei *p_length, GLchar *p_s_log)
	{ GetInfoLog("glGetShaderInfoLog", n_shader, n_size, p_length, p_s_log, true, false); }
void APIENTRY Fake_glAttachShader(GLuint n_program, GLuint n_shader) { AttachShader("glAttachShader", n_program, n_shader); }
void APIENTRY Fake_glLinkProgram(GLuint n_program) { LinkProgram("glLinkProgram", n_program); }
void APIENTRY Fake_glGetProgramiv(GLuint n_program, GLenum n_pname, GLint *p_value)
	{ GetObjectParameter("glGetProgramiv", n_program, n_pname, p_value, false, true); }
void APIENTRY Fake_glGetProgramInfoLog(GLuint n_program, GLsizei n_size, GLsizei *p_length, GLchar *p_s_log)
	{ GetInfoLog("glGetProgramInfoLog", n_program, n_size, p_length, p_s_log, false, true); }
void APIENTRY Fake_glBindAttribLocation(GLuint n_program, GLuint n_index, const GLchar *p_s_name)
	{ BindAttribLocation("glBindAttribLocation", n_program, n_index, p_s_name); }
void APIENTRY Fake_glGetActiveUniform(GLuint n_program, GLuint n_index, GLsizei n_size, GLsizei *p_length,
	GLint *p_size, GLenum *p_type, GLchar *p_s_name)
	{ GetActiveUniform("glGetActiveUniform", n_program, n_index, n_size, p_length, p_size, p_type, p_s_name); }
GLint APIENTRY Fake_glGetUniformLocation(GLuint n_program, const GLchar *p_s_name)
	{ return n_GetUniformLocation("glGetUniformLocation", n_program, p_s_name); }
void APIENTRY Fake_glDeleteProgram(GLuint n_program) { DeleteProgram("glDeleteProgram", n_program); }
void APIENTRY Fake_glDeleteShader(GLuint n_shader) { DeleteShader("glDeleteShader", n_shader); }
void APIENTRY Fake_glUniform1i(GLint n_location, GLint n_value) { SetUniform1i("glUniform1i", n_location, n_value); }

FAKEGL_ENTRY_POINT(glCreateProgram, Fake_glCreateProgram);
FAKEGL_ENTRY_POINT(glCreateShader, Fake_glCreateShader);
FAKEGL_ENTRY_POINT(glShaderSource, Fake_glShaderSource);
FAKEGL_ENTRY_POINT(glCompileShader, Fake_glCompileShader);
FAKEGL_ENTRY_POINT(glGetShaderiv, Fake_glGetShaderiv);
FAKEGL_ENTRY_POINT(glGetShaderInfoLog, Fake_glGetShaderInfoLog);
FAKEGL_ENTRY_POINT(glAttachShader, Fake_glAttachShader);
FAKEGL_ENTRY_POINT(glLinkProgram, Fake_glLinkProgram);
FAKEGL_ENTRY_POINT(glGetProgramiv, Fake_glGetProgramiv);
FAKEGL_ENTRY_POINT(glGetProgramInfoLog, Fake_glGetProgramInfoLog);
FAKEGL_ENTRY_POINT(glBindAttribLocation, Fake_glBindAttribLocation);
FAKEGL_ENTRY_POINT(glGetActiveUniform, Fake_glGetActiveUniform);
FAKEGL_ENTRY_POINT(glGetUniformLocation, Fake_glGetUniformLocation);
FAKEGL_ENTRY_POINT(glDeleteProgram, Fake_glDeleteProgram);
FAKEGL_ENTRY_POINT(glDeleteShader, Fake_glDeleteShader);
FAKEGL_ENTRY_POINT(glUniform1i, Fake_glUniform1i);

// ---- GL_ARB_shader_objects and GL_ARB_vertex_shader ------------------------

GLhandleARB APIENTRY Fake_glCreateProgramObjectARB() { return n_CreateProgram("glCreateProgramObjectARB", true); }
GLhandleARB APIENTRY Fake_glCreateShaderObjectARB(GLenum n_type)
	{ return n_CreateShader("glCreateShaderObjectARB", n_type, true); }
// This prototype has no inner const on the string list, but the pointer converts to the read-only
// form that ShaderSource takes without a cast.
void APIENTRY Fake_glShaderSourceARB(GLhandleARB n_shader, GLsizei n_count, const GLcharARB **p_string_list,
	const GLint *p_length_list) { ShaderSource("glShaderSourceARB", n_shader, n_count, p_string_list, p_length_list); }
void APIENTRY Fake_glCompileShaderARB(GLhandleARB n_shader) { CompileShader("glCompileShaderARB", n_shader); }
// The ARB interface has one query for both kinds of object, hence both flags. Its GL_OBJECT_
// enumerants have the same values as the OpenGL 2.0 ones, so the switches in b_ObjectParameter
// serve both.
void APIENTRY Fake_glGetObjectParameterivARB(GLhandleARB n_object, GLenum n_pname, GLint *p_value)
	{ GetObjectParameter("glGetObjectParameterivARB", n_object, n_pname, p_value, true, true); }
void APIENTRY Fake_glGetInfoLogARB(GLhandleARB n_object, GLsizei n_size, GLsizei *p_length, GLcharARB *p_s_log)
	{ GetInfoLog("glGetInfoLogARB", n_object, n_size, p_length, p_s_log, true, true); }
void APIENTRY Fake_glAttachObjectARB(GLhandleARB n_program, GLhandleARB n_shader)
	{ AttachShader("glAttachObjectARB", n_program, n_shader); }
void APIENTRY Fake_glLinkProgramARB(GLhandleARB n_program) { LinkProgram("glLinkProgramARB", n_program); }
void APIENTRY Fake_glBindAttribLocationARB(GLhandleARB n_program, GLuint n_index, const GLcharARB *p_s_name)
	{ BindAttribLocation("glBindAttribLocationARB", n_program, n_index, p_s_name); }
void APIENTRY Fake_glGetActiveUniformARB(GLhandleARB n_program, GLuint n_index, GLsizei n_size,
	GLsizei *p_length, GLint *p_size, GLenum *p_type, GLcharARB *p_s_name)
	{ GetActiveUniform("glGetActiveUniformARB", n_program, n_index, n_size, p_length, p_size, p_type, p_s_name); }
GLint APIENTRY Fake_glGetUniformLocationARB(GLhandleARB n_program, const GLcharARB *p_s_name)
	{ return n_GetUniformLocation("glGetUniformLocationARB", n_program, p_s_name); }
void APIENTRY Fake_glDeleteObjectARB(GLhandleARB n_object)
{
	// one call for either kind of object
	Record("glDeleteObjectARB", "%u", n_object);
	// Zero is ignored silently. The order of the two lookups does not matter, since a name is
	// never both a program and a shader, and a name of neither kind can only be GL_INVALID_VALUE.
	if(n_object) {
		if(r_Glsl().t_programs.count(n_object))
			r_Glsl().t_programs.erase(n_object);
		else if(r_Glsl().t_shaders.count(n_object))
			r_Glsl().t_shaders.erase(n_object);
		else
			PushError(GL_INVALID_VALUE);
	}
	AfterCall("glDeleteObjectARB");
}
void APIENTRY Fake_glUniform1iARB(GLint n_location, GLint n_value) { SetUniform1i("glUniform1iARB", n_location, n_value); }

FAKEGL_ENTRY_POINT(glCreateProgramObjectARB, Fake_glCreateProgramObjectARB);
FAKEGL_ENTRY_POINT(glCreateShaderObjectARB, Fake_glCreateShaderObjectARB);
FAKEGL_ENTRY_POINT(glShaderSourceARB, Fake_glShaderSourceARB);
FAKEGL_ENTRY_POINT(glCompileShaderARB, Fake_glCompileShaderARB);
FAKEGL_ENTRY_POINT(glGetObjectParameterivARB, Fake_glGetObjectParameterivARB);
FAKEGL_ENTRY_POINT(glGetInfoLogARB, Fake_glGetInfoLogARB);
FAKEGL_ENTRY_POINT(glAttachObjectARB, Fake_glAttachObjectARB);
FAKEGL_ENTRY_POINT(glLinkProgramARB, Fake_glLinkProgramARB);
FAKEGL_ENTRY_POINT(glBindAttribLocationARB, Fake_glBindAttribLocationARB);
FAKEGL_ENTRY_POINT(glGetActiveUniformARB, Fake_glGetActiveUniformARB);
FAKEGL_ENTRY_POINT(glGetUniformLocationARB, Fake_glGetUniformLocationARB);
FAKEGL_ENTRY_POINT(glDeleteObjectARB, Fake_glDeleteObjectARB);
FAKEGL_ENTRY_POINT(glUniform1iARB, Fake_glUniform1iARB);

// ---- GL_EXT_geometry_shader4 ---------------------------------------------------

void APIENTRY Fake_glProgramParameteriEXT(GLuint n_program, GLenum n_pname, GLint n_value)
{
	Record("glProgramParameteriEXT", "%u, %s, %d", n_program, s_Enum(n_pname).c_str(), n_value);
	if(TGLSLProgram *p_program = p_Program(n_program)) {
		// The parameter name is checked but its value is stored as passed, for a test to read. It
		// has no effect on whether the program links.
		if(n_pname != GL_GEOMETRY_INPUT_TYPE_EXT && n_pname != GL_GEOMETRY_OUTPUT_TYPE_EXT &&
		   n_pname != GL_GEOMETRY_VERTICES_OUT_EXT)
			PushError(GL_INVALID_ENUM);
		else
			p_program->t_parameters[n_pname] = n_value;
	}
	AfterCall("glProgramParameteriEXT");
}
FAKEGL_ENTRY_POINT(glProgramParameteriEXT, Fake_glProgramParameteriEXT);

// ---- the vector and matrix setters ----------------------------------------------

#define FAKE_UNIFORM_VECTOR(name, type, components) \
	void APIENTRY Fake_##name(GLint n_location, GLsizei n_count, const type *p_value) \
		{ SetUniform(#name, components, n_location, n_count, false, GL_FALSE, p_value); } \
	FAKEGL_ENTRY_POINT(name, Fake_##name);
// The name is used three times, for the function, for its registration and, as text, for the log,
// so the three cannot drift apart. Unlike the vector form, the matrix form takes a transpose flag
// and has it logged.
#define FAKE_UNIFORM_MATRIX(name, components) \
	void APIENTRY Fake_##name(GLint n_location, GLsizei n_count, GLboolean b_transpose, const GLfloat *p_value) \
		{ SetUniform(#name, components, n_location, n_count, true, b_transpose, p_value); } \
	FAKEGL_ENTRY_POINT(name, Fake_##name);

// The last argument is the number of values in one element, which for a matrix is columns times
// rows: 6 for 2x3 and 12 for 3x4. SetUniform multiplies it by the count to know how far to read,
// so too large a number would read past the caller's array.
FAKE_UNIFORM_VECTOR(glUniform1fv, GLfloat, 1)
FAKE_UNIFORM_VECTOR(glUniform2fv, GLfloat, 2)
FAKE_UNIFORM_VECTOR(glUniform3fv, GLfloat, 3)
FAKE_UNIFORM_VECTOR(glUniform4fv, GLfloat, 4)
FAKE_UNIFORM_VECTOR(glUniform1iv, GLint, 1)
FAKE_UNIFORM_VECTOR(glUniform2iv, GLint, 2)
FAKE_UNIFORM_VECTOR(glUniform3iv, GLint, 3)
FAKE_UNIFORM_VECTOR(glUniform4iv, GLint, 4)
FAKE_UNIFORM_MATRIX(glUniformMatrix2fv, 4)
FAKE_UNIFORM_MATRIX(glUniformMatrix3fv, 9)
FAKE_UNIFORM_MATRIX(glUniformMatrix4fv, 16)
FAKE_UNIFORM_VECTOR(glUniform1fvARB, GLfloat, 1)
FAKE_UNIFORM_VECTOR(glUniform2fvARB, GLfloat, 2)
FAKE_UNIFORM_VECTOR(glUniform3fvARB, GLfloat, 3)
FAKE_UNIFORM_VECTOR(glUniform4fvARB, GLfloat, 4)
FAKE_UNIFORM_VECTOR(glUniform1ivARB, GLint, 1)
FAKE_UNIFORM_VECTOR(glUniform2ivARB, GLint, 2)
FAKE_UNIFORM_VECTOR(glUniform3ivARB, GLint, 3)
FAKE_UNIFORM_VECTOR(glUniform4ivARB, GLint, 4)
FAKE_UNIFORM_MATRIX(glUniformMatrix2fvARB, 4)
FAKE_UNIFORM_MATRIX(glUniformMatrix3fvARB, 9)
FAKE_UNIFORM_MATRIX(glUniformMatrix4fvARB, 16)
FAKE_UNIFORM_VECTOR(glUniform1uivEXT, GLuint, 1)
FAKE_UNIFORM_VECTOR(glUniform2uivEXT, GLuint, 2)
FAKE_UNIFORM_VECTOR(glUniform3uivEXT, GLuint, 3)
FAKE_UNIFORM_VECTOR(glUniform4uivEXT, GLuint, 4)
FAKE_UNIFORM_MATRIX(glUniformMatrix2x3fv, 6)
FAKE_UNIFORM_MATRIX(glUniformMatrix3x2fv, 6)
FAKE_UNIFORM_MATRIX(glUniformMatrix2x4fv, 8)
FAKE_UNIFORM_MATRIX(glUniformMatrix4x2fv, 8)
FAKE_UNIFORM_MATRIX(glUniformMatrix3x4fv, 12)
FAKE_UNIFORM_MATRIX(glUniformMatrix4x3fv, 12)

#undef FAKE_UNIFORM_VECTOR
#undef FAKE_UNIFORM_MATRIX

} // namespace

// ---- scripting and inspection ------------------------------------------------------

void SetCompileResult(GLenum n_shader_type, bool b_success, const char *p_s_log)
{
	// Applies to compiles that happen after this call. A null log becomes an empty one, because a
	// std::string must not be assigned a null pointer. SetLinkResult works the same way, with one
	// script for all programs.
	TScript &r_script = r_Glsl().t_compile[n_shader_type];
	r_script.b_success = b_success;
	r_script.s_log = (p_s_log)? p_s_log : "";
}

void SetLinkResult(bool b_success, const char *p_s_log)
{
	r_Glsl().t_link.b_success = b_success;
	r_Glsl().t_link.s_log = (p_s_log)? p_s_log : "";
}

void SetEmptyLogLength(GLint n_length)
{
	r_Glsl().n_empty_log_length = n_length;
}

void SetShaderTypeSupported(GLenum n_shader_type, bool b_supported)
{
	// Affects creation only: shaders of this type that already exist can still be compiled and
	// attached.
	r_Glsl().t_type_supported[n_shader_type] = b_supported;
}

void SetActiveUniforms(std::vector<TGLSLUniform> v_uniforms)
{
	// The list is copied into a program when it links, so this has to be called before the link to
	// have an effect on it.
	r_Glsl().v_uniforms = std::move(v_uniforms);
}

void SetActiveUniformMaxLength(GLint n_length)
{
	// A negative length returns to computing the maximum from the program's uniforms. The value is
	// read at query time, so it also counts for programs that are already linked.
	r_Glsl().n_uniform_max_length = n_length;
}

std::map<GLuint, TGLSLShader> &GLSLShaders()
{
	// The map itself is handed out for changing, so a test can alter or remove an object directly,
	// and the faked calls see it at once. Names missing from it are treated as deleted.
	return r_Glsl().t_shaders;
}

std::map<GLuint, TGLSLProgram> &GLSLPrograms()
{
	return r_Glsl().t_programs;
}

const TGLSLUniformValue *p_GLSLUniformValue(GLint n_location)
{
	// Null means that no setter has stored a value at this location since the last reset. The
	// pointer refers to the stored entry, so a later write to the same location changes what it
	// shows.
	const auto p_value = r_Glsl().t_values.find(n_location);
	return (p_value != r_Glsl().t_values.end())? &p_value->second : nullptr;
}

} // namespace fakegl
