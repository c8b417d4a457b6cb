// --rounds N (see Rounds.h).
#include "program/stages/Rounds.h"

#include "program/stages/ClockTime.h"
#include "program/stages/DebugOutput.h"
#include "program/process/LoadedModules.h"
#include "program/stages/RoundAccount.h"
#include "program/stages/RoundImages.h"
#include "program/stages/RoundOutput.h"
#include "program/stages/RoundProgress.h"
#include "program/stages/RoundsJSON.h"
#include "program/stages/RunCheck.h"
#include "program/stages/RunRecord.h"
#include "program/stages/StageBoxFilter.h"

#include "gl/extensions/ExtensionHandler.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>

void CRounds::TakeFigures(EFigurePoint n_point)
{
	t_probe.Take(p_point[n_point]);
	p_time[n_point] = TClock::now();
}

void CRounds::StartRound()
{
	t_probe.Take(t_round_start);
	t_start_time = TClock::now();
}

void CRounds::EndRound(int n_round)
{
	// a stage's own delta: what it made, less what the release of its own objects gave back
	int64_t p_own[round_stage_num][figure_num];
	for(int n_figure = 0; n_figure < figure_num; ++ n_figure) {
		const auto n_At = [&](int n_point) { return p_point[n_point].p_value[n_figure]; };
		p_own[round_stage_Textures][n_figure] = (n_At(point_Textures) - t_round_start.p_value[n_figure]) +
			(n_At(point_Cleanup) - n_At(point_ClockReleased));
		p_own[round_stage_Clock][n_figure] = (n_At(point_Clock) - n_At(point_Textures)) +
			(n_At(point_ClockReleased) - n_At(point_MRTReleased));
		p_own[round_stage_MRT][n_figure] = (n_At(point_MRT) - n_At(point_Clock)) +
			(n_At(point_MRTReleased) - n_At(point_BoxFilter));
		p_own[round_stage_BoxFilter][n_figure] = n_At(point_BoxFilter) - n_At(point_MRT);
	}
	const TClock::time_point p_part_end[n_timed_part_num] = {p_time[point_Textures], p_time[point_Clock],
		p_time[point_MRT], p_time[point_BoxFilter], p_time[point_Cleanup]};
	TClock::time_point t_part_start = t_start_time;
	for(int n_part = 0; n_part < n_timed_part_num; ++ n_part) {
		r_data.p_part_time[n_part].Add(std::chrono::duration<double>(p_part_end[n_part] - t_part_start).count());
		t_part_start = p_part_end[n_part];
	}
	r_data.AddRound(n_round, p_point[point_Cleanup], p_own,
		std::chrono::duration<double>(p_time[point_Cleanup] - t_start_time).count());
	r_data.b_driver_reported = t_probe.b_DriverReported();
}

namespace {

/**
 * After a round's cleanup: no object of the round left, and as many of each
 * kind as round 1 made (kept in r_data by round 1); false after the error.
 */
bool b_LedgerHolds(const CRunCheck &r_ledger, TRoundsData &r_data, int n_round)
{
	if(!r_ledger.b_NoneLeft())
		return false;
	for(int n_kind = CRunCheck::kind_Texture; n_kind <= CRunCheck::kind_AssemblyProgram; ++ n_kind) {
		const int n_count = r_ledger.n_Count(CRunCheck::EKind(n_kind));
		if(n_round == 1)
			r_data.p_object_num[n_kind] = n_count;
		else if(n_count != r_data.p_object_num[n_kind]) {
			std::fprintf(stderr, "error: %d OpenGL objects of kind %s made and released, %d in round 1\n", n_count,
				CRunCheck::p_s_KindName(CRunCheck::EKind(n_kind)), r_data.p_object_num[n_kind]);
			return false;
		}
	}
	return true;
}

/** Free memory of the whole system or device in KiB, as the context reports it; -1 where it does not. */
int64_t n_SystemFreeMemory(const char *&r_p_s_source)
{
	const GLenum n_nvx_available = 0x9049; // GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX
	const GLenum n_ati_texture_free = 0x87FC; // GL_TEXTURE_FREE_MEMORY_ATI
	GLint p_value[4] = {-1, -1, -1, -1};
	if(CGLExtensionHandler::b_SupportedExtension("GL_NVX_gpu_memory_info")) {
		r_p_s_source = "GL_NVX_gpu_memory_info";
		glGetIntegerv(n_nvx_available, p_value);
	} else if(CGLExtensionHandler::b_SupportedExtension("GL_ATI_meminfo")) {
		r_p_s_source = "GL_ATI_meminfo";
		glGetIntegerv(n_ati_texture_free, p_value);
	} else
		r_p_s_source = nullptr;
	while(glGetError() != GL_NO_ERROR)
		; // a query refused is no figure, and no error of the run's
	return p_value[0];
}

/**
 * A later round's failure in the record: the first "error: " line of what
 * the round printed (its round named), the lines after it as the log.
 */
void RecordRoundFailure(CRunRecord *p_record, const std::string &s_printed)
{
	static const char p_s_error[] = "error: ";
	const size_t n_error = s_printed.find(p_s_error);
	if(!p_record || n_error == std::string::npos)
		return;
	const size_t n_start = n_error + sizeof(p_s_error) - 1, n_end = s_printed.find('\n', n_start);
	const std::string s_message = s_printed.substr(n_start, (n_end == std::string::npos)? std::string::npos :
		n_end - n_start);
	std::string s_log = (n_end == std::string::npos)? std::string() : s_printed.substr(n_end + 1);
	while(!s_log.empty() && s_log.back() == '\n')
		s_log.pop_back();
	p_record->Failure("round", s_message, nullptr, s_log);
}

} // namespace

