// Benchmarks in pairs: every measurement of the library is registered
// together with a baseline that does the same work the plain way, both run
// in the same process on the same context, and the result is their ratio.
#ifndef KESTRAVA_BENCH_PAIRS_H
#define KESTRAVA_BENCH_PAIRS_H

#include "tests/support/GLCallLog.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

typedef std::function<void(benchmark::State &)> TBenchFunc;

/** What a requirement asks of the OpenGL calls that the measurement counted (counter p_s_calls_counter). */
enum ECallRequirement {
	calls_any,             ///< not counted, or only reported
	calls_none,            ///< the measured operation makes no OpenGL call
	calls_at_most_baseline ///< no more calls than the baseline makes
};

/**
 * What the measurement must stay at or below: f_max_ratio times the
 * baseline, plus the time of the benchmark named p_s_allowance when set (a
 * fixed allowance measured in the same run). f_max_ratio 0 means the pair is
 * only reported.
 */
struct TRequirement {
	double f_max_ratio;
	const char *p_s_text; ///< how the table states it
	ECallRequirement n_calls = calls_any;
	const char *p_s_allowance = nullptr;
};

/** The counter (benchmark::State::counters) with a benchmark's OpenGL calls per operation. */
extern const char *const p_s_calls_counter;

/** Runs the operation once, before the timed loop, and sets r_state's call counter to the OpenGL calls it made. */
template <class TOperation>
void CountCalls(benchmark::State &r_state, TOperation operation)
{
	CGLCallLog t_log;
	operation();
	r_state.counters[p_s_calls_counter] = double(t_log.v_Calls().size());
}

const TRequirement t_report_only = {0, ""};
/** A redundant guarded state change against the inline load and compare of the same record data. */
const TRequirement t_at_most_2x_floor_no_call = {2, "at most 2x the floor, no OpenGL call", calls_none};
/**
 * The first guard's capture against its floor, the same queries and support
 * work done plainly (CaptureBench.cpp), making the same OpenGL calls.
 */
const TRequirement t_capture_at_most_1_2x_floor = {1.2, "at most 1.2x the floor, the same OpenGL calls",
	calls_at_most_baseline};
/**
 * Binding a shader object against the same uniform calls by hand: at most
 * 1.25 times them plus the cost of binding one uniform by hand, with no
 * more OpenGL calls (ShaderBindBench.cpp gives the reasoning).
 */
extern const TRequirement t_bind_margin;
/**
 * The TGA writer against one bulk write of the same bytes, by the same safe
 * replacement: 32-bit pixels go out as they are; 24-bit and greyscale ones
 * are converted first, a pass cheap enough to stay within 1.25 times.
 */
const TRequirement t_tga_at_most_1_5x = {1.5, "at most 1.5x"};
const TRequirement t_tga_converted_at_most_1_25x = {1.25, "at most 1.25x"};
/**
 * The verifier judging a clock file against reading it and one pass
 * comparing each pixel (ClockVerifyBench.cpp): reported only, since the hand
 * measurement alone still costs many times the floor; 3x is the aim.
 */
const TRequirement t_clock_judge_reported = {0, "reported (aim: at most 3x the floor)"};

/**
 * Registers "s_group/s_case" and its baseline "s_group/s_case/baseline"
 * with Google Benchmark and remembers the pair for the table. Both run in
 * nanoseconds of CPU time and add a "min" statistic over repetitions. A
 * function that cannot set up its work calls SkipWithError; a required pair
 * with an error fails the table.
 */
void RegisterPair(const std::string &s_group, const std::string &s_case,
	const TBenchFunc &r_measured, const std::string &s_baseline,
	const TBenchFunc &r_baseline, const TRequirement &r_requirement = t_report_only);

/**
 * Registers one more baseline "s_group/s_case/s_key" for a measurement that
 * RegisterPair registered, with a table row of its own.
 */
void AddBaseline(const std::string &s_group, const std::string &s_case, const std::string &s_key,
	const std::string &s_baseline, const TBenchFunc &r_baseline,
	const TRequirement &r_requirement = t_report_only);

/**
 * The console output of Google Benchmark, plus the collection of every
 * result by benchmark name, for the table printed after the run. With
 * repetitions the fastest repetition is taken.
 */
class CPairReporter : public benchmark::ConsoleReporter {
public:
	struct TResult {
		double f_ns = 0;         ///< CPU time per iteration
		bool b_aggregate = false; ///< f_ns is the minimum of repetitions
		std::string s_error;     ///< set when the benchmark skipped with an error
		double f_calls = -1;     ///< OpenGL calls per operation; -1 when not counted
	};

	void ReportRuns(const std::vector<Run> &r_reports) override;

	/**
	 * Prints one Markdown table row per registered pair that ran: both
	 * times, the ratio and the requirement. Returns false when a required
	 * ratio is not met or a required pair failed.
	 */
	bool b_PrintTable(std::ostream &r_out) const;

private:
	std::map<std::string, TResult> m_results;

	std::string s_RatioCell(const TResult &r_measured, const TResult &r_baseline,
		const TRequirement &r_requirement, bool &r_b_met) const;
};

#endif // KESTRAVA_BENCH_PAIRS_H
