// The multiple render target stage: one fragment shader fills textures 0 and
// 1 at once through a frame buffer with two colour attachments.
#include "driver/Stages.h"
#include "driver/DebugOutput.h"
#include "driver/ObjectLabels.h"
#include "driver/RenderTarget.h"
#include "driver/ShaderLog.h"
#include "driver/StageSnapshot.h"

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
		delete[] p_s_log;
		return false;
	}
	WarnAndFreeLog("compiling", p_s_log);
	if(!p_shader->b_Link(&p_s_log)) {
		std::fprintf(stderr, "error: error linking shader:\n%s\n", p_s_LogText(p_s_log));
		delete[] p_s_log;
		return false;
	}
	WarnAndFreeLog("linking", p_s_log);
	return true;
}

} // namespace

bool b_Stage_MultipleRenderTargets(TRun &r_run)
{
	const CDebugGroup t_group("multiple render targets");
	std::printf("create render-buffer for multi r2t (with depth buffer)\n");
	// frame buffer support was tested by the clock stage
	CGLFrameBuffer *p_fbo = new(std::nothrow) CGLFrameBuffer(256, 256, 2, true, GL_RGBA8,
		true, false, GL_DEPTH_COMPONENT24, false, false, 0);
	if(!p_fbo) {
		std::fprintf(stderr, "error: not enough memory\n");
		return false;
	}
	r_run.p_mrt_fbo = p_fbo;
	LabelObject(p_fbo, "multiple render targets frame buffer");

	std::printf("bulid very simple shader, using CGLShader\n");
	if(!CGL_Core_shader::b_Supported(true, true)) {
		std::fprintf(stderr, "error: CGL_Core_shader not supported\n");
		return false;
	}
	CGL_Core_shader *p_shader = new(std::nothrow) CGL_Core_shader(nullptr, p_s_mrt_fragment_source);
	if(!p_shader) {
		std::fprintf(stderr, "error: not enough memory\n");
		return false;
	}
	r_run.p_mrt_shader = p_shader;
	if(!b_BuildShader(p_shader))
		return false;
	LabelObject(p_shader, "multiple render targets shader");

	// binding two colour buffers also selects both attachments as draw buffers
	if(!p_fbo->b_Status() || !p_fbo->Bind() ||
	   !p_fbo->BindColorTexture(*r_run.p_texture0, GL_TEXTURE_2D, 0) ||
	   !p_fbo->BindColorTexture(*r_run.p_texture1, GL_TEXTURE_2D, 1)) {
		std::fprintf(stderr, "error: failed to bind FBO for r2t\n");
		return false;
	}
	ClearWholeTarget(p_state, *p_fbo);
	p_shader->Bind(p_state);
	DrawWholeTargetQuad(false);

	if(!p_fbo->BindColorTexture(0, GL_TEXTURE_2D, 0) ||
	   !p_fbo->BindColorTexture(0, GL_TEXTURE_2D, 1) || !p_fbo->Release()) {
		std::fprintf(stderr, "error: failed to release FBO\n");
		return false;
	}
	// through the interface the program was made current with: the guard's
	// BindProgramObject would do nothing on a context that has OpenGL 2.0
	// but not GL_ARB_shader_objects, and leave the program current
	p_shader->Release(p_state);

	return b_StageSnapshot("4_left.tga", r_run.p_texture1) &&
		b_StageSnapshot("5_right.tga", r_run.p_texture0);
}
