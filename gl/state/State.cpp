// The state guard: reference counting of the shared record and the cached
// state operations.
#include "gl/state/State.h"

#include "gl/extensions/EntryPoints.h"

#include <new>

CGLStateShadow *CGLState::p_Shadow = nullptr;

namespace {

/** Entries of the per-unit, per-light and per-plane tables. */
const int n_table_size = 32;

/**
 * Live guards, those without a record included. A guard whose record could
 * not be allocated still counts, so that a record allocated later by another
 * guard is not freed while a guard that now shares it is alive.
 */
int n_guard_num = 0;

typedef bool CGLStateShadow::*TFlag;
/** A table of flags: per unit, per light or per plane. */
typedef bool (CGLStateShadow::*TFlagTable)[n_table_size];
typedef GLuint (CGLStateShadow::*TUnitNames)[n_table_size];

inline void EnableCached(TFlag p_flag, GLenum n_cap)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	if(!p_shadow)
		glEnable(n_cap);
	else if(!(p_shadow->*p_flag)) {
		p_shadow->*p_flag = true;
		glEnable(n_cap);
	}
}

inline void DisableCached(TFlag p_flag, GLenum n_cap)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	if(!p_shadow)
		glDisable(n_cap);
	else if(p_shadow->*p_flag) {
		p_shadow->*p_flag = false;
		glDisable(n_cap);
	}
}

/**
 * An enable of light or clip plane n_index: GL_LIGHT0 or GL_CLIP_PLANE0 plus
 * the index. An index outside the table cannot be cached; OpenGL judges it.
 */
inline void EnableIndexedCached(TFlagTable p_table, GLenum n_first_cap, int n_index)
{
	const GLenum n_cap = n_first_cap + GLenum(n_index);
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	if(!p_shadow || n_index < 0 || n_index >= n_table_size)
		glEnable(n_cap);
	else if(!(p_shadow->*p_table)[n_index]) {
		(p_shadow->*p_table)[n_index] = true;
		glEnable(n_cap);
	}
}

/** An enable that needs a feature: nothing while the feature is not known to exist. */
inline void EnableIfSupported(TFlag p_supported, TFlag p_flag, GLenum n_cap)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	if(p_shadow && p_shadow->*p_supported && !(p_shadow->*p_flag)) {
		p_shadow->*p_flag = true;
		glEnable(n_cap);
	}
}

inline void DisableIfSupported(TFlag p_supported, TFlag p_flag, GLenum n_cap)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	if(p_shadow && p_shadow->*p_supported && p_shadow->*p_flag) {
		p_shadow->*p_flag = false;
		glDisable(n_cap);
	}
}

inline void EnableUnitCached(TFlagTable p_table, GLenum n_cap)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	const int n_unit = CGLState::n_CachedUnit(p_shadow);
	if(n_unit < 0)
		glEnable(n_cap);
	else if(!(p_shadow->*p_table)[n_unit]) {
		(p_shadow->*p_table)[n_unit] = true;
		glEnable(n_cap);
	}
}

inline void DisableUnitCached(TFlagTable p_table, GLenum n_cap)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	const int n_unit = CGLState::n_CachedUnit(p_shadow);
	if(n_unit < 0)
		glDisable(n_cap);
	else if((p_shadow->*p_table)[n_unit]) {
		(p_shadow->*p_table)[n_unit] = false;
		glDisable(n_cap);
	}
}

inline void EnableTexGenCached(int n_coord)
{
	const GLenum n_cap = GL_TEXTURE_GEN_S + GLenum(n_coord);
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	const int n_unit = CGLState::n_CachedUnit(p_shadow);
	if(n_unit < 0)
		glEnable(n_cap);
	else if(!p_shadow->b_TexGen[n_unit][n_coord]) {
		p_shadow->b_TexGen[n_unit][n_coord] = true;
		glEnable(n_cap);
	}
}

inline void BindTextureCached(TUnitNames p_table, GLenum n_target, GLuint n_texture)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	const int n_unit = CGLState::n_CachedUnit(p_shadow);
	if(n_unit < 0)
		glBindTexture(n_target, n_texture);
	else if((p_shadow->*p_table)[n_unit] != n_texture) {
		(p_shadow->*p_table)[n_unit] = n_texture;
		glBindTexture(n_target, n_texture);
	}
}

