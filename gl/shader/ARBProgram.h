// Assembly programs of GL_ARB_vertex_program and GL_ARB_fragment_program
// behind the low-level shader interface.
#ifndef KESTRAVA_GL_SHADER_ARBPROGRAM_H
#define KESTRAVA_GL_SHADER_ARBPROGRAM_H

#include "gl/shader/Shader.h"

/**
 * A vertex program, a fragment program or both, each given as assembly text.
 * The texts are not copied: they must stay valid while b_Compile may be
 * called. No OpenGL call is made before b_Compile; the object owns the
 * program names it made and must be destroyed while the context is current.
 *
 * b_Compile binds each program directly to compile it (not through the
 * guard); the shared state record is told about that binding, so that a
 * later Bind of another object is never skipped on a stale record. The
 * compile ends with one glGetError on every path, failures included, so the
 * error of a refused program does not outlive the compile that caused it.
 *
 * Parameters: kinds 1 (vertex env), 2 (fragment env), 3 (vertex local) and
 * 4 (fragment local); kind 0 and any other kind are refused.
 */
class CGL_ARB_program : public CGLShader {
protected:
	const char *p_s_VertexSource;   ///< not owned; null for none
	const char *p_s_FragmentSource; ///< not owned; null for none
	bool b_Compiled;                ///< the last b_Compile succeeded
	unsigned int n_VertexProgram;   ///< 0 for none
	unsigned int n_FragmentProgram; ///< 0 for none

public:
	CGL_ARB_program(const char *p_s_vertex_source, const char *p_s_fragment_source);
	/** Deletes the programs (the context must be current). */
	virtual ~CGL_ARB_program();
	// owns OpenGL names: a copy would delete them twice
	CGL_ARB_program(const CGL_ARB_program &r_other) = delete;
	CGL_ARB_program &operator =(const CGL_ARB_program &r_other) = delete;

	/**
	 * True unless a requested kind of program is missing: its extension is
	 * not listed or its entry-point group does not load completely. Loads
	 * the groups this class calls; run it before creating an object.
	 * Uncached by design: it asks OpenGL again on every call.
	 */
	static bool b_Supported(bool b_vertex, bool b_fragment);

	/**
	 * Deletes the previous programs, then compiles the vertex text and then
	 * the fragment text (those present), stopping at the first that OpenGL
	 * refuses. The log holds a section per stage with a non-empty error
	 * string (warnings on success). p_state is not used; p_s_info_log may be
	 * null when the caller wants no log.
	 */
	virtual bool b_Compile(CGLState *p_state, char **p_s_info_log) override;
	/**
	 * Makes the programs current (as Bind), then writes n_count vectors to
	 * the parameters n_location, n_location + 1, ... of the kind. False when
	 * not compiled (nothing is called), for a kind that is not 1 to 4 or
	 * whose program text is missing, or without a guard.
	 */
	virtual bool b_Parameter4fv(CGLState *p_state, int n_kind, int n_location,
		const float *p_value, int n_count) override;
	/** Enables and binds the programs that exist, disables the targets of the others. */
	virtual void Bind(CGLState *p_state) override;
	/** Disables both targets; the bindings stay. */
	virtual void Release(CGLState *p_state) override;
	/** Deletes the programs and tells the guard to forget their names. */
	virtual void Delete() override;
	virtual int n_Api() const override;

	bool b_IsCompiled() const { return b_Compiled; }
	unsigned int n_GetVertexProgram() const { return n_VertexProgram; }
	unsigned int n_GetFragmentProgram() const { return n_FragmentProgram; }
};

#endif // KESTRAVA_GL_SHADER_ARBPROGRAM_H
