// The run's self-checks of --check-state (see RunCheck.h).
#include "program/stages/RunCheck.h"

#include "program/stages/RunRecord.h"
#include "program/stages/Stages.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/ARBProgram.h"
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "gl/state/State.h"
#include "gl/state/StateCompare.h"
#include "gl/texture/Texture.h"

#include <cstdio>

// GLSL and assembly programs share the default, so a message does not tell the two apart.
const char *CRunCheck::p_s_KindName(EKind n_kind)
{
	switch(n_kind) {
	case CRunCheck::kind_Texture: return "texture";
	case CRunCheck::kind_FrameBuffer: return "frame buffer";
	case CRunCheck::kind_RenderBuffer: return "render buffer";
	default: return "program";
	}
}

namespace {

/** 1 the object exists, 0 it does not, -1 OpenGL cannot be asked (no entry point). */
int n_Exists(CRunCheck::EKind n_kind, GLuint n_name)
{
	switch(n_kind) {
	case CRunCheck::kind_Texture:
		return glIsTexture(n_name) == GL_TRUE;
	case CRunCheck::kind_FrameBuffer:
		// The entry points from here on are pointers that may be null, unlike glIsTexture. The -1
		// is nonzero on purpose: b_NoneLeft takes it for a failure, not for a released object.
		return (glep::glIsFramebufferEXT)? glep::glIsFramebufferEXT(n_name) == GL_TRUE : -1;
	case CRunCheck::kind_RenderBuffer:
		return (glep::glIsRenderbufferEXT)? glep::glIsRenderbufferEXT(n_name) == GL_TRUE : -1;
	case CRunCheck::kind_Program:
		return (glep::glIsProgram)? glep::glIsProgram(n_name) == GL_TRUE : -1;
	default:
		return (glep::glIsProgramARB)? glep::glIsProgramARB(n_name) == GL_TRUE : -1;
	}
}

/** A check's result in the run's record, when there is one; s_reason empty when it passed. */
void RecordCheck(const char *p_s_kind, int n_count, const std::string &s_reason)
{
	if(p_run_record)
		p_run_record->Check(p_s_kind, s_reason.empty(), n_count, s_reason);
}

} // namespace

// Passes at once when the checks are off. Otherwise a missing state record is a failure, since
// there is nothing to compare.
bool CRunCheck::b_StateConsistent() const
{
	if(!b_Checks)
		return true;
	if(!CGLState::p_Shadow) {
		RecordCheck("state", -1, "no state record to compare with OpenGL");
		return b_RunError("state", "no state record to compare with OpenGL");
	}
	const TStateComparison t_result = t_CompareRecordWithOpenGL(*CGLState::p_Shadow);
	if(t_result.b_Differs) {
		b_RunError("state", "state record differs from OpenGL: %s is %s in the record, %s in OpenGL",
			t_result.p_s_Name, t_result.p_s_Record, t_result.p_s_OpenGL);
		// The reason is read back from the record's failure message, so b_RunError has to come
		// first; RecordCheck would take an empty reason for a pass.
		if(p_run_record)
			RecordCheck("state", -1, p_run_record->s_FailureMessage());
		return false;
	}
	std::printf("\tstate record consistent with OpenGL (%zu values)\n", t_result.n_Compared);
	RecordCheck("state", int(t_result.n_Compared), "");
	return true;
}

// Zero names no object and is dropped. A known pair of kind and name is not added again, but
// texture 3 and frame buffer 3 are two entries, as each kind has its own names.
void CRunCheck::Add(EKind n_kind, GLuint n_name)
{
	if(!n_name)
		return;
	for(int i = 0; i < n_object_num; ++ i) {
		if(p_object[i].n_kind == n_kind && p_object[i].n_name == n_name)
			return;
	}
	// Tested after the search for duplicates, so adding a known object to a full table is no
	// overflow. The flag stays set until Clear.
	if(n_object_num == n_max_object_num) {
		b_overflow = true;
		return;
	}
	p_object[n_object_num ++] = TObject{n_kind, n_name};
}

