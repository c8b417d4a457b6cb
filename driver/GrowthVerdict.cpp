// The verdict on memory growth (see GrowthVerdict.h).
#include "driver/GrowthVerdict.h"

#include <algorithm>

// A third of the rounds, rounded up, but at least 3: 10 rounds give 12 / 3 = 4, while 6 give 2,
// raised to 3.
int n_WarmUpRounds(int n_rounds)
{
	return std::max(3, (n_rounds + 2) / 3);
}

// The median slope between points a fixed distance apart, so a few sudden jumps barely move the
// result.
double f_GrowthPerRound(const std::vector<double> &v_round, const std::vector<double> &v_level)
{
	const size_t n_point_num = std::min(v_round.size(), v_level.size());
	if(n_point_num < 2)
		return 0;
	// An eighth of the points, at least one: 80 points are compared 10 apart, fewer than 16 with
	// their neighbour.
	const size_t n_lag = std::max(size_t(1), n_point_num / 8);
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
	// nth_element left the smaller values in front, so their maximum is the lower of the two
	// middle slopes.
	const double f_lower = *std::max_element(v_slope.begin(), v_slope.begin() + n_middle);
	return (f_lower + f_upper) / 2;
}

TGrowth t_JudgeGrowth(const std::vector<double> &v_round, const std::vector<double> &v_level,
	const TGrowthLimit &r_limit)
{
	TGrowth t_growth;
	t_growth.f_per_round = f_GrowthPerRound(v_round, v_level);
	if(v_round.size() >= 2)
		t_growth.f_total = t_growth.f_per_round * (v_round.back() - v_round.front());
	// Both limits must be exceeded; reaching one exactly is no growth.
	t_growth.b_grows = t_growth.f_per_round > r_limit.f_per_round && t_growth.f_total > r_limit.f_total;
	return t_growth;
}

size_t n_GrowingStage(const std::vector<double> &v_round, const std::vector<std::vector<double> > &v_v_stage_level)
{
	size_t n_best = 0;
	double f_best = 0;
	for(size_t i = 0; i < v_v_stage_level.size(); ++ i) {
		const double f_growth = f_GrowthPerRound(v_round, v_v_stage_level[i]);
		// The first stage is taken even when its level falls; on a tie the earlier stage stays.
		if(!i || f_growth > f_best) {
			f_best = f_growth;
			n_best = i;
		}
	}
	return n_best;
}
