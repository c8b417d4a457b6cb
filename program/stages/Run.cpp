// The order of the run, the final error check and the cleanup.
#include "program/stages/Stages.h"

#include "program/stages/BoxFilterSources.h"
#include "program/stages/DebugOutput.h"
#include "program/stages/Rounds.h"
#include "program/stages/RunCheck.h"
#include "program/stages/RunRecord.h"
#include "program/stages/StageBoxFilter.h"
#include "program/stages/StageSnapshot.h"
#include "program/stages/TraceMarks.h"

#include "run/RunLayout.h"

#include "gl/framebuffer/FrameBuffer.h"
#include "gl/shader/Shader.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include <cstdio>

CGLState *p_state = nullptr;

void PrintProgress(int n_line)
{
	std::fputs(p_s_run_progress_list[n_line], stdout);
}

void CheckErrors()
{
	const CDebugGroup t_group(p_s_run_stage_list[stage_Cleanup]); // the error check is the cleanup stage's start
	// an error a snapshot took (it was pending before its readback) counts too
	const bool b_taken = b_TakeErrorBeforeSnapshot();
	if(glGetError() != GL_NO_ERROR || b_taken) {
		std::fprintf(stderr, "error: OpenGL errors detected\n");
		if(p_run_record)
			p_run_record->OpenGLErrors();
	}
}

void Cleanup(TRun &r_run)
{
	PrintProgress(progress_Cleanup);
	Release(r_run);
}

void Release(TRun &r_run)
{
	const CDebugGroup t_group(p_s_run_stage_list[stage_Cleanup]);
	// reverse order of the stages; every destructor below tells the guard's
	// record about the names it deletes, so the guard goes last
	delete r_run.p_mrt_shader;
	delete r_run.p_mrt_fbo;
	if(r_run.p_rounds)
		r_run.p_rounds->TakeFigures(point_MRTReleased);
	delete r_run.p_clock_fbo;
	if(r_run.p_rounds)
		r_run.p_rounds->TakeFigures(point_ClockReleased);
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

/** The figures after a stage (with --rounds), then the check after it, where the run has one. */
bool b_Checked(const TRun &r_run, EFigurePoint n_point)
{
	if(r_run.p_rounds)
		r_run.p_rounds->TakeFigures(n_point);
	return !r_run.p_check || r_run.p_check->b_StateConsistent();
}

/** The beginning of the stage n_stage (of RunLayout.h): the record's, where there is one, and the trace's mark. */
void Begin(int n_stage)
{
	MarkStage(p_s_run_stage_list[n_stage]);
	if(p_run_record)
		p_run_record->StageBegun(p_s_run_stage_list[n_stage]);
}

/** b_done, after the record was told the stage ended where it did. */
bool b_End(bool b_done)
{
	if(b_done && p_run_record)
		p_run_record->StageEnded();
	return b_done;
}

} // namespace

int n_Run(const char *p_s_arbfp_source, CRunCheck *p_check, CRounds *p_rounds)
{
	TRun t_run;
	t_run.p_check = p_check;
	t_run.p_rounds = p_rounds;
	const struct {
		int n_stage;
		bool (*p_stage)(TRun &r_run);
		EFigurePoint n_point; ///< where --rounds takes its figures after the stage
	} p_stage_list[] = {{stage_StateAndTextures, b_Stage_StateAndTextures, point_Textures},
		{stage_Clock, b_Stage_Clock, point_Clock},
		{stage_MultipleRenderTargets, b_Stage_MultipleRenderTargets, point_MRT}};
	for(const auto &r_stage : p_stage_list) {
		Begin(r_stage.n_stage);
		if(!b_End(r_stage.p_stage(t_run) && b_Checked(t_run, r_stage.n_point))) {
			Release(t_run); // the stage printed its message
			return -1;
		}
	}
	if(!b_Stage_BoxFilter(t_run, p_s_arbfp_source)) { // checks after each of its passes, marks each pass
		Release(t_run);
		return -1;
	}
	if(p_rounds)
		p_rounds->TakeFigures(point_BoxFilter);
	Begin(stage_Cleanup);
	CheckErrors();
	if(p_check)
		p_check->AddKeptObjects(t_run);
	Cleanup(t_run);
	return (b_End(!p_check || p_check->b_AllReleased()))? 0 : -1;
}