// Unused attachments need no test here, as Add drops zero names; a render buffer serving both
// depth and stencil is counted once.
void CRunCheck::AddFrameBuffer(const CGLFrameBuffer &r_frame_buffer)
{
	Add(kind_FrameBuffer, r_frame_buffer.n_GetFramebuffer());
	for(int i = 0; i < 16; ++ i)
		Add(kind_RenderBuffer, r_frame_buffer.n_GetColorRenderbuffer(i));
	Add(kind_RenderBuffer, r_frame_buffer.n_GetDepthRenderbuffer());
	Add(kind_RenderBuffer, r_frame_buffer.n_GetStencilRenderbuffer());
}

void CRunCheck::AddShader(const CGLShader *p_shader)
{
	if(!p_shader)
		return;
	// The static_casts are unchecked, so n_Api must match the object's real class. Any value but 0
	// and 1 is taken for CGL_Core_shader; a further kind of shader needs its own case.
	switch(p_shader->n_Api()) {
	case 0: {
		const CGL_ARB_program &r_program = static_cast<const CGL_ARB_program&>(*p_shader);
		Add(kind_AssemblyProgram, r_program.n_GetVertexProgram());
		Add(kind_AssemblyProgram, r_program.n_GetFragmentProgram());
		break;
	}
	case 1:
		Add(kind_Program, GLuint(static_cast<const CGL_ARB_shader&>(*p_shader).n_GetProgramObject()));
		break;
	default:
		Add(kind_Program, static_cast<const CGL_Core_shader&>(*p_shader).n_GetProgram());
		break;
	}
}

// Must run before Cleanup, which deletes these objects and resets r_run. The names are copied into
// the table, so they can still be asked for afterwards.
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

// Silent when the checks are off; the rounds call b_NoneLeft directly and so look for leftovers
// even then.
bool CRunCheck::b_AllReleased() const
{
	if(!b_Checks)
		return true;
	if(!b_NoneLeft())
		return false;
	std::printf("\tall %d OpenGL objects released\n", n_object_num);
	RecordCheck("released", n_object_num, "");
	return true;
}

// The old entries may stay, as n_object_num bounds every read. Without this call before each
// round, names of earlier rounds would add to the counts compared with round 1's.
void CRunCheck::Clear()
{
	n_object_num = 0;
	b_overflow = false;
}

// Counts what was entered, whether or not it still exists, so it gives the round's objects even
// after their release.
int CRunCheck::n_Count(EKind n_kind) const
{
	int n_count = 0;
	for(int i = 0; i < n_object_num; ++ i)
		n_count += p_object[i].n_kind == n_kind;
	return n_count;
}

bool CRunCheck::b_NoneLeft() const
{
	// An incomplete table could miss a leftover object, so an overflow fails before anything is
	// asked.
	if(b_overflow) {
		RecordCheck("released", -1, "the run made more OpenGL objects than the check can follow");
		return b_RunError("released", "the run made more OpenGL objects than the check can follow");
	}
	// Needs the context still current. It stops at the first object that is left or cannot be
	// asked about, so one message may stand for several.
	for(int i = 0; i < n_object_num; ++ i) {
		const int n_exists = n_Exists(p_object[i].n_kind, p_object[i].n_name);
		if(n_exists) {
			// Both formats take the same arguments in the same order, the kind's name and then the
			// number; a changed text must keep that.
			b_RunError("released", (n_exists > 0)? "OpenGL object left after the cleanup: %s %u" :
				"OpenGL cannot be asked whether %s %u was released",
				p_s_KindName(p_object[i].n_kind), p_object[i].n_name);
			if(p_run_record)
				RecordCheck("released", -1, p_run_record->s_FailureMessage());
			return false;
		}
	}
	return true;
}
