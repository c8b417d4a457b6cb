// The pair registry and the ratio table.
#include "microbench/Pairs.h"
#include "microbench/peers/Peers.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <vector>

namespace {

struct TPair {
	std::string s_group;
	std::string s_case;
	std::string s_baseline_key; ///< the baseline benchmark is s_group/s_case/s_baseline_key
	std::string s_baseline;
	TRequirement t_requirement;
};

/** In registration order, which is also the order of the table. */
std::vector<TPair> &r_Pairs()
{
	static std::vector<TPair> v_pairs; // filled from main, after static initialisation
	return v_pairs;
}

const char *const p_s_baseline_key = "baseline";

/** The aggregate the table uses: the least disturbed repetition. */
const char *const p_s_statistic = "min";

double f_Min(const std::vector<double> &r_values)
{
	return (r_values.empty())? 0 : *std::min_element(r_values.begin(), r_values.end());
}

void Register(const std::string &s_name, const TBenchFunc &r_func)
{
	benchmark::RegisterBenchmark(s_name.c_str(), r_func)->Unit(benchmark::kNanosecond)->
		ComputeStatistics(p_s_statistic, &f_Min);
}

/** A time in the unit that keeps three significant digits readable. */
std::string s_FormatTime(double f_ns)
{
	char p_s_text[32];
	if(f_ns < 1e3)
		std::snprintf(p_s_text, sizeof(p_s_text), "%.2f ns", f_ns);
	else if(f_ns < 1e6)
		std::snprintf(p_s_text, sizeof(p_s_text), "%.2f us", f_ns / 1e3);
	else
		std::snprintf(p_s_text, sizeof(p_s_text), "%.2f ms", f_ns / 1e6);
	return p_s_text;
}

std::string s_TimeCell(const CPairReporter::TResult &r_result)
{
	return (r_result.s_error.empty())? s_FormatTime(r_result.f_ns) : "-";
}

/** Times below this are an empty loop that the compiler removed (a group without names). */
const double f_no_work_ns = 0.01;

std::string s_FormatRatio(double f_ratio)
{
	char p_s_text[48];
	if(f_ratio <= 0.5) // the factor reads more easily than a small fraction
		std::snprintf(p_s_text, sizeof(p_s_text), "%.3f (%.1fx cheaper)", f_ratio, 1 / f_ratio);
	else
		std::snprintf(p_s_text, sizeof(p_s_text), "%.3f", f_ratio);
	return p_s_text;
}

std::string s_FormatCalls(double f_calls)
{
	if(f_calls < 0)
		return "";
	char p_s_text[32];
	std::snprintf(p_s_text, sizeof(p_s_text), "%g", f_calls);
	return p_s_text;
}

} // namespace

const char *const p_s_calls_counter = "OpenGL calls";

// The reasoning for the shader object's margin: Bind does the uniform calls
// the hand-written code does, from a list settled at link time, so what it
// may add is a fixed part (the checks of object and table, the guard bind,
// the start of the loop) and a little per uniform (walking the list). The
// fixed part is allowed the cost of one uniform bound by hand (a guard bind
// and one uniform call, measured in the same run: about 9 ns here, against
// 2 to 3 ns that Bind adds), the per-uniform part a quarter of the calls
// themselves (Bind adds 3 to 4 percent here). The fastest of 15 repetitions
// scatters by a few percent, far inside either margin, while a Bind that
// asked OpenGL for a location or compared a name per uniform, or called
// more than the hand-written code, costs several times more.
const TRequirement t_bind_margin = {1.25, "at most 1.25x + binding 1 uniform by hand, no more OpenGL calls",
	calls_at_most_baseline, "CGLShaderObject::Bind/1 float uniforms/baseline"};

void RegisterPair(const std::string &s_group, const std::string &s_case,
	const TBenchFunc &r_measured, const std::string &s_baseline,
	const TBenchFunc &r_baseline, const TRequirement &r_requirement)
{
	const std::string s_name = s_group + "/" + s_case;
	// registered side by side; microbench/bench.sh shuffles the repetitions of all
	// benchmarks so that measurement and baseline see the same machine load
	Register(s_name, r_measured);
	Register(s_name + "/" + p_s_baseline_key, r_baseline);
	r_Pairs().push_back(TPair{s_group, s_case, p_s_baseline_key, s_baseline, r_requirement});
}

void AddBaseline(const std::string &s_group, const std::string &s_case, const std::string &s_key,
	const std::string &s_baseline, const TBenchFunc &r_baseline, const TRequirement &r_requirement)
{
	Register(s_group + "/" + s_case + "/" + s_key, r_baseline);
	r_Pairs().push_back(TPair{s_group, s_case, s_key, s_baseline, r_requirement});
}

