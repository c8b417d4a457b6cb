// The run's self-checks of --check-state (see RunCheck.h).
#include "driver/RunCheck.h"

#include "driver/Stages.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/ARBProgram.h"
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "gl/state/State.h"
#include "gl/state/StateCompare.h"
#include "gl/texture/Texture.h"

#include <cstdio>

namespace {

// The library's objects keep their OpenGL names to themselves; these
// readers, classes derived for that only, are the one place that looks.

struct TFrameBufferNames : CGLFrameBuffer {
	// A protected member's pointer may only be formed through the derived class, yet its type is
	// pointer to member of CGLFrameBuffer. It therefore applies to a plain frame buffer with no
	// cast; the readers below work the same way.
	static void Add(CRunCheck &r_check, const CGLFrameBuffer &r_fbo)
	{
		r_check.Add(CRunCheck::kind_FrameBuffer, r_fbo.*&TFrameBufferNames::n_Framebuffer);
		// The reference spells out the array's size, so a change of it in CGLFrameBuffer stops the
		// compilation here instead of leaving attachments unchecked. Slots holding 0 are dropped
		// by Add.
		const GLuint (&r_color)[16] = r_fbo.*&TFrameBufferNames::n_ColorRenderbuffer;
		for(GLuint n_name : r_color)
			r_check.Add(CRunCheck::kind_RenderBuffer, n_name);
		r_check.Add(CRunCheck::kind_RenderBuffer, r_fbo.*&TFrameBufferNames::n_DepthRenderbuffer);
		r_check.Add(CRunCheck::kind_RenderBuffer, r_fbo.*&TFrameBufferNames::n_StencilRenderbuffer);
	}
};

struct TAssemblyProgramNames : CGL_ARB_program {
	static void Add(CRunCheck &r_check, const CGL_ARB_program &r_program)
	{
		r_check.Add(CRunCheck::kind_AssemblyProgram, r_program.*&TAssemblyProgramNames::n_VertexProgram);
		r_check.Add(CRunCheck::kind_AssemblyProgram, r_program.*&TAssemblyProgramNames::n_FragmentProgram);
	}
};

struct TShaderObjectsNames : CGL_ARB_shader {
	static void Add(CRunCheck &r_check, const CGL_ARB_shader &r_shader)
	{
		r_check.Add(CRunCheck::kind_Program, GLuint(r_shader.*&TShaderObjectsNames::n_ProgramObject));
	}
};

struct TCoreShaderNames : CGL_Core_shader {
	static void Add(CRunCheck &r_check, const CGL_Core_shader &r_shader)
	{
		r_check.Add(CRunCheck::kind_Program, r_shader.*&TCoreShaderNames::n_Program);
	}
};

const char *p_s_KindName(CRunCheck::EKind n_kind)
{
	switch(n_kind) {
	case CRunCheck::kind_Texture: return "texture";
	case CRunCheck::kind_FrameBuffer: return "frame buffer";
	case CRunCheck::kind_RenderBuffer: return "render buffer";
	// Both program kinds share this word in the messages.
	default: return "program";
	}
}

/** 1 the object exists, 0 it does not, -1 OpenGL cannot be asked (no entry point). */
int n_Exists(CRunCheck::EKind n_kind, GLuint n_name)
{
	switch(n_kind) {
	case CRunCheck::kind_Texture:
		return glIsTexture(n_name) == GL_TRUE;
	case CRunCheck::kind_FrameBuffer:
		// Entry points beyond OpenGL 1.1 may be null on a context; the answer is then -1, which
		// b_AllReleased counts as a failure rather than as released.
		return (glep::glIsFramebufferEXT)? glep::glIsFramebufferEXT(n_name) == GL_TRUE : -1;
	case CRunCheck::kind_RenderBuffer:
		return (glep::glIsRenderbufferEXT)? glep::glIsRenderbufferEXT(n_name) == GL_TRUE : -1;
	case CRunCheck::kind_Program:
		return (glep::glIsProgram)? glep::glIsProgram(n_name) == GL_TRUE : -1;
	default:
		return (glep::glIsProgramARB)? glep::glIsProgramARB(n_name) == GL_TRUE : -1;
	}
}

} // namespace

