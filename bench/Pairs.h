// Benchmarks in pairs: every measurement of the library is registered
// together with a baseline that does the same work the plain way, both run
// in the same process on the same context, and the result is their ratio.
#ifndef KESTRAVA_BENCH_PAIRS_H
#define KESTRAVA_BENCH_PAIRS_H

#include <benchmark/benchmark.h>

#include <functional>
#include <iosfwd>
#include <map>
#include <string>

typedef std::function<void(benchmark::State &)> TBenchFunc;

/**
 * What the ratio (time of the measurement / time of the baseline) must
 * stay at or below; f_max_ratio 0 means the pair is only reported.
 */
struct TRequirement {
	double f_max_ratio;
	const char *p_s_text; ///< how the table states it
};

const TRequirement t_report_only = {0, ""};
/** Redundant state changes through the guard against the OpenGL call. */
const TRequirement t_at_least_5x_cheaper = {0.2, "at least 5x cheaper"};
/** Binding a shader object against the same uniform calls by hand. */
const TRequirement t_at_most_1_2x = {1.2, "at most 1.2x"};
/** The TGA writer against one bulk write of the same bytes, by the same safe replacement. */
const TRequirement t_tga_at_most_1_5x = {1.5, "at most 1.5x"};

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

	static std::string s_RatioCell(const TResult &r_measured, const TResult &r_baseline,
		const TRequirement &r_requirement, bool &r_b_met);
};

#endif // KESTRAVA_BENCH_PAIRS_H
