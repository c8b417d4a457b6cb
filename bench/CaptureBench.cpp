// The first guard's capture (CGLState::Update captures the record again, as
// the first guard does) against the same state queries made directly in the
// same order: the capture's calls are recorded once (GLCallLog.h) and the
// baseline replays every query among them. What the capture adds is its
// support tests: the version and extension strings it reads (not replayed:
// they are no state query) and the entry-point groups it loads.
#include "bench/Benchmarks.h"
#include "tests/gl/GLCallLog.h"
#include "bench/Pairs.h"
#include "gl/state/State.h"

#include <string>
#include <vector>

namespace {

void TimeCapture(benchmark::State &r_state, CGLState *p_state)
{
	for(auto _ : r_state) {
		p_state->Update();
		benchmark::ClobberMemory();
	}
}

/** The capture's queries, or an error text when one of its calls cannot be replayed. */
std::string s_RecordQueries(CGLState *p_state, std::vector<TGLCall> &r_queries)
{
	CGLCallLog t_log;
	p_state->Update();
	for(const TGLCall &r_call : t_log.v_Calls()) {
		if(std::string(r_call.p_s_name) == "glGetString")
			continue;
		if(!r_call.p_replay)
			return std::string("the capture calls ") + r_call.p_s_name + ", which is no query";
		r_queries.push_back(r_call);
	}
	return std::string();
}

void TimeQueries(benchmark::State &r_state, CGLState *p_state)
{
	std::vector<TGLCall> v_queries;
	const std::string s_error = s_RecordQueries(p_state, v_queries);
	if(!s_error.empty()) {
		r_state.SkipWithError(s_error.c_str());
		return;
	}
	r_state.counters[p_s_calls_counter] = double(v_queries.size());
	for(auto _ : r_state) {
		for(const TGLCall &r_query : v_queries)
			r_query.p_replay(r_query.n_arg0, r_query.n_arg1);
		benchmark::ClobberMemory();
	}
}

} // namespace

void RegisterCaptureBenchmarks(CGLState *p_state)
{
	RegisterPair("state capture", "CGLState::Update",
		[p_state](benchmark::State &r_state) { TimeCapture(r_state, p_state); },
		"its state queries, replayed",
		[p_state](benchmark::State &r_state) { TimeQueries(r_state, p_state); },
		t_at_most_1_2x);
}
