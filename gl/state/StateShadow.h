// The shared record of the OpenGL state that the state guards keep.
#ifndef KESTRAVA_GL_STATE_STATESHADOW_H
#define KESTRAVA_GL_STATE_STATESHADOW_H

#include "gl/extensions/DriverWorkarounds.h"

#include <GL/gl.h>

/** The parameters of one light (position and spot direction are not kept). */
struct TLightState {
	float f_Ambient[4];
	float f_Diffuse[4];
	float f_Specular[4];
	float f_SpotExponent;
	float f_SpotCutoff;
	float f_ConstantAttenuation;
	float f_LinearAttenuation;
	float f_QuadraticAttenuation;
};

/**
 * One record for the whole process, reference-counted by the guards
 * (CGLState). Tables of [2] are indexed 0 for the back face, 1 for the front.
 * Per unit, per light and per plane tables have 32 entries; the capture fills
 * only the entries below the counts it found, which it keeps within 0 to 32
 * (a context may report more units, lights or planes than the tables hold).
 * The record is value-initialised when allocated, so entries the capture
 * leaves unwritten read as disabled and unbound. The value -1 in a blend factor
 * or blend equation field marks a value the record does not know.
 */
struct CGLStateShadow {
	int n_RefCount;

	float f_Color[4];
	float f_ClearColor[4];
	double f_ClearDepth;
	int n_ClearStencil;

	bool b_Blend;
	GLenum n_BlendSrc;
	GLenum n_BlendDst;
	GLenum n_BlendSrcAlpha;
	GLenum n_BlendDstAlpha;
	GLenum n_BlendEquation;
	GLenum n_BlendEquationAlpha;
	float f_BlendColor[4];

	GLenum n_FrontFace;
	bool b_CullFace;
	GLenum n_CullFaceMode;

	bool b_AlphaTest;
	GLenum n_AlphaFunc;
	float f_AlphaRef;

	bool b_DepthTest;
	GLenum n_DepthFunc;

	bool b_StencilTest;
	GLenum n_StencilFunc[2];
	int n_StencilRef[2];
	GLuint n_StencilValueMask[2];
	GLenum n_StencilFail[2];
	GLenum n_StencilDepthFail[2];
	GLenum n_StencilDepthPass[2];
	bool b_SeparateStencil;

	bool b_Texture1D[32];
	bool b_Texture2D[32];
	bool b_Texture3D[32];
	bool b_TextureCubeMap[32];
	int n_ActiveTextureUnit;
	int n_TextureUnitNum;
	GLuint n_Texture1D[32];
	GLuint n_Texture2D[32];
	GLuint n_Texture3D[32];
	GLuint n_TextureCubeMap[32];

	int n_LightNum;
	bool b_Lighting;
	bool b_Light[32];
	TLightState t_Light[32];
	float f_LightModelAmbient[4];
	bool b_LightModelLocalViewer;
	bool b_LightModelTwoSide;
	GLenum n_LightModelColorControl;

	float f_MaterialAmbient[2][4];
	float f_MaterialDiffuse[2][4];
	float f_MaterialSpecular[2][4];
	float f_MaterialEmission[2][4];
	float f_MaterialShininess[2];

	bool b_Fog;
	GLenum n_FogMode;
	float f_FogColor[4];
	float f_FogDensity;
	float f_FogStart;
	float f_FogEnd;

	GLenum n_ShadeModel;
	GLenum n_PolygonMode[2];
	float f_LineWidth;
	float f_PointSize;

	bool b_TexGen[32][4];
	GLenum n_TexGenMode[32][4];
	float f_TexGenObjectPlane[32][4][4];

	bool b_DepthMask;
	GLuint n_StencilWriteMask[2];
	bool b_ColorMask[4];

	bool b_PolygonOffsetSupported;
	bool b_PolygonOffsetFill;
	bool b_PolygonOffsetLine;
	bool b_PolygonOffsetPoint;
	float f_PolygonOffsetFactor;
	float f_PolygonOffsetUnits;

	bool b_VertexProgramSupported;
	bool b_FragmentProgramSupported;
	GLuint n_VertexProgram;
	GLuint n_FragmentProgram;
	bool b_VertexProgram;
	bool b_FragmentProgram;

	bool b_ShaderObjectsSupported;
	bool b_GLSLSupported;
	GLuint n_Program;

	bool b_ClipPlane[32];
	int n_ClipPlaneNum;

	bool b_VertexBufferObjectSupported;
	bool b_PixelBufferObjectSupported;
	GLuint n_ArrayBuffer;
	GLuint n_ElementArrayBuffer;
	GLuint n_PixelPackBuffer;
	GLuint n_PixelUnpackBuffer;

	/**
	 * The context's driver, decided by the guard that allocates the record
	 * and by CGLState::Update (not by Capture, which the record comparison
	 * also uses).
	 */
	TDriverFacts t_Driver;

	/**
	 * Fills every field but n_RefCount and t_Driver from the current context,
	 * loading the entry-point groups whose support it records (so that the
	 * guard operations find their entry points).
	 */
	void Capture();

	/**
	 * The same capture without storing anything outside the record: each
	 * group's support is looked up without being loaded, and the entry
	 * points it calls or tests are the variables as they stand. Other units
	 * are selected to read their state, and the active one again at the end.
	 */
	void CaptureWithoutLoading();

private:
	void Capture(bool b_load);
};

#endif // KESTRAVA_GL_STATE_STATESHADOW_H
