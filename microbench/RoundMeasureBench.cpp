// What measuring costs a round of --rounds: the figures of one round (taken
// at the round's start, after each stage and after each release, eight
// times) against one round of the run without them (its stages, the
// readbacks, the object ledger, standard output set aside), on the same
// context. Required: at most 1% of the round.
#include "microbench/Benchmarks.h"
#include "microbench/Pairs.h"
#include "program/stages/BoxFilterSources.h"
#include "program/stages/MemoryFigures.h"
#include "program/stages/RoundOutput.h"
#include "program/stages/Rounds.h"
#include "program/stages/RunCheck.h"
#include "program/stages/StageBoxFilter.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

const TRequirement t_at_most_1_percent = {0.01, "at most 1% of the round"};

const char *const p_s_file_list[] = {"0_empty.tga", "1_empty.tga", "2_noise.tga", "3_clock.tga", "4_left.tga",
	"5_right.tga", "6_clock_box_arbfp.tga", "7_clock_box_glsl.tga"};

/**
 * A round as the program runs it without measuring: its stages, its eight
 * files (written into a scratch directory, removed at the end), the object
 * ledger, standard output set aside. (The benchmarks' own guard lives
 * beside the round's, so the round writes rather than compares: the work
 * of a readback is the same.)
 */
void RoundWithoutMeasuring(benchmark::State &r_state)
{
	char p_s_old[4096];
	const char *p_s_tmp = std::getenv("TMPDIR");
	std::string s_dir = std::string((p_s_tmp && *p_s_tmp)? p_s_tmp : "/tmp") + "/kestrava-round.XXXXXX";
	if(!getcwd(p_s_old, sizeof(p_s_old)) || !mkdtemp(&s_dir[0]) || chdir(s_dir.c_str())) {
		r_state.SkipWithError("no scratch directory");
		return;
	}
	CRunCheck t_ledger;
	t_ledger.b_Checks = false;
	CRoundOutput t_output;
	for(auto _ : r_state) {
		ResetLeftState();
		std::srand(1);
		t_ledger.Clear();
		t_output.Begin(true);
		const bool b_done = !n_Run(p_s_box_filter_portable_arbfp_source, &t_ledger) && t_ledger.b_NoneLeft();
		t_output.End(1);
		if(!b_done) {
			r_state.SkipWithError("the round failed");
			break;
		}
	}
	for(const char *p_s_file : p_s_file_list)
		unlink(p_s_file);
	if(chdir(p_s_old) || rmdir(s_dir.c_str()))
		r_state.SkipWithError("the scratch directory stayed");
}

void FiguresOfOneRound(benchmark::State &r_state)
{
	CMemoryProbe t_probe;
	TMemoryFigures p_figures[8];
	for(auto _ : r_state) {
		t_probe.FindRenderNodes(); // once a round
		for(TMemoryFigures &r_figures : p_figures)
			t_probe.Take(r_figures);
		benchmark::DoNotOptimize(p_figures);
	}
}

} // namespace

void RegisterRoundMeasureBenchmarks()
{
	RegisterPair("--rounds", "the figures of one round", FiguresOfOneRound, "a round without them",
		RoundWithoutMeasuring, t_at_most_1_percent);
}
