// The one implementation of the two GLSL back ends, over the entry points
// each of them names: GL_ARB_shader_objects (CGL_ARB_shader) and OpenGL 2.0
// core (CGL_Core_shader) differ only in their entry points, enumerants, log
// headers and the binding call of the guard, plus the two decisions below.
#ifndef KESTRAVA_GL_SHADER_GLSLBACKEND_H
#define KESTRAVA_GL_SHADER_GLSLBACKEND_H

#include <GL/gl.h>

#include "gl/shader/Shader.h"

/** The stages in their fixed order of compiling and attaching. */
enum {
	glsl_Vertex = 0,
	glsl_Geometry,
	glsl_Fragment,
	glsl_StageNum
};

/**
 * Compile, link, uniform queries and the setters of slots 2 and 12 to 22.
 * TEntryPoints is the back end's table of entry points and constants
 * (defined with the member functions in GLSLBackEnd.cpp, which instantiates
 * the template once per back end).
 *
 * Decisions where the back ends could differ:
 * - An OpenGL error pending after the link fails b_Link on the
 *   GL_ARB_shader_objects back end only. Intended, and kept: the ARB back
 *   end treats its link as both back ends treat their compile (any error
 *   at the end is a failure), the stricter reading for the older contexts
 *   that offer only these extensions; the OpenGL 2.0 back end, which the
 *   driver also uses directly, takes the link status as the whole answer
 *   and leaves a pending error for its owner to see, so an earlier error of
 *   the caller's does not turn a good link into a failure. Either way
 *   b_Linked means "b_Link returned true": a link failed by the error leaves
 *   the object compiled and not linked (no setter or query works, and the
 *   link may be tried again), never a linked object reported as a failure
 *   (the stricter test would otherwise leave such an object behind).
 * - Both accept a null log pointer in b_Compile and b_Link: the messages are
 *   then read and discarded, and the result is the same as with a log.
 */
template <class TEntryPoints>
class CGLSLBackEnd : public CGLSLShader {
protected:
	const char *p_s_Source[glsl_StageNum]; ///< not owned, null for a stage without text
	bool b_Compiled;
	bool b_Linked;
	GLuint n_Program;                       ///< program (object), 0 for none
	GLuint n_Shader[glsl_StageNum];         ///< shader (object) of each stage, 0 for none

public:
	CGLSLBackEnd(const char *p_s_vertex_source, const char *p_s_geometry_source,
		const char *p_s_fragment_source);
	~CGLSLBackEnd() override;
	CGLSLBackEnd(const CGLSLBackEnd &r_other) = delete;
	CGLSLBackEnd &operator =(const CGLSLBackEnd &r_other) = delete;

	bool b_Compile(CGLState *p_state, char **p_s_info_log) override;
	bool b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) override;
	void Bind(CGLState *p_state) override;
	void Release(CGLState *p_state) override;
	void Delete() override;
	int n_Api() const override;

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

protected:
	bool b_Ready() const { return b_Compiled && b_Linked; }
	/** Makes the program current for a setter; false (guard untouched) unless ready. */
	bool b_MakeCurrent(CGLState *p_state);

	/**
	 * The common path of every uniform setter: refused (no OpenGL call,
	 * guard untouched) when b_accepted is false, when the entry point is not
	 * loaded or when not ready, else the program is made current through
	 * the guard and the value uploaded. No OpenGL error is tested.
	 */
	template <class TFunc, class... TArgs>
	bool b_Upload(bool b_accepted, CGLState *p_guard, TFunc p_func, TArgs... t_args)
	{
		if(!b_accepted || !p_func || !b_MakeCurrent(p_guard))
			return false;
		p_func(t_args...);
		return true;
	}

	/** The setters' form of the transpose flag. */
	static GLboolean n_Transpose(bool b_transpose) { return (b_transpose)? GL_TRUE : GL_FALSE; }

private:
	bool b_CompileStages(char **p_s_info_log);
	bool b_LinkProgram(char **p_s_info_log);
};

struct TARBShaderEntryPoints;
struct TCoreShaderEntryPoints;
extern template class CGLSLBackEnd<TARBShaderEntryPoints>;
extern template class CGLSLBackEnd<TCoreShaderEntryPoints>;

#endif // KESTRAVA_GL_SHADER_GLSLBACKEND_H
