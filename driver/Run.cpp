// The order of the run, the final error check and the cleanup.
#include "driver/Stages.h"

#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/Shader.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include <cstdio>

void CheckErrors()
{
	if(glGetError() != GL_NO_ERROR)
		std::fprintf(stderr, "error: OpenGL errors detected\n");
}

void Cleanup(TRun &r_run)
{
	std::printf("cleanup\n");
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
}

int n_Run()
{
	TRun t_run;
	if(!b_Stage_StateAndTextures(t_run) ||
	   !b_Stage_Clock(t_run) ||
	   !b_Stage_MultipleRenderTargets(t_run) ||
	   !b_Stage_BoxFilter(t_run))
		return -1; // the stage printed its message; process exit reclaims the rest
	CheckErrors();
	Cleanup(t_run);
	return 0;
}
