// The state guard: cached OpenGL state changes over the shared record.
#ifndef KESTRAVA_GL_STATE_STATE_H
#define KESTRAVA_GL_STATE_STATE_H

#include "gl/state/StateShadow.h"

/**
 * A guard has no data of its own: every operation works on the one shared
 * record CGLState::p_Shadow, so any guard can be passed to any operation.
 * The first guard allocates and captures the record, further guards count
 * references, the last one frees it.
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

	/** Captures the complete current OpenGL state into the shared record again. */
	void Update();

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
};

#endif // KESTRAVA_GL_STATE_STATE_H