/**
 * An assembly program binding. The entry point is tested as well as the
 * support flag: a later lookup of its group may have cleared the variable.
 */
inline void BindProgramARBCached(TFlag p_supported, GLuint CGLStateShadow::*p_name,
	GLenum n_target, GLuint n_program)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	if(p_shadow && p_shadow->*p_supported && p_shadow->*p_name != n_program &&
	   glep::glBindProgramARB) {
		p_shadow->*p_name = n_program;
		glep::glBindProgramARB(n_target, n_program);
	}
}

/**
 * A GLSL program binding through either interface (p_use is its entry
 * point, tested like the assembly one); both share the field n_Program.
 */
template <class TUseProgram>
inline void UseProgramCached(TFlag p_supported, TUseProgram p_use, GLuint n_program)
{
	CGLStateShadow *p_shadow = CGLState::p_Shadow;
	if(p_shadow && p_shadow->*p_supported && p_shadow->n_Program != n_program && p_use) {
		p_shadow->n_Program = n_program;
		p_use(n_program);
	}
}

} // namespace

// ---- guards -------------------------------------------------------------------

CGLState::CGLState()
{
	++ n_guard_num;
	if(p_Shadow) {
		++ p_Shadow->n_RefCount;
		return;
	}
	// value-initialised, so that entries the capture leaves unwritten (beyond
	// the reported counts) read as disabled and unbound instead of garbage
	p_Shadow = new(std::nothrow) CGLStateShadow();
	if(!p_Shadow)
		return; // the guard exists without a record
	p_Shadow->n_RefCount = n_guard_num;
	p_Shadow->Capture();
	p_Shadow->t_Driver.Decide();
}

CGLState::~CGLState()
{
	-- n_guard_num;
	if(p_Shadow && !(-- p_Shadow->n_RefCount)) {
		delete p_Shadow;
		p_Shadow = nullptr;
	}
}

void CGLState::Update()
{
	if(!p_Shadow)
		return;
	p_Shadow->Capture();
	p_Shadow->t_Driver.Decide();
}

const TDriverFacts &CGLState::r_DriverFacts(TDriverFacts &r_t_fresh)
{
	if(p_Shadow)
		return p_Shadow->t_Driver;
	r_t_fresh.Decide();
	return r_t_fresh;
}

// ---- cached enables -------------------------------------------------------------

void CGLState::EnableBlend_Change()
{
	EnableCached(&CGLStateShadow::b_Blend, GL_BLEND);
}

void CGLState::EnableDepthTest()
{
	EnableCached(&CGLStateShadow::b_DepthTest, GL_DEPTH_TEST);
}

void CGLState::EnableAlphaTest()
{
	EnableCached(&CGLStateShadow::b_AlphaTest, GL_ALPHA_TEST);
}

void CGLState::EnableCullFace()
{
	EnableCached(&CGLStateShadow::b_CullFace, GL_CULL_FACE);
}

void CGLState::EnableFog()
{
	EnableCached(&CGLStateShadow::b_Fog, GL_FOG);
}

void CGLState::EnableLighting()
{
	EnableCached(&CGLStateShadow::b_Lighting, GL_LIGHTING);
}

void CGLState::EnableLight(int n_index)
{
	EnableIndexedCached(&CGLStateShadow::b_Light, GL_LIGHT0, n_index);
}

void CGLState::EnableClipPlane(int n_index)
{
	EnableIndexedCached(&CGLStateShadow::b_ClipPlane, GL_CLIP_PLANE0, n_index);
}

void CGLState::EnableTexture1D()
{
	EnableUnitCached(&CGLStateShadow::b_Texture1D, GL_TEXTURE_1D);
}

void CGLState::EnableTexture2D()
{
	EnableUnitCached(&CGLStateShadow::b_Texture2D, GL_TEXTURE_2D);
}

void CGLState::EnableTexture3D()
{
	EnableUnitCached(&CGLStateShadow::b_Texture3D, GL_TEXTURE_3D);
}

