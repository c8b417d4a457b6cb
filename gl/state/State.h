// The state guard: cached OpenGL state changes over the shared record.
#ifndef KESTRAVA_GL_STATE_STATE_H
#define KESTRAVA_GL_STATE_STATE_H

#include "gl/state/StateShadow.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif


/**
 * A guard has no data of its own: every operation works on the one shared
 * record CGLState::p_Shadow, so any guard can be passed to any operation.
 * The first guard allocates and captures the record and decides the driver's
 * facts (TDriverFacts), further guards count references, the last one frees
 * it: a guard made after that, as for a new context, captures and decides
 * again.
 *
 * Each state change compares with the record and calls OpenGL only on a
 * difference, so the record stays equal to OpenGL's state as long as every
 * change of the covered state goes through a guard. Per-unit operations act
 * on the unit that was active at capture time.
 *
 * Without a record (its allocation failed, p_Shadow null) there is nothing to
 * compare with: operations that need only OpenGL 1.1 pass the call straight
 * to OpenGL, uncached; those with a support precondition (polygon offset,
 * assembly and GLSL programs) do nothing, since support is unknown.
 */
class CGLState {
public:
	static CGLStateShadow *p_Shadow;

	CGLState();
	~CGLState();
	CGLState(const CGLState &r_other) = delete;
	CGLState &operator =(const CGLState &r_other) = delete;

	/** Captures the complete current OpenGL state into the shared record again, and the driver's facts. */
	void Update();

	/**
	 * The driver's facts of the current context: those of the record, or,
	 * without a record, r_t_fresh decided now and returned.
	 */
	static const TDriverFacts &r_DriverFacts(TDriverFacts &r_t_fresh);

	// cached enables
	void EnableBlend();
	void EnableDepthTest();
	void EnableAlphaTest();
	void EnableCullFace();
	void EnableFog();
	void EnableLighting();
	void EnableLight(int n_index);
	void EnableClipPlane(int n_index);
	void EnableTexture1D();
	void EnableTexture2D();
	void EnableTexture3D();
	void EnableTextureCubeMap();
	void EnableTexGenS();
	void EnableTexGenT();
	void EnableTexGenR();
	void EnableTexGenQ();
	void EnablePolygonOffsetFill();
	void EnablePolygonOffsetLine();
	void EnablePolygonOffsetPoint();
	void EnableVertexProgram();
	void EnableFragmentProgram();

	// cached disables
	void DisableBlend();
	void DisableTexture1D();
	void DisableTexture2D();
	void DisableTexture3D();
	void DisableTextureCubeMap();
	void DisableVertexProgram();
	void DisableFragmentProgram();

	// cached bindings
	void BindTexture1D(GLuint n_texture);
	void BindTexture2D(GLuint n_texture);
	void BindTexture3D(GLuint n_texture);
	void BindTextureCubeMap(GLuint n_texture);
	void BindVertexProgram(GLuint n_program);
	void BindFragmentProgram(GLuint n_program);
	/** GLSL through GL_ARB_shader_objects; shares the record with BindProgram. */
	void BindProgramObject(GLuint n_program_object);
	/** OpenGL 2.0 GLSL; shares the record with BindProgramObject. */
	void BindProgram(GLuint n_program);

	// dispatchers by enumerant
	void EnableTexture(GLenum n_target);
	void DisableTexture(GLenum n_target);
	void BindTexture(GLenum n_target, GLuint n_texture);
	void Enable(GLenum n_cap);

	// cached values
	void LineWidth(float f_width);
	void Color3f(float f_r, float f_g, float f_b);
	void ClearColor4f(float f_r, float f_g, float f_b, float f_a);
	void DepthMask(bool b_write);
	void BlendFunc(GLenum n_src, GLenum n_dst);

	// notifications: no OpenGL call; harmless when no guard exists any more
	static void NotifyDeleteTexture(GLuint n_texture);
	static void NotifyDeleteProgramObject(GLuint n_program);
	static void NotifyDeleteVertexProgram(GLuint n_program);
	static void NotifyDeleteFragmentProgram(GLuint n_program);

	/**
	 * The table index of the active texture unit, or -1 when the record has
	 * no entry for it: no record, or a unit outside the units captured
	 * (OpenGL may report an active unit beyond the fixed-function units, or
	 * beyond 32). Per-unit operations then pass the call straight to OpenGL.
	 */
	static int n_CachedUnit(const CGLStateShadow *p_shadow)
	{
		if(!p_shadow)
			return -1;
		// one unsigned compare tests both bounds (the count is within 0 to 32)
		const int n_unit = p_shadow->n_ActiveTextureUnit;
		return (unsigned(n_unit) < unsigned(p_shadow->n_TextureUnitNum))? n_unit : -1;
	}

private:
	// the changing (or record-less) half of the operations inlined below
	void EnableBlend_Change();
	void BindTexture2D_Change(GLuint n_texture);
	void BindProgram_Change(GLuint n_program);
	void Color3f_Change(float f_r, float f_g, float f_b);
};

// The most frequent operations keep their redundant case in the caller: a
// load and a compare instead of a call. Only a change, or a guard without a
// record, calls out to the cached operation proper.

inline void CGLState::EnableBlend()
{
	const CGLStateShadow *p_shadow = p_Shadow;
	if(!p_shadow || !p_shadow->b_Blend)
		EnableBlend_Change();
}

inline void CGLState::BindTexture2D(GLuint n_texture)
{
	// the test of n_CachedUnit written out: as separate branches (each
	// predicted) the redundant case costs less than with the unit made -1
	// first and tested again
	const CGLStateShadow *p_shadow = p_Shadow;
	if(!p_shadow || unsigned(p_shadow->n_ActiveTextureUnit) >= unsigned(p_shadow->n_TextureUnitNum) ||
	   p_shadow->n_Texture2D[p_shadow->n_ActiveTextureUnit] != n_texture)
		BindTexture2D_Change(n_texture);
}

inline void CGLState::BindProgram(GLuint n_program)
{
	const CGLStateShadow *p_shadow = p_Shadow;
	if(p_shadow && p_shadow->n_Program != n_program)
		BindProgram_Change(n_program);
}

inline void CGLState::Color3f(float f_r, float f_g, float f_b)
{
	const CGLStateShadow *p_shadow = p_Shadow;
	if(p_shadow) {
		// all four compared at once, with the semantics of ==: a NaN differs
		// from everything; alpha must be exactly 1.0, as glColor3f sets it
		const float *p_color = p_shadow->f_Color;
#if defined(__SSE__)
		const __m128 v_equal = _mm_cmpeq_ps(_mm_setr_ps(f_r, f_g, f_b, 1.0f), _mm_loadu_ps(p_color));
		if(_mm_movemask_ps(v_equal) == 0xF)
#else
		if(f_r == p_color[0] && f_g == p_color[1] && f_b == p_color[2] && p_color[3] == 1.0f)
#endif
			return;
	}
	Color3f_Change(f_r, f_g, f_b);
}

#endif // KESTRAVA_GL_STATE_STATE_H
