// The multiple render target stage: one fragment shader fills textures 0 and
// 1 at once through a frame buffer with two colour attachments.
#include "program/stages/Stages.h"
#include "program/stages/DebugOutput.h"
#include "program/stages/ObjectLabels.h"
#include "program/stages/RenderTarget.h"
#include "program/stages/RunRecord.h"
#include "program/stages/ShaderLog.h"
#include "program/stages/StageSnapshot.h"

#include "run/RunLayout.h"

#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/CoreShader.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include <cstdio>
#include <new>

namespace {

const char *const p_s_mrt_fragment_source =
	"void main() { gl_FragData[0] = vec4(1, 0, 0, 1); gl_FragData[1] = vec4(0, 1, 0, 1); }";

/** Compiles and links the shader, printing its logs; false after printing the error. */
bool b_BuildShader(CGL_Core_shader *p_shader)
{
	char *p_s_log = nullptr;
	if(!p_shader->b_Compile(p_state, &p_s_log)) {
		std::fprintf(stderr, "error: error compiling shader:\n%s\n", p_s_LogText(p_s_log));
		RecordShaderFailure("compile", "error compiling shader:", "GLSL", p_s_log);
		delete[] p_s_log;
		return false;
	}
	WarnAndFreeLog("compiling", p_s_log);
	if(!p_shader->b_Link(&p_s_log)) {
		std::fprintf(stderr, "error: error linking shader:\n%s\n", p_s_LogText(p_s_log));
		RecordShaderFailure("link", "error linking shader:", "GLSL", p_s_log);
		delete[] p_s_log;
		return false;
	}
	WarnAndFreeLog("linking", p_s_log);
	return true;
}

} // namespace

bool b_Stage_MultipleRenderTargets(TRun &r_run)
{
	const CDebugGroup t_group(p_s_run_stage_list[stage_MultipleRenderTargets]);
	PrintProgress(progress_MRTTarget);
	// frame buffer support was tested by the clock stage
	CGLFrameBuffer *p_fbo = new(std::nothrow) CGLFrameBuffer(256, 256, 2, true, GL_RGBA8,
		true, false, GL_DEPTH_COMPONENT24, false, false, 0);
	if(!p_fbo) {
		return b_RunError("memory", "not enough memory");
	}
	r_run.p_mrt_fbo = p_fbo;
	LabelObject(p_fbo, "multiple render targets frame buffer");

	PrintProgress(progress_MRTShader);
	if(!CGL_Core_shader::b_Supported(true, true)) {
		return b_RunError("unsupported", "CGL_Core_shader not supported");
	}
	CGL_Core_shader *p_shader = new(std::nothrow) CGL_Core_shader(nullptr, p_s_mrt_fragment_source);
	if(!p_shader) {
		return b_RunError("memory", "not enough memory");
	}
	r_run.p_mrt_shader = p_shader;
	if(!b_BuildShader(p_shader))
		return false;
	LabelObject(p_shader, "multiple render targets shader");

	// binding two colour buffers also selects both attachments as draw buffers
	if(!p_fbo->b_Status() || !p_fbo->Bind() ||
	   !p_fbo->BindColorTexture(*r_run.p_texture0, GL_TEXTURE_2D, 0) ||
	   !p_fbo->BindColorTexture(*r_run.p_texture1, GL_TEXTURE_2D, 1)) {
		return b_RunError("framebuffer", "failed to bind FBO for r2t");
	}
	ClearWholeTarget(p_state, *p_fbo);
	p_shader->Bind(p_state);
	DrawWholeTargetQuad(false);

	if(!p_fbo->BindColorTexture(0, GL_TEXTURE_2D, 0) ||
	   !p_fbo->BindColorTexture(0, GL_TEXTURE_2D, 1) || !p_fbo->Release()) {
		return b_RunError("framebuffer", "failed to release FBO");
	}
	// through the interface the program was made current with: the guard's
	// BindProgramObject would do nothing on a context that has OpenGL 2.0
	// but not GL_ARB_shader_objects, and leave the program current
	p_shader->Release(p_state);

	return b_StageSnapshot(p_s_run_file_list[file_Left], r_run.p_texture1) &&
		b_StageSnapshot(p_s_run_file_list[file_Right], r_run.p_texture0);
}