void CGLState::EnableTextureCubeMap()
{
	EnableUnitCached(&CGLStateShadow::b_TextureCubeMap, GL_TEXTURE_CUBE_MAP);
}

void CGLState::EnableTexGenS()
{
	EnableTexGenCached(0);
}

void CGLState::EnableTexGenT()
{
	EnableTexGenCached(1);
}

void CGLState::EnableTexGenR()
{
	EnableTexGenCached(2);
}

void CGLState::EnableTexGenQ()
{
	EnableTexGenCached(3);
}

void CGLState::EnablePolygonOffsetFill()
{
	EnableIfSupported(&CGLStateShadow::b_PolygonOffsetSupported,
		&CGLStateShadow::b_PolygonOffsetFill, GL_POLYGON_OFFSET_FILL);
}

void CGLState::EnablePolygonOffsetLine()
{
	EnableIfSupported(&CGLStateShadow::b_PolygonOffsetSupported,
		&CGLStateShadow::b_PolygonOffsetLine, GL_POLYGON_OFFSET_LINE);
}

void CGLState::EnablePolygonOffsetPoint()
{
	EnableIfSupported(&CGLStateShadow::b_PolygonOffsetSupported,
		&CGLStateShadow::b_PolygonOffsetPoint, GL_POLYGON_OFFSET_POINT);
}

void CGLState::EnableVertexProgram()
{
	EnableIfSupported(&CGLStateShadow::b_VertexProgramSupported,
		&CGLStateShadow::b_VertexProgram, GL_VERTEX_PROGRAM_ARB);
}

void CGLState::EnableFragmentProgram()
{
	EnableIfSupported(&CGLStateShadow::b_FragmentProgramSupported,
		&CGLStateShadow::b_FragmentProgram, GL_FRAGMENT_PROGRAM_ARB);
}

// ---- cached disables ------------------------------------------------------------

void CGLState::DisableBlend()
{
	DisableCached(&CGLStateShadow::b_Blend, GL_BLEND);
}

void CGLState::DisableTexture1D()
{
	DisableUnitCached(&CGLStateShadow::b_Texture1D, GL_TEXTURE_1D);
}

void CGLState::DisableTexture2D()
{
	DisableUnitCached(&CGLStateShadow::b_Texture2D, GL_TEXTURE_2D);
}

void CGLState::DisableTexture3D()
{
	DisableUnitCached(&CGLStateShadow::b_Texture3D, GL_TEXTURE_3D);
}

void CGLState::DisableTextureCubeMap()
{
	DisableUnitCached(&CGLStateShadow::b_TextureCubeMap, GL_TEXTURE_CUBE_MAP);
}

void CGLState::DisableVertexProgram()
{
	DisableIfSupported(&CGLStateShadow::b_VertexProgramSupported,
		&CGLStateShadow::b_VertexProgram, GL_VERTEX_PROGRAM_ARB);
}

void CGLState::DisableFragmentProgram()
{
	DisableIfSupported(&CGLStateShadow::b_FragmentProgramSupported,
		&CGLStateShadow::b_FragmentProgram, GL_FRAGMENT_PROGRAM_ARB);
}

// ---- cached bindings ------------------------------------------------------------

void CGLState::BindTexture1D(GLuint n_texture)
{
	BindTextureCached(&CGLStateShadow::n_Texture1D, GL_TEXTURE_1D, n_texture);
}

void CGLState::BindTexture2D_Change(GLuint n_texture)
{
	BindTextureCached(&CGLStateShadow::n_Texture2D, GL_TEXTURE_2D, n_texture);
}

void CGLState::BindTexture3D(GLuint n_texture)
{
	BindTextureCached(&CGLStateShadow::n_Texture3D, GL_TEXTURE_3D, n_texture);
}

void CGLState::BindTextureCubeMap(GLuint n_texture)
{
	BindTextureCached(&CGLStateShadow::n_TextureCubeMap, GL_TEXTURE_CUBE_MAP, n_texture);
}

void CGLState::BindVertexProgram(GLuint n_program)
{
	BindProgramARBCached(&CGLStateShadow::b_VertexProgramSupported,
		&CGLStateShadow::n_VertexProgram, GL_VERTEX_PROGRAM_ARB, n_program);
}

