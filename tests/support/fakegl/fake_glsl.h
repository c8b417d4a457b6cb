// Scripting and inspection of the faked GLSL entry points (fake_glsl.cpp):
// the shader, program and uniform functions of OpenGL 2.0, their
// GL_ARB_shader_objects / GL_ARB_vertex_shader counterparts,
// glProgramParameteriEXT, glUniform1uivEXT..glUniform4uivEXT and the six
// non-square glUniformMatrixNxMfv. (glUseProgram and glUseProgramObjectARB
// belong to fake_binding.cpp.)
//
// Shaders and programs of both interfaces share one name space, handed out
// from 1 upwards. glCompileShader reports the result scripted for the
// shader's type; glLinkProgram the scripted link result (a program with an
// attached shader that did not compile never links) and, once linked, the
// scripted active uniforms in their scripted order. After Reset every type
// compiles and every program links, with empty logs and no uniforms.
//
// Errors, as OpenGL raises them: an unknown shader type (or one made
// unsupported) GL_INVALID_ENUM and name 0; a name that is no object
// GL_INVALID_VALUE; an object of the other kind, or attaching twice,
// GL_INVALID_OPERATION; an unknown pname GL_INVALID_ENUM; an active-uniform
// index out of range GL_INVALID_VALUE.
//
// Log formats: "glCreateProgram()", "glCreateShader(0x8B30)",
// "glShaderSource(2, 1, \"text\")", "glCompileShader(2)",
// "glGetShaderiv(2, 0x8B81, ptr)", "glGetShaderInfoLog(2, 12, ptr)",
// "glAttachShader(1, 2)", "glLinkProgram(1)", "glGetProgramiv(1, 0x8B82, ptr)",
// "glGetProgramInfoLog(1, 12, ptr)", "glBindAttribLocation(1, 3, \"pos\")",
// "glGetActiveUniform(1, 0, 8, ptr)", "glGetUniformLocation(1, \"name\")",
// "glDeleteProgram(1)", "glDeleteShader(2)",
// "glProgramParameteriEXT(1, 0x8DDB, 4)", "glUniform1i(3, 7)",
// "glUniform2fv(3, 1, [1, 2])", "glUniformMatrix2x3fv(3, 1, 0, [1, 2, 3, 4, 5, 6])";
// the ARB functions log the same under their own names.
#ifndef KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_GLSL_H
#define KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_GLSL_H

#include <GL/gl.h>

#include <map>
#include <string>
#include <vector>

namespace fakegl {

/** What every later compile of a shader of n_shader_type reports (log null or "": none). */
void SetCompileResult(GLenum n_shader_type, bool b_success, const char *p_s_log);
/** What every later link reports (log null or "": none). */
void SetLinkResult(bool b_success, const char *p_s_log);
/** What GL_INFO_LOG_LENGTH reads for an empty log: 0 (default) or, as some drivers, 1. */
void SetEmptyLogLength(GLint n_length);
/** A type made unsupported cannot be created (GL_INVALID_ENUM, name 0). */
void SetShaderTypeSupported(GLenum n_shader_type, bool b_supported);

struct TGLSLUniform {
	std::string s_name;
	GLenum n_type;
	GLint n_size;
	GLint n_location;
};
/** The active uniforms of every program linked from now on, in this order. */
void SetActiveUniforms(std::vector<TGLSLUniform> v_uniforms);
/** Overrides the GL_ACTIVE_UNIFORM_MAX_LENGTH reported (-1: the longest name plus one). */
void SetActiveUniformMaxLength(GLint n_length);

struct TGLSLShader {
	GLenum n_type = 0;
	bool b_arb = false;          ///< created by glCreateShaderObjectARB
	std::string s_source;        ///< the text given by the last glShaderSource
	int n_compile_count = 0;
	bool b_compiled = false;
	std::string s_log;
};
struct TGLSLProgram {
	bool b_arb = false;          ///< created by glCreateProgramObjectARB
	std::vector<GLuint> v_attached; ///< in the order of attaching
	int n_link_count = 0;
	bool b_linked = false;
	std::string s_log;
	std::vector<TGLSLUniform> v_uniforms; ///< active once linked
	std::map<GLenum, GLint> t_parameters; ///< set by glProgramParameteriEXT
	std::map<std::string, GLuint> t_attrib_locations; ///< set by glBindAttribLocation(ARB)
};
/** Shaders and programs created and not deleted. */
std::map<GLuint, TGLSLShader> &GLSLShaders();
std::map<GLuint, TGLSLProgram> &GLSLPrograms();

struct TGLSLUniformValue {
	std::string s_function;      ///< the setter that wrote it, e.g. "glUniform3fv"
	GLuint n_program = 0;        ///< program current then (GL_CURRENT_PROGRAM of the store)
	GLint n_count = 0;
	bool b_transpose = false;
	std::vector<double> v_values; ///< every component passed, in order
};
/** The last value set at a location, null when none was set since Reset. */
const TGLSLUniformValue *p_GLSLUniformValue(GLint n_location);

} // namespace fakegl

#endif // KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_GLSL_H
