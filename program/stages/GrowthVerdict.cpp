// The verdict on memory growth (see GrowthVerdict.h).
#include "program/stages/GrowthVerdict.h"

#include <algorithm>

// Judges whether a memory figure grows over a run's rounds: t_JudgeGrowth takes a slope from
// f_GrowthPerRound and a rise from f_GrowthInAll, and both must exceed their limits.
// n_GrowingStage applies the same slope to each stage's series to find the steepest. The warm-up
// count here rounds up in integer arithmetic: 10 rounds give 12 / 3 = 4, and 9 or fewer give 3.
int n_WarmUpRounds(int n_rounds)
{
	return std::max(3, (n_rounds + 2) / 3);
}

namespace {

/** The median of the levels from n_first, n_count of them (a copy is sorted). */
double f_Median(const std::vector<double> &v_level, size_t n_first, size_t n_count)
{
	std::vector<double> v_part(v_level.begin() + std::ptrdiff_t(n_first),
		v_level.begin() + std::ptrdiff_t(n_first + n_count));
	std::sort(v_part.begin(), v_part.end());
	const size_t n_middle = v_part.size() / 2;
	return (v_part.size() % 2)? v_part[n_middle] : (v_part[n_middle - 1] + v_part[n_middle]) / 2;
}

} // namespace

double f_GrowthInAll(const std::vector<double> &v_level)
{
	if(v_level.size() < 2)
		return 0;
	// With 10 levels the quarter is 2; with 2 or 3 levels the division gives 0 and one level is
	// used.
	const size_t n_quarter = std::max(size_t(1), v_level.size() / 4);
	return f_Median(v_level, v_level.size() - n_quarter, n_quarter) - f_Median(v_level, 0, n_quarter);
}

double f_GrowthPerRound(const std::vector<double> &v_round, const std::vector<double> &v_level)
{
	const size_t n_point_num = std::min(v_round.size(), v_level.size());
	if(n_point_num < 2)
		return 0;
	// With 12 points the lag is 3, which makes 9 pairs; a single step lies inside at most 3 of
	// them.
	const size_t n_lag = std::max(size_t(1), n_point_num / 4);
	std::vector<double> v_slope;
	v_slope.reserve(n_point_num - n_lag);
	for(size_t i = 0; i + n_lag < n_point_num; ++ i) {
		const double f_span = v_round[i + n_lag] - v_round[i];
		if(f_span > 0)
			v_slope.push_back((v_level[i + n_lag] - v_level[i]) / f_span);
	}
	if(v_slope.empty())
		return 0;
	const size_t n_middle = v_slope.size() / 2;
	std::nth_element(v_slope.begin(), v_slope.begin() + n_middle, v_slope.end());
	const double f_upper = v_slope[n_middle];
	if(v_slope.size() % 2)
		return f_upper;
	// nth_element leaves nothing greater than the upper middle in front of it, so the lower middle
	// is the largest there.
	const double f_lower = *std::max_element(v_slope.begin(), v_slope.begin() + n_middle);
	return (f_lower + f_upper) / 2;
}

TGrowth t_JudgeGrowth(const std::vector<double> &v_round, const std::vector<double> &v_level,
	const TGrowthLimit &r_limit)
{
	TGrowth t_growth;
	t_growth.f_per_round = f_GrowthPerRound(v_round, v_level);
	t_growth.f_total = f_GrowthInAll(v_level);
	t_growth.b_grows = t_growth.f_per_round > r_limit.f_per_round && t_growth.f_total > r_limit.f_total;
	return t_growth;
}

size_t n_GrowingStage(const std::vector<double> &v_round, const std::vector<std::vector<double> > &v_v_stage_level)
{
	size_t n_best = 0;
	double f_best = 0;
	for(size_t i = 0; i < v_v_stage_level.size(); ++ i) {
		const double f_growth = f_GrowthPerRound(v_round, v_v_stage_level[i]);
		// The first stage is taken whatever its slope, so the steepest is found even when all are
		// negative; a tie keeps the earlier stage.
		if(!i || f_growth > f_best) {
			f_best = f_growth;
			n_best = i;
		}
	}
	return n_best;
}