void CGLState::BindFragmentProgram(GLuint n_program)
{
	BindProgramARBCached(&CGLStateShadow::b_FragmentProgramSupported,
		&CGLStateShadow::n_FragmentProgram, GL_FRAGMENT_PROGRAM_ARB, n_program);
}

void CGLState::BindProgramObject(GLuint n_program_object)
{
	UseProgramCached(&CGLStateShadow::b_ShaderObjectsSupported, glep::glUseProgramObjectARB,
		n_program_object);
}

void CGLState::BindProgram_Change(GLuint n_program)
{
	UseProgramCached(&CGLStateShadow::b_GLSLSupported, glep::glUseProgram, n_program);
}

// ---- dispatchers by enumerant ---------------------------------------------------

void CGLState::EnableTexture(GLenum n_target)
{
	switch(n_target) {
	case GL_TEXTURE_1D: EnableTexture1D(); break;
	case GL_TEXTURE_2D: EnableTexture2D(); break;
	case GL_TEXTURE_3D: EnableTexture3D(); break;
	case GL_TEXTURE_CUBE_MAP: EnableTextureCubeMap(); break;
	default: glEnable(n_target); break;
	}
}

void CGLState::DisableTexture(GLenum n_target)
{
	switch(n_target) {
	case GL_TEXTURE_1D: DisableTexture1D(); break;
	case GL_TEXTURE_2D: DisableTexture2D(); break;
	case GL_TEXTURE_3D: DisableTexture3D(); break;
	case GL_TEXTURE_CUBE_MAP: DisableTextureCubeMap(); break;
	default: glDisable(n_target); break;
	}
}

void CGLState::BindTexture(GLenum n_target, GLuint n_texture)
{
	switch(n_target) {
	case GL_TEXTURE_1D: BindTexture1D(n_texture); break;
	case GL_TEXTURE_2D: BindTexture2D(n_texture); break;
	case GL_TEXTURE_3D: BindTexture3D(n_texture); break;
	case GL_TEXTURE_CUBE_MAP: BindTextureCubeMap(n_texture); break;
	default: glBindTexture(n_target, n_texture); break;
	}
}

void CGLState::Enable(GLenum n_cap)
{
	switch(n_cap) {
	case GL_CULL_FACE: EnableCullFace(); return;
	case GL_LIGHTING: EnableLighting(); return;
	case GL_FOG: EnableFog(); return;
	case GL_DEPTH_TEST: EnableDepthTest(); return;
	case GL_ALPHA_TEST: EnableAlphaTest(); return;
	case GL_BLEND: EnableBlend(); return;
	case GL_TEXTURE_GEN_S: EnableTexGenS(); return;
	case GL_TEXTURE_GEN_T: EnableTexGenT(); return;
	case GL_TEXTURE_GEN_R: EnableTexGenR(); return;
	case GL_TEXTURE_GEN_Q: EnableTexGenQ(); return;
	case GL_TEXTURE_1D: EnableTexture1D(); return;
	case GL_TEXTURE_2D: EnableTexture2D(); return;
	case GL_TEXTURE_3D: EnableTexture3D(); return;
	case GL_TEXTURE_CUBE_MAP: EnableTextureCubeMap(); return;
	case GL_POLYGON_OFFSET_FILL: EnablePolygonOffsetFill(); return;
	case GL_POLYGON_OFFSET_LINE: EnablePolygonOffsetLine(); return;
	case GL_POLYGON_OFFSET_POINT: EnablePolygonOffsetPoint(); return;
	default: break;
	}
	// the ranges follow the tables (32 entries), not the counts OpenGL reported
	if(n_cap - GL_CLIP_PLANE0 < GLenum(n_table_size))
		EnableClipPlane(int(n_cap - GL_CLIP_PLANE0));
	else if(n_cap - GL_LIGHT0 < GLenum(n_table_size))
		EnableLight(int(n_cap - GL_LIGHT0));
	else
		glEnable(n_cap);
}

// ---- cached values ----------------------------------------------------------------