void CPairReporter::ReportRuns(const std::vector<Run> &r_reports)
{
	for(const Run &r_run : r_reports) {
		TResult &r_result = m_results[r_run.run_name.function_name];
		if(r_run.error_occurred) {
			r_result.s_error = r_run.error_message;
			continue;
		}
		const bool b_aggregate = r_run.run_type == Run::RT_Aggregate &&
			r_run.aggregate_name == p_s_statistic;
		// with repetitions only the minimum counts (load on the machine
		// only ever adds time); without, the one run
		if(b_aggregate || (r_run.run_type == Run::RT_Iteration && !r_result.b_aggregate)) {
			r_result.f_ns = r_run.GetAdjustedCPUTime(); // every pair runs in nanoseconds
			// a benchmark that does several items per iteration (entry points loaded) is compared per item
			const auto p_per = r_run.counters.find(p_s_per_item_counter);
			if(p_per != r_run.counters.end() && p_per->second > 0)
				r_result.f_ns /= p_per->second;
			r_result.b_aggregate = b_aggregate;
		}
		const auto p_calls = r_run.counters.find(p_s_calls_counter);
		if(p_calls != r_run.counters.end())
			r_result.f_calls = p_calls->second; // the same count in every repetition
	}
	benchmark::ConsoleReporter::ReportRuns(r_reports);
}

/** The ratio cell of one pair; r_b_met tells whether the requirement holds. */
std::string CPairReporter::s_RatioCell(const TResult &r_measured, const TResult &r_baseline,
	const TRequirement &r_requirement, bool &r_b_met) const
{
	r_b_met = false;
	if(!r_measured.s_error.empty() || !r_baseline.s_error.empty())
		return "error: " + ((r_measured.s_error.empty())? r_baseline.s_error : r_measured.s_error);
	if(r_baseline.f_ns < f_no_work_ns)
		return "n/a (empty baseline)";
	const double f_ratio = r_measured.f_ns / r_baseline.f_ns;
	double f_limit = r_requirement.f_max_ratio;
	std::string s_limit;
	if(r_requirement.p_s_allowance) {
		const auto p_allowance = m_results.find(r_requirement.p_s_allowance);
		if(p_allowance == m_results.end() || !p_allowance->second.s_error.empty())
			return s_FormatRatio(f_ratio) + ", no allowance measured";
		f_limit += p_allowance->second.f_ns / r_baseline.f_ns;
		char p_s_text[32];
		std::snprintf(p_s_text, sizeof(p_s_text), " (limit %.3f)", f_limit);
		s_limit = p_s_text;
	}
	bool b_calls_met = true;
	if(r_requirement.n_calls == calls_none)
		b_calls_met = r_measured.f_calls == 0;
	else if(r_requirement.n_calls == calls_at_most_baseline)
		b_calls_met = r_measured.f_calls >= 0 && r_baseline.f_calls >= 0 &&
			r_measured.f_calls <= r_baseline.f_calls;
	r_b_met = f_ratio <= f_limit && b_calls_met;
	return s_FormatRatio(f_ratio) + s_limit;
}

bool CPairReporter::b_PrintTable(std::ostream &r_out) const
{
	bool b_all_met = true;
	r_out << "| group | measurement | time | OpenGL calls | baseline | time | OpenGL calls | ratio | requirement |\n"
		"|---|---|---|---|---|---|---|---|---|\n";
	for(const TPair &r_pair : r_Pairs()) {
		const std::string s_name = r_pair.s_group + "/" + r_pair.s_case;
		const auto p_measured = m_results.find(s_name);
		const auto p_baseline = m_results.find(s_name + "/" + r_pair.s_baseline_key);
		if(p_measured == m_results.end() || p_baseline == m_results.end())
			continue; // filtered out of this run
		bool b_met;
		const std::string s_ratio = s_RatioCell(p_measured->second, p_baseline->second,
			r_pair.t_requirement, b_met);
		std::string s_verdict = r_pair.t_requirement.p_s_text;
		if(r_pair.t_requirement.f_max_ratio > 0) {
			s_verdict += (b_met)? ": met" : ": NOT MET";
			b_all_met = b_all_met && b_met;
		}
		r_out << "| " << r_pair.s_group << " | " << r_pair.s_case << " | " <<
			s_TimeCell(p_measured->second) << " | " << s_FormatCalls(p_measured->second.f_calls) << " | " <<
			r_pair.s_baseline << " | " << s_TimeCell(p_baseline->second) << " | " <<
			s_FormatCalls(p_baseline->second.f_calls) << " | " << s_ratio << " | " << s_verdict << " |\n";
	}
	return b_all_met;
}
