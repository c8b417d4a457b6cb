// The order of the run, the final error check and the cleanup.
#include "driver/Stages.h"

#include "driver/BoxFilterSources.h"
#include "driver/DebugOutput.h"
#include "driver/RunCheck.h"
#include "driver/StageBoxFilter.h"
#include "driver/StageSnapshot.h"

#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/Shader.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include <cstdio>

CGLState *p_state = nullptr;

void CheckErrors()
{
	const CDebugGroup t_group("error check");
	// an error a snapshot took (it was pending before its readback) counts too
	const bool b_taken = b_TakeErrorBeforeSnapshot();
	if(glGetError() != GL_NO_ERROR || b_taken)
		std::fprintf(stderr, "error: OpenGL errors detected\n");
}

void Cleanup(TRun &r_run)
{
	std::printf("cleanup\n");
	Release(r_run);
}

void Release(TRun &r_run)
{
	const CDebugGroup t_group("cleanup");
	// reverse order of the stages; every destructor below tells the guard's
	// record about the names it deletes, so the guard goes last
	delete r_run.p_mrt_shader;
	delete r_run.p_mrt_fbo;
	delete r_run.p_clock_fbo;
	delete r_run.p_clock_texture;
	delete r_run.p_texture0;
	delete r_run.p_texture1;
	delete p_state;
	r_run = TRun();
	p_state = nullptr;
	b_TakeErrorBeforeSnapshot(); // a mark a failed run left ends with it
}

int n_Run()
{
	return n_Run(p_s_box_filter_arbfp_source);
}

namespace {

/** The check after a stage, where the run has one. */
bool b_Checked(const TRun &r_run)
{
	return !r_run.p_check || r_run.p_check->b_StateConsistent();
}

} // namespace

int n_Run(const char *p_s_arbfp_source, CRunCheck *p_check)
{
	TRun t_run;
	t_run.p_check = p_check;
	if(!b_Stage_StateAndTextures(t_run) || !b_Checked(t_run) ||
	   !b_Stage_Clock(t_run) || !b_Checked(t_run) ||
	   !b_Stage_MultipleRenderTargets(t_run) || !b_Checked(t_run) ||
	   !b_Stage_BoxFilter(t_run, p_s_arbfp_source)) { // checks after each of its passes
		Release(t_run); // the stage printed its message
		return -1;
	}
	CheckErrors();
	if(p_check)
		p_check->AddKeptObjects(t_run);
	Cleanup(t_run);
	if(p_check && !p_check->b_AllReleased())
		return -1;
	return 0;
}
