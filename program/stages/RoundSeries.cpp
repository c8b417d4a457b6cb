// What --rounds keeps (see RoundSeries.h).
#include "program/stages/RoundSeries.h"

#include <algorithm>
#include <cmath>

const char *p_s_RoundStageName(int n_part)
{
	static const char *const p_s_name_list[n_timed_part_num] = {"textures", "clock", "multiple render target",
		"box filter", "cleanup"};
	return (n_part >= 0 && n_part < n_timed_part_num)? p_s_name_list[n_part] : "";
}

namespace {

// Bins grow by a constant factor: each ends 2% above its start, and the first starts at a
// microsecond. This keeps the relative error alike for short and long times.
const double f_bin_ratio = std::log(1.02);
const double f_first_bin = 1e-6;

} // namespace

void CTimeHistogram::Add(double f_seconds)
{
	// 1 ms is 1000 times the first bin's start, and log(1000) / log(1.02) is about 348.8, so it
	// falls in bin 348. Times at or below the start skip the logarithm, which zero could not go
	// through.
	int n_bin = (f_seconds > f_first_bin)? int(std::log(f_seconds / f_first_bin) / f_bin_ratio) : 0;
	n_bin = std::min(std::max(n_bin, 0), n_bin_num - 1);
	++ p_bin[n_bin];
	// n_count is raised only at the end, so zero still marks the first time, which sets both
	// bounds.
	f_min = (n_count)? std::min(f_min, f_seconds) : f_seconds;
	f_max = (n_count)? std::max(f_max, f_seconds) : f_seconds;
	++ n_count;
}

double CTimeHistogram::f_Median() const
{
	if(!n_count)
		return 0;
	uint64_t n_seen = 0;
	for(int i = 0; i < n_bin_num; ++ i) {
		n_seen += p_bin[i];
		// Stops at the bin holding the middle time, the lower of the two for an even count: with 4
		// times, at the second. The half puts the result in the bin's middle on the logarithmic
		// scale, and the clamp keeps it within the times really seen.
		if(2 * n_seen >= n_count)
			return std::min(std::max(f_first_bin * std::exp((i + .5) * f_bin_ratio), f_min), f_max);
	}
	return 0;
}

void TRoundsData::Prepare(int n_round_num)
{
	n_rounds = n_round_num;
	n_warm_up = n_WarmUpRounds(n_round_num);
	// Rounds up, so that the buckets never exceed n_max_bucket_num. n_round_num must be at least
	// 1, or the next line divides by zero.
	n_bucket_rounds = (n_round_num + n_max_bucket_num - 1) / n_max_bucket_num;
	v_bucket.assign(size_t((n_round_num + n_bucket_rounds - 1) / n_bucket_rounds), TRoundBucket());
}

void TRoundsData::AddRound(int n_round, const TMemoryFigures &r_after, const int64_t p_own[round_stage_num][figure_num],
	double f_seconds)
{
	// Rounds count from 1: with 3 rounds per bucket, rounds 4 to 6 share index 1. n_round must not
	// exceed the number given to Prepare.
	TRoundBucket &r_bucket = v_bucket[size_t((n_round - 1) / n_bucket_rounds)];
	const bool b_first = !r_bucket.n_round_num;
	if(b_first)
		r_bucket.n_first_round = n_round;
	++ r_bucket.n_round_num;
	for(int n_figure = 0; n_figure < figure_num; ++ n_figure) {
		const int64_t n_value = r_after.p_value[n_figure];
		// Overwritten by each round, so a bucket ends up with the level after its last one, while
		// p_own below is summed over all of them.
		r_bucket.p_level[n_figure] = n_value;
		r_bucket.p_min[n_figure] = (b_first)? n_value : std::min(r_bucket.p_min[n_figure], n_value);
		r_bucket.p_max[n_figure] = (b_first)? n_value : std::max(r_bucket.p_max[n_figure], n_value);
		for(int n_stage = 0; n_stage < round_stage_num; ++ n_stage)
			r_bucket.p_own[n_stage][n_figure] += p_own[n_stage][n_figure];
	}
	r_bucket.f_time_sum += f_seconds;
	r_bucket.f_time_min = (b_first)? f_seconds : std::min(r_bucket.f_time_min, f_seconds);
	r_bucket.f_time_max = (b_first)? f_seconds : std::max(r_bucket.f_time_max, f_seconds);
	t_round_time.Add(f_seconds);
	f_time_min = (n_round == 1)? f_seconds : std::min(f_time_min, f_seconds);
	f_time_max = (n_round == 1)? f_seconds : std::max(f_time_max, f_seconds);
	n_rounds_done = n_round;
}

void TRoundsData::Judge()
{
	b_judged = !b_sanitized && n_rounds_done >= n_min_judged_run_rounds;
	// whole buckets after the warm-up; one round per bucket up to n_max_bucket_num rounds
	std::vector<double> v_round, v_level[figure_num];
	std::vector<std::vector<double> > v_v_own[figure_num];
	int64_t p_running[figure_num][round_stage_num] = {};
	for(int n_figure = 0; n_figure < figure_num; ++ n_figure)
		v_v_own[n_figure].assign(round_stage_num, std::vector<double>());
	for(const TRoundBucket &r_bucket : v_bucket) {
		// Buckets not reached are empty. One that starts within the warm-up is left out whole:
		// with 20 warm-up rounds and 3 per bucket, rounds 19 to 21 are skipped and judging starts
		// at 22.
		if(!r_bucket.n_round_num || r_bucket.n_first_round <= n_warm_up)
			continue;
		const int n_last = r_bucket.n_first_round + r_bucket.n_round_num - 1;
		if(v_round.empty())
			n_first_judged_round = r_bucket.n_first_round;
		n_last_judged_round = n_last;
		// The last round is the abscissa because p_level was taken after it.
		v_round.push_back(n_last);
		for(int n_figure = 0; n_figure < figure_num; ++ n_figure) {
			v_level[n_figure].push_back(double(r_bucket.p_level[n_figure]));
			for(int n_stage = 0; n_stage < round_stage_num; ++ n_stage) {
				// Adds up a stage's own changes into a running level, so that its growth can be
				// measured per round just like that of the whole process.
				p_running[n_figure][n_stage] += r_bucket.p_own[n_stage][n_figure];
				v_v_own[n_figure][size_t(n_stage)].push_back(double(p_running[n_figure][n_stage]));
			}
		}
	}
	// A slope needs two points.
	b_judged = b_judged && v_round.size() >= 2;
	const TGrowthLimit p_limit[figure_num] = {t_heap_limit, t_resident_limit, t_resident_limit, t_resident_limit};
	for(int n_figure = 0; n_figure < figure_num; ++ n_figure) {
		t_growth[n_figure] = t_JudgeGrowth(v_round, v_level[n_figure], p_limit[n_figure]);
		// the driver's figures are shown, not judged: no limits are known for them
		if(!b_judged || n_figure >= figure_DriverTotal)
			t_growth[n_figure].b_grows = false;
		// Found for each figure whether it grows or not, so b_grows has to be checked before the
		// stage is used.
		p_growing_stage[n_figure] = int(n_GrowingStage(v_round, v_v_own[n_figure]));
		for(int n_stage = 0; n_stage < round_stage_num; ++ n_stage)
			p_stage_growth[n_figure][n_stage] = f_GrowthPerRound(v_round, v_v_own[n_figure][size_t(n_stage)]);
	}
}
