// What --rounds measures and keeps: the memory figures after each round and
// the memory each stage kept, per round up to n_max_bucket_num rounds and
// in buckets of equal rounds above that (each bucket's last level, its
// minimum and maximum), the times, the objects and the verdicts. Fixed in
// size once the rounds start, so that keeping it allocates nothing.
#ifndef KESTRAVA_PROGRAM_ROUNDSERIES_H
#define KESTRAVA_PROGRAM_ROUNDSERIES_H

#include "program/stages/GrowthVerdict.h"
#include "program/stages/MemoryFigures.h"

#include <cstdint>
#include <vector>

/** The stages that make and keep memory: their own delta is what they made less what the cleanup gave back of theirs. */
enum ERoundStage {
	round_stage_Textures,  ///< the state guard and the three textures
	round_stage_Clock,
	round_stage_MRT,
	round_stage_BoxFilter,
	round_stage_num
};

/** The timed parts of a round: the stages, and the cleanup with the final error check. */
const int n_timed_part_num = round_stage_num + 1;

/** "textures", "clock", "multiple render target", "box filter" (and "cleanup" for the timed part after them). */
const char *p_s_RoundStageName(int n_part);

/** Where the figures are taken in a round (after each stage, after the release of each stage's objects). */
enum EFigurePoint {
	point_Textures,
	point_Clock,
	point_MRT,
	point_BoxFilter,
	point_MRTReleased,   ///< the MRT stage's shader and frame buffer deleted
	point_ClockReleased, ///< the clock stage's frame buffer deleted
	point_Cleanup,       ///< all released: the textures stage's objects and the guard went last
	point_num
};

/** The most rounds kept one by one; more rounds are kept in this many buckets. */
const int n_max_bucket_num = 10000;

struct TRoundBucket {
	int n_first_round = 0;
	int n_round_num = 0;
	int64_t p_level[figure_num] = {};     ///< after the cleanup of the bucket's last round
	int64_t p_min[figure_num] = {};       ///< the least and most after a cleanup in the bucket
	int64_t p_max[figure_num] = {};
	int64_t p_own[round_stage_num][figure_num] = {}; ///< each stage's own deltas, summed over the bucket
	double f_time_sum = 0, f_time_min = 0, f_time_max = 0; ///< seconds per round
};

/** A median of many times in fixed room: bins 2% wide from a microsecond up. */
class CTimeHistogram {
protected:
	static const int n_bin_num = 1100;
	uint32_t p_bin[n_bin_num] = {};
	uint64_t n_count = 0;
	double f_min = 0, f_max = 0;

public:
	void Add(double f_seconds);
	/** The median's bin centre, within the fastest and the slowest time added; 0 without times. */
	double f_Median() const;
};

struct TRoundsData {
	int n_rounds = 0;        ///< as asked
	int n_rounds_done = 0;   ///< completed, cleanup and checks included
	int n_warm_up = 0;       ///< rounds 1 to this warm up
	int n_bucket_rounds = 1; ///< rounds per bucket
	std::vector<TRoundBucket> v_bucket;
	TMemoryFigures t_start;  ///< before round 1
	bool b_driver_reported = false;

	int p_object_num[5] = {};  ///< objects of each kind (CRunCheck::EKind) made per round
	size_t n_image_num = 0;    ///< readbacks per round
	size_t n_compared_num = 0; ///< readbacks of the later rounds compared with round 1's
	const char *p_s_readback_failed = nullptr; ///< the file whose later readback failed, null for none
	int n_readback_failed_round = 0;           ///< its round, 0 for none

	CTimeHistogram t_round_time;
	CTimeHistogram p_part_time[n_timed_part_num];
	double f_time_min = 0, f_time_max = 0;

	/** System-wide free memory in KiB after round 1 and after the last, -1 where not reported. */
	const char *p_s_system_source = nullptr; ///< the extension it comes from, or null
	int64_t n_system_free_first = -1, n_system_free_last = -1;

	bool b_sanitized = false;    ///< built with AddressSanitizer: its allocator keeps freed memory, nothing is judged
	bool b_judged = false;       ///< at least n_min_judged_run_rounds rounds completed, not sanitized
	int n_first_judged_round = 0, n_last_judged_round = 0;
	TGrowth t_growth[figure_num]; ///< per round over the judged rounds (the driver's figures where reported)
	int p_growing_stage[figure_num] = {}; ///< the stage whose own delta carries each figure's growth
	double p_stage_growth[figure_num][round_stage_num] = {}; ///< each stage's own delta per round (the slope)

	/** Sizes the buckets for n_rounds (done before the rounds start). */
	void Prepare(int n_round_num);
	/** Adds a completed round: its figures after the cleanup and its stages' own deltas. */
	void AddRound(int n_round, const TMemoryFigures &r_after, const int64_t p_own[round_stage_num][figure_num],
		double f_seconds);
	/** Judges the heap and the resident set (and measures the driver's figures) over the judged rounds. */
	void Judge();
};

#endif // KESTRAVA_PROGRAM_ROUNDSERIES_H
