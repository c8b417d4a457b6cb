// The first guard's capture (CGLState::Update captures the record again, as
// the first guard does) against its floor: the least work that a capture
// needs under the library's rules, measured in the same run.
//
// Those rules make every capture ask its support questions again and load
// its entry-point groups again (nothing is cached: each answer describes the
// context current at that moment), and that work costs several times the
// state queries themselves here: about 490 entry-point lookups (the OpenGL
// 2.0 group three times), some 20 reads of the version string, each parsed,
// and 11 searches of the 7.8 kB extension string. A capture can do that work
// no cheaper than the plain way, so the floor (PlainCapture.h) does the same
// state queries in the same order and, at the same points and as often, the
// same support questions and group loads written plainly: the version
// parsed with sscanf, the extension string searched whole-word with strstr,
// each name of a group (the same names, from the same lists) looked up
// through the same platform lookup as the loaders, every result kept from
// the optimiser. Before timing, both are recorded (GLCallLog.h) and must
// make the very same OpenGL calls with the same leading arguments, so the
// floor can neither skip nor add work the capture does. What the ratio then
// measures is the capture's own overhead: its bookkeeping, the loaders'
// stores to the entry-point variables and the extension handler's checks;
// it must stay within 1.2 times the floor.
//
// The ratio to the state queries alone (recorded from the capture and
// replayed) stays in the table for information: it shows what the support
// rules cost, which says nothing about whether the capture does its own
// part well, and which no sound capture could bring near 1.
#include "microbench/Benchmarks.h"
#include "microbench/PlainCapture.h"
#include "tests/support/GLCallLog.h"
#include "microbench/Pairs.h"
#include "gl/state/State.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

/** Where the floor writes: a record of its own, of the same layout. */
CGLStateShadow t_plain_record{};

std::vector<TGLCall> v_Recorded(void (*p_capture)())
{
	CGLCallLog t_log;
	p_capture();
	return t_log.v_Calls();
}

void CaptureThroughGuard()
{
	CGLState::p_Shadow->Capture();
}

void CaptureAtFloor()
{
	CapturePlainly(t_plain_record);
}

/** Empty when the floor makes the capture's calls; else the first difference. */
std::string s_FloorDifference(const std::vector<TGLCall> &r_capture, const std::vector<TGLCall> &r_floor)
{
	for(size_t i = 0; i < r_capture.size() || i < r_floor.size(); ++ i) {
		const TGLCall *p_capture = (i < r_capture.size())? &r_capture[i] : nullptr;
		const TGLCall *p_floor = (i < r_floor.size())? &r_floor[i] : nullptr;
		if(p_capture && p_floor && !std::strcmp(p_capture->p_s_name, p_floor->p_s_name) &&
		   p_capture->n_arg0 == p_floor->n_arg0 && p_capture->n_arg1 == p_floor->n_arg1)
			continue;
		return "call " + std::to_string(i) + " differs: the capture makes " +
			((p_capture)? p_capture->p_s_name : "none") + ", the floor " +
			((p_floor)? p_floor->p_s_name : "none");
	}
	return std::string();
}

void TimeCapture(benchmark::State &r_state, CGLState *p_state)
{
	r_state.counters[p_s_calls_counter] = double(v_Recorded(&CaptureThroughGuard).size());
	for(auto _ : r_state) {
		p_state->Update();
		benchmark::ClobberMemory();
	}
}

void TimeFloor(benchmark::State &r_state)
{
	const std::vector<TGLCall> v_floor = v_Recorded(&CaptureAtFloor);
	const std::string s_error = s_FloorDifference(v_Recorded(&CaptureThroughGuard), v_floor);
	if(!s_error.empty()) {
		r_state.SkipWithError(s_error.c_str());
		return;
	}
	r_state.counters[p_s_calls_counter] = double(v_floor.size());
	for(auto _ : r_state) {
		CapturePlainly(t_plain_record);
		benchmark::ClobberMemory();
	}
}

/** The capture's state queries (its calls but the string reads), or an error text. */
std::string s_RecordQueries(std::vector<TGLCall> &r_queries)
{
	for(const TGLCall &r_call : v_Recorded(&CaptureThroughGuard)) {
		if(std::string(r_call.p_s_name) == "glGetString")
			continue;
		if(!r_call.p_replay)
			return std::string("the capture calls ") + r_call.p_s_name + ", which is no query";
		r_queries.push_back(r_call);
	}
	return std::string();
}

void TimeQueries(benchmark::State &r_state)
{
	std::vector<TGLCall> v_queries;
	const std::string s_error = s_RecordQueries(v_queries);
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
		"floor: the same queries, support tests and lookups, plainly", &TimeFloor,
		t_capture_at_most_1_2x_floor);
	AddBaseline("state capture", "CGLState::Update", "queries",
		"its state queries alone, replayed", &TimeQueries);
}