// What a run leaves enabled that the next round's stages do not expect: the
// box filter binds its assembly pass through the shader object, which
// enables GL_FRAGMENT_PROGRAM_ARB, and releases it by binding program 0,
// which leaves the target enabled; the fixed-function clock of the next
// round would then draw with no valid program. A single run ends there and
// never sees it; the rounds start each later round as round 1 started.
void ResetLeftState()
{
	if(CGLExtensionHandler::b_SupportedExtension("GL_ARB_fragment_program"))
		glDisable(GL_FRAGMENT_PROGRAM_ARB);
	if(CGLExtensionHandler::b_SupportedExtension("GL_ARB_vertex_program"))
		glDisable(GL_VERTEX_PROGRAM_ARB);
}

int n_RunRounds(const TOptions &r_options, const char *p_s_arbfp_source, TRoundsData &r_data)
{
	const int n_round_num = r_options.n_Rounds;
	CRoundOutput t_output;
	if(!t_output.b_Ready()) {
		std::fprintf(stderr, "error: no room for the later rounds' messages\n");
		return -1;
	}
	// everything the rounds keep is allocated before round 1
	r_data.Prepare(n_round_num);
	r_data.b_sanitized = b_address_sanitized;
	CRoundImages t_images(16);
	CRunCheck t_ledger;
	t_ledger.b_Checks = r_options.b_CheckState;
	CRounds t_rounds(r_data);
	CRoundProgress t_progress(t_output.n_StandardError(), n_round_num);
	p_round_images = &t_images;
	t_rounds.r_Probe().FindRenderNodes();
	t_rounds.r_Probe().Take(r_data.t_start);
	// the record follows round 1 as a run without rounds; the later rounds
	// would repeat its stages and checks, so they go unrecorded but for
	// their failure, and the rounds' own section goes in at the end
	CRunRecord *const p_record = p_run_record;
	int n_result = 0;
	for(int n_round = 1; n_round <= n_round_num; ++ n_round) {
		if(n_round > 1) {
			t_output.Begin(true);
			p_run_record = nullptr;
			ResetLeftState();
		}
		if(p_debug_output)
			p_debug_output->SetRound(n_round); // the driver's messages name their round
		t_ledger.Clear();
		std::srand(1); // the unseeded state (C's rule): every round's noise is the first run's
		t_rounds.StartRound();
		if(n_Run(p_s_arbfp_source, &t_ledger, &t_rounds))
			n_result = -1;
		else {
			t_rounds.TakeFigures(point_Cleanup);
			if(n_round == 1)
				t_output.Begin(false); // the ledger's messages name round 1 too
			if(!b_LedgerHolds(t_ledger, r_data, n_round))
				n_result = -1;
		}
		if(n_result)
			t_progress.Clear();
		p_run_record = p_record;
		const std::string s_printed = t_output.End(n_round);
		if(n_result) {
			if(n_round > 1 || !p_record || p_record->s_FailureMessage().empty())
				RecordRoundFailure(p_record, s_printed);
			if(n_round > 1 && t_images.p_s_FailedImage()) {
				r_data.p_s_readback_failed = t_images.p_s_FailedImage();
				r_data.n_readback_failed_round = n_round;
			}
			break;
		}
		t_rounds.EndRound(n_round);
		if(n_round == 1) {
			PinClockStageTime(true); // every later round draws round 1's time
			t_images.StartLaterRounds();
			r_data.n_image_num = t_images.n_ImageNum();
			r_data.n_system_free_first = n_SystemFreeMemory(r_data.p_s_system_source);
		}
		t_rounds.r_Probe().FindRenderNodes(); // a round may have opened a render node
		t_progress.Show(n_round, t_rounds.r_LastFigures().p_value[figure_Heap]);
	}
	t_progress.Clear();
	PinClockStageTime(false);
	p_round_images = nullptr;
	r_data.n_compared_num = t_images.n_ComparedNum();
	if(n_result) {
		// the driver done with the failed round before the program exits: zink
		// over lavapipe otherwise hangs now and then in the GLX teardown at
		// exit (XCloseDisplay waiting for its queue) after a later round failed
		glFinish();
		if(p_record)
			p_record->r_Section("rounds") = t_RoundsJSON(r_data);
		return n_result;
	}
	r_data.n_system_free_last = n_SystemFreeMemory(r_data.p_s_system_source);
	r_data.Judge();
	PrintAccount(r_data);
	const bool b_flat = b_PrintGrowthVerdict(r_data);
	if(p_record) {
		if(!b_flat)
			p_record->Failure("growth", s_GrowthMessage(r_data));
		p_record->r_Section("rounds") = t_RoundsJSON(r_data);
	}
	return (b_flat)? 0 : -1;
}