void CGLState::LineWidth(float f_width)
{
	CGLStateShadow *p_shadow = p_Shadow;
	if(p_shadow) {
		if(f_width == p_shadow->f_LineWidth)
			return;
		p_shadow->f_LineWidth = f_width;
	}
	glLineWidth(f_width);
}

void CGLState::Color3f_Change(float f_r, float f_g, float f_b)
{
	// the inline Color3f has compared already: the colour differs here
	CGLStateShadow *p_shadow = p_Shadow;
	if(p_shadow) {
		float *p_color = p_shadow->f_Color;
		p_color[0] = f_r;
		p_color[1] = f_g;
		p_color[2] = f_b;
		p_color[3] = 1.0f;
	}
	glColor3f(f_r, f_g, f_b);
}

void CGLState::ClearColor4f(float f_r, float f_g, float f_b, float f_a)
{
	CGLStateShadow *p_shadow = p_Shadow;
	if(p_shadow) {
		float *p_color = p_shadow->f_ClearColor;
		if(f_r == p_color[0] && f_g == p_color[1] && f_b == p_color[2] && f_a == p_color[3])
			return;
		p_color[0] = f_r;
		p_color[1] = f_g;
		p_color[2] = f_b;
		p_color[3] = f_a;
	}
	glClearColor(f_r, f_g, f_b, f_a);
}

void CGLState::DepthMask(bool b_write)
{
	CGLStateShadow *p_shadow = p_Shadow;
	if(p_shadow) {
		if(b_write == p_shadow->b_DepthMask)
			return;
		p_shadow->b_DepthMask = b_write;
	}
	glDepthMask(b_write? GL_TRUE : GL_FALSE);
}

void CGLState::BlendFunc(GLenum n_src, GLenum n_dst)
{
	CGLStateShadow *p_shadow = p_Shadow;
	if(p_shadow) {
		p_shadow->n_BlendEquation = GLenum(-1);
		p_shadow->n_BlendEquationAlpha = GLenum(-1);
		if(n_src == p_shadow->n_BlendSrc && n_src == p_shadow->n_BlendSrcAlpha &&
		   n_dst == p_shadow->n_BlendDst && n_dst == p_shadow->n_BlendDstAlpha)
			return;
		p_shadow->n_BlendSrc = n_src;
		p_shadow->n_BlendSrcAlpha = n_src;
		p_shadow->n_BlendDst = n_dst;
		p_shadow->n_BlendDstAlpha = n_dst;
	}
	glBlendFunc(n_src, n_dst);
}

// ---- notifications ----------------------------------------------------------------

void CGLState::NotifyDeleteTexture(GLuint n_texture)
{
	CGLStateShadow *p_shadow = p_Shadow;
	if(!p_shadow)
		return;
	// OpenGL reverts a deleted texture to 0 on every unit, not only the active one
	for(int i = 0; i < p_shadow->n_TextureUnitNum; ++ i) {
		if(p_shadow->n_Texture1D[i] == n_texture)
			p_shadow->n_Texture1D[i] = 0;
		if(p_shadow->n_Texture2D[i] == n_texture)
			p_shadow->n_Texture2D[i] = 0;
		if(p_shadow->n_Texture3D[i] == n_texture)
			p_shadow->n_Texture3D[i] = 0;
		if(p_shadow->n_TextureCubeMap[i] == n_texture)
			p_shadow->n_TextureCubeMap[i] = 0;
	}
}

void CGLState::NotifyDeleteProgramObject(GLuint n_program)
{
	// Deleting the GLSL program in use only flags it for deletion: it stays
	// current and keeps its name until another program is made current, so
	// the record keeps it too. Forgetting it here would let a later
	// BindProgram(0) be skipped and leave the deleted program in use. A
	// program that is not current is not in the record, so there is nothing
	// to forget either way.
	static_cast<void>(n_program);
}

void CGLState::NotifyDeleteVertexProgram(GLuint n_program)
{
	if(p_Shadow && p_Shadow->n_VertexProgram == n_program)
		p_Shadow->n_VertexProgram = 0;
}

void CGLState::NotifyDeleteFragmentProgram(GLuint n_program)
{
	if(p_Shadow && p_Shadow->n_FragmentProgram == n_program)
		p_Shadow->n_FragmentProgram = 0;
}
