// The verdict on memory growth of --rounds: which rounds warm up, the slope
// of a figure over the judged rounds, and whether it grows.
#ifndef KESTRAVA_PROGRAM_GROWTHVERDICT_H
#define KESTRAVA_PROGRAM_GROWTHVERDICT_H

#include <cstddef>
#include <vector>

/** The fewest rounds that get a verdict. */
const int n_min_judged_run_rounds = 10;

/** Rounds 1 to this warm up (first-use caches, shader compiles) and are not judged: max(3, ceil(N/3)). */
int n_WarmUpRounds(int n_rounds);

/**
 * The growth per round of a series of levels taken at the rounds v_round
 * (increasing): the median, over every pair of points a fixed lag apart
 * (a quarter of the points, at least 1), of the pair's rise divided by its
 * rounds. One lasting step (a heap arena that grows once, a cache filled
 * once) moves a third of the pairs and so not the median; memory kept in
 * every round moves all of them; a level that only jitters (the resident
 * set of a driver's threads) moves each pair by its jitter over a quarter
 * of the rounds. 0 with fewer than 2 points.
 */
double f_GrowthPerRound(const std::vector<double> &v_round, const std::vector<double> &v_level);

/**
 * The growth in all: the median of the last quarter of the levels less the
 * median of the first quarter (at least one level each), so that neither
 * one high round at the end nor one low round at the start makes growth.
 */
double f_GrowthInAll(const std::vector<double> &v_level);

/** The limits of one figure: a figure grows when both are passed. */
struct TGrowthLimit {
	double f_per_round; ///< bytes per round
	double f_total;     ///< bytes over the judged rounds
};

const TGrowthLimit t_heap_limit = {512, 32 * 1024};
const TGrowthLimit t_resident_limit = {16 * 1024, 1024 * 1024};

/** Growth per round and in all of one figure. */
struct TGrowth {
	double f_per_round = 0;
	double f_total = 0;
	bool b_grows = false;
};

/** The growth of the levels against the limit. */
TGrowth t_JudgeGrowth(const std::vector<double> &v_round, const std::vector<double> &v_level,
	const TGrowthLimit &r_limit);

/**
 * The stage whose own delta carries the growth: the index into
 * v_v_stage_level (each a stage's running sum of its own deltas at the same
 * rounds) with the largest growth per round.
 */
size_t n_GrowingStage(const std::vector<double> &v_round, const std::vector<std::vector<double> > &v_v_stage_level);

#endif // KESTRAVA_PROGRAM_GROWTHVERDICT_H