bool CRunCheck::b_StateConsistent() const
{
	// Without a record there is nothing to compare, and that fails the check instead of passing
	// it.
	if(!CGLState::p_Shadow) {
		std::fprintf(stderr, "error: no state record to compare with OpenGL\n");
		return false;
	}
	const TStateComparison t_result = t_CompareRecordWithOpenGL(*CGLState::p_Shadow);
	if(t_result.b_Differs) {
		std::fprintf(stderr, "error: state record differs from OpenGL: %s is %s in the record, %s in OpenGL\n",
			t_result.p_s_Name, t_result.p_s_Record, t_result.p_s_OpenGL);
		return false;
	}
	std::printf("\tstate record consistent with OpenGL (%zu values)\n", t_result.n_Compared);
	return true;
}

// Files a name once. Kind and name are compared together because the kinds number their objects
// separately: texture 3 and frame buffer 3 are two entries.
void CRunCheck::Add(EKind n_kind, GLuint n_name)
{
	// 0 is OpenGL's name for no object, so callers may pass unused members unchecked.
	if(!n_name)
		return;
	for(int i = 0; i < n_object_num; ++ i) {
		if(p_object[i].n_kind == n_kind && p_object[i].n_name == n_name)
			return;
	}
	// A full table is remembered, so that b_AllReleased fails instead of vouching for objects it
	// never saw. A name already listed returns above and does not count as overflow.
	if(n_object_num == n_max_object_num) {
		b_overflow = true;
		return;
	}
	p_object[n_object_num ++] = TObject{n_kind, n_name};
}

void CRunCheck::AddFrameBuffer(const CGLFrameBuffer &r_frame_buffer)
{
	TFrameBufferNames::Add(*this, r_frame_buffer);
}

void CRunCheck::AddShader(const CGLShader *p_shader)
{
	if(!p_shader)
		return;
	// The casts are unchecked and rely on n_Api matching the class: 0 for assembly programs, 1 for
	// ARB shader objects. Every other value is taken for CGL_Core_shader, so another shader class
	// needs a case of its own.
	switch(p_shader->n_Api()) {
	case 0:
		TAssemblyProgramNames::Add(*this, static_cast<const CGL_ARB_program&>(*p_shader));
		break;
	case 1:
		TShaderObjectsNames::Add(*this, static_cast<const CGL_ARB_shader&>(*p_shader));
		break;
	default:
		TCoreShaderNames::Add(*this, static_cast<const CGL_Core_shader&>(*p_shader));
		break;
	}
}

// Has to run before the cleanup, since it reads the names out of objects that the cleanup deletes;
// n_Run calls it in that order. Members still null are skipped.
void CRunCheck::AddKeptObjects(const TRun &r_run)
{
	const CGLTexture_2D *p_texture_list[3] = {r_run.p_texture0, r_run.p_texture1, r_run.p_clock_texture};
	for(const CGLTexture_2D *p_texture : p_texture_list) {
		if(p_texture)
			Add(kind_Texture, p_texture->n_Id);
	}
	if(r_run.p_clock_fbo)
		AddFrameBuffer(*r_run.p_clock_fbo);
	if(r_run.p_mrt_fbo)
		AddFrameBuffer(*r_run.p_mrt_fbo);
	AddShader(r_run.p_mrt_shader);
}

// Meaningful only after the cleanup and while the context is still current, because it asks OpenGL
// about each filed name. It stops at the first name that fails.
bool CRunCheck::b_AllReleased() const
{
	if(b_overflow) {
		std::fprintf(stderr, "error: the run made more OpenGL objects than the check can follow\n");
		return false;
	}
	for(int i = 0; i < n_object_num; ++ i) {
		const int n_exists = n_Exists(p_object[i].n_kind, p_object[i].n_name);
		// Both 1 (still there) and -1 (cannot be asked) end the check; only 0 lets it go on.
		if(n_exists) {
			// Both formats take the kind and then the name, so they can share the arguments; keep
			// that order in either text.
			std::fprintf(stderr, (n_exists > 0)? "error: OpenGL object left after the cleanup: %s %u\n" :
				"error: OpenGL cannot be asked whether %s %u was released\n",
				p_s_KindName(p_object[i].n_kind), p_object[i].n_name);
			return false;
		}
	}
	std::printf("\tall %d OpenGL objects released\n", n_object_num);
	return true;
}
