// The run's account of --rounds (see RoundAccount.h).
#include "program/stages/RoundAccount.h"

#include "program/stages/RunCheck.h"

#include <cmath>
#include <cstdio>

std::string s_SignedBytes(double f_bytes)
{
	char p_s_text[64];
	// The unit is chosen by magnitude, so that a loss scales like a gain: -1536 gives "-1.5 KiB",
	// and 1023 stays "+1023 B".
	const double f_size = std::fabs(f_bytes);
	if(f_size >= 1024 * 1024)
		std::snprintf(p_s_text, sizeof(p_s_text), "%+.1f MiB", f_bytes / (1024 * 1024));
	else if(f_size >= 1024)
		std::snprintf(p_s_text, sizeof(p_s_text), "%+.1f KiB", f_bytes / 1024);
	else
		std::snprintf(p_s_text, sizeof(p_s_text), "%+.0f B", f_bytes);
	return p_s_text;
}

namespace {

std::string s_Milliseconds(double f_seconds)
{
	char p_s_text[32];
	// 0.0125 s gives "12.50 ms".
	std::snprintf(p_s_text, sizeof(p_s_text), "%.2f ms", f_seconds * 1000);
	return p_s_text;
}

/** "heap per round: +12 B over rounds 21 to 60, flat" (or "grows, in the clock stage"). */
void PrintFigure(const TRoundsData &r_data, int n_figure, bool b_judge)
{
	const TGrowth &r_growth = r_data.t_growth[n_figure];
	// The string from s_SignedBytes lives until the whole printf call is done, so its c_str is
	// valid there.
	std::printf("%s per round: %s over rounds %d to %d, %s", p_s_FigureName(n_figure),
		s_SignedBytes(r_growth.f_per_round).c_str(), r_data.n_first_judged_round, r_data.n_last_judged_round,
		(!b_judge)? "not judged" : (r_growth.b_grows)? "grows" : "flat");
	// The stage is named only for a figure that grows. Judge fills p_growing_stage for flat
	// figures too, where it means nothing.
	if(r_growth.b_grows)
		std::printf(", in the %s stage", p_s_RoundStageName(r_data.p_growing_stage[n_figure]));
	std::printf("\n");
}

} // namespace

void PrintAccount(const TRoundsData &r_data)
{
	std::printf("rounds: %d, 1 to %d warming up\n", r_data.n_rounds_done, r_data.n_warm_up);
	// Has to come before the test of b_judged: Judge clears that flag for a sanitized build as
	// well, and the line would then blame the number of rounds.
	if(r_data.b_sanitized)
		std::printf("memory: not judged (built with AddressSanitizer, whose allocator keeps freed memory)\n");
	else if(!r_data.b_judged)
		std::printf("memory: not judged (fewer than %d rounds)\n", n_min_judged_run_rounds);
	else {
		PrintFigure(r_data, figure_Heap, true);
		PrintFigure(r_data, figure_Resident, true);
		// Judge never lets a driver figure grow, so these two lines end in "not judged" and name
		// no stage.
		if(r_data.b_driver_reported) {
			PrintFigure(r_data, figure_DriverTotal, false);
			PrintFigure(r_data, figure_DriverResident, false);
		} else
			std::printf("driver memory per round: not reported by the driver\n");
	}
	// A null source means that no system-wide figure was found, and the line is left out.
	if(r_data.p_s_system_source) {
		std::printf("system-wide free memory (%s, not judged): %lld KiB after round 1, %lld KiB after round %d\n",
			r_data.p_s_system_source, (long long)r_data.n_system_free_first, (long long)r_data.n_system_free_last,
			r_data.n_rounds_done);
	}
	// Picks the counts out by kind in the order of the format below, so the two must change
	// together.
	const int p_object_num[5] = {r_data.p_object_num[CRunCheck::kind_Texture],
		r_data.p_object_num[CRunCheck::kind_FrameBuffer], r_data.p_object_num[CRunCheck::kind_RenderBuffer],
		r_data.p_object_num[CRunCheck::kind_Program], r_data.p_object_num[CRunCheck::kind_AssemblyProgram]};
	std::printf("objects per round: %d textures, %d frame buffers, %d render buffers, %d GLSL programs, "
		"%d assembly programs, all made and released in every round\n",
		p_object_num[0], p_object_num[1], p_object_num[2], p_object_num[3], p_object_num[4]);
	std::printf("readbacks: %zu per round, all %zu of rounds 2 to %d identical to round 1's\n",
		r_data.n_image_num, r_data.n_compared_num, r_data.n_rounds_done);
	// The median is read from a histogram and is therefore approximate, within about a bin's width
	// of 2%. The fastest and slowest are exact.
	std::printf("time per round: median %s, fastest %s, slowest %s\n",
		s_Milliseconds(r_data.t_round_time.f_Median()).c_str(), s_Milliseconds(r_data.f_time_min).c_str(),
		s_Milliseconds(r_data.f_time_max).c_str());
	std::printf("time per stage (median):");
	for(int n_part = 0; n_part < n_timed_part_num; ++ n_part) {
		// The comma goes before each part but the first, as n_part is 0 there.
		std::printf("%s %s %s", (n_part)? "," : "", p_s_RoundStageName(n_part),
			s_Milliseconds(r_data.p_part_time[n_part].f_Median()).c_str());
	}
	std::printf("\n");
}

std::string s_GrowthMessage(const TRoundsData &r_data)
{
	// The order decides which figure is reported: the resident set is named only when the heap is
	// flat. The driver's figures are not asked, so they cannot fail the run.
	for(int n_figure : {int(figure_Heap), int(figure_Resident)}) {
		const TGrowth &r_growth = r_data.t_growth[n_figure];
		if(!r_growth.b_grows)
			continue;
		char p_s_message[256];
		std::snprintf(p_s_message, sizeof(p_s_message), "memory grows: %s %s per round over rounds %d to %d, in the %s stage",
			p_s_FigureName(n_figure), s_SignedBytes(r_growth.f_per_round).c_str(), r_data.n_first_judged_round,
			r_data.n_last_judged_round, p_s_RoundStageName(r_data.p_growing_stage[n_figure]));
		// The return type makes a std::string of the local array before it goes out of scope.
		return p_s_message;
	}
	return std::string();
}

bool b_PrintGrowthVerdict(const TRoundsData &r_data)
{
	// Needs Judge to have run. When the run was not judged, Judge has left each b_grows false, so
	// the message is empty and the verdict is true.
	const std::string s_message = s_GrowthMessage(r_data);
	if(s_message.empty())
		return true;
	std::fprintf(stderr, "error: %s\n", s_message.c_str());
	return false;
}
