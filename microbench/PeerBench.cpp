// The library beside what users would pick instead, on the same context in
// the same run (the peers' own code is in peers/). Each row says what is
// compared; the measurement is the library, the baseline the peer:
// - a redundant GL_BLEND enable and a redundant 2D texture binding through
//   the state guard against osg::State's application of the same mode and of
//   a texture attribute on unit 0, its state unchanged: the same work (find
//   the recorded value, compare, make no OpenGL call), so the guard must
//   cost at most what osg::State costs;
// - one extension question after set-up (the context's first, middle and
//   last name and an unlisted one) against libepoxy's
//   epoxy_has_gl_extension, which like the library asks the context for its
//   string and searches it each time: like for like, reported; and against
//   GLEW's glewIsSupported, which answers from flags that glewInit set once
//   for every extension it knows: different work by design (the library
//   asks again, so that a question never outlives its context), reported;
// - loading the OpenGL 2.0 group against glewInit, per entry point loaded:
//   glewInit loads every group and extension it knows that the context
//   offers and tests every extension name, so the comparison is per entry
//   point left loaded, reported.
#include "microbench/Benchmarks.h"
#include "microbench/ExtensionCases.h"
#include "microbench/Pairs.h"
#include "microbench/peers/Peers.h"
#include "gl/extensions/EntryPointLists.h"
#include "gl/extensions/ExtensionHandler.h"
#include "gl/state/State.h"

#include <string>
#include <vector>

const char *const p_s_per_item_counter = "items per iteration";

namespace {

#ifdef KESTRAVA_BENCH_OSG
void TimeGuardEnableBlend(benchmark::State &r_state, CGLState *p_state)
{
	p_state->EnableBlend();
	CountCalls(r_state, [p_state]() { p_state->EnableBlend(); });
	for(auto _ : r_state)
		p_state->EnableBlend();
}

void TimeGuardBindTexture2D(benchmark::State &r_state, CGLState *p_state, GLuint n_texture)
{
	p_state->BindTexture2D(n_texture);
	CountCalls(r_state, [p_state, n_texture]() { p_state->BindTexture2D(n_texture); });
	for(auto _ : r_state)
		p_state->BindTexture2D(n_texture);
}
#endif

#define KGL_COUNT(type, name) + 1
const int n_gl20_entry_point_num = 0 KGL_GROUP_GL20(KGL_COUNT);
#undef KGL_COUNT

[[maybe_unused]] void TimeLibraryGL20Loader(benchmark::State &r_state)
{
	if(CGLExtensionHandler::n_GetGL20FuncPointers()) {
		r_state.SkipWithError("the OpenGL 2.0 group does not load on this context");
		return;
	}
	for(auto _ : r_state)
		benchmark::DoNotOptimize(CGLExtensionHandler::n_GetGL20FuncPointers());
	r_state.counters[p_s_per_item_counter] = n_gl20_entry_point_num;
}

/** Against osg::State: the guard's redundant calls at most the peer's cost. */
[[maybe_unused]] const TRequirement t_at_most_peer = {1, "at most 1x the peer, no OpenGL call", calls_none};
[[maybe_unused]] const TRequirement t_like_for_like_reported = {0, "like for like, reported"};
[[maybe_unused]] const TRequirement t_different_work_reported = {0, "different work by design, reported"};

} // namespace

void RegisterPeerBenchmarks(CGLState *p_state)
{
#ifdef KESTRAVA_BENCH_OSG
	if(TOSGPeer *p_osg = p_OSGPeer_New()) {
		static GLuint n_texture = 0;
		glGenTextures(1, &n_texture);
		p_state->Update(); // osg::State set the blend and a binding behind the guard's back
		RegisterPair("peer: state guard", "redundant EnableBlend vs osg::State::applyMode(GL_BLEND, true)",
			[p_state](benchmark::State &r_state) { TimeGuardEnableBlend(r_state, p_state); },
			"osg::State::applyMode, unchanged state",
			[p_osg](benchmark::State &r_state) { TimeOSGEnableBlend(r_state, p_osg); }, t_at_most_peer);
		RegisterPair("peer: state guard", "redundant BindTexture2D vs osg::State::applyTextureAttribute(0, texture)",
			[p_state](benchmark::State &r_state) { TimeGuardBindTexture2D(r_state, p_state, n_texture); },
			"osg::State::applyTextureAttribute, unchanged state",
			[p_osg](benchmark::State &r_state) { TimeOSGBindTexture2D(r_state, p_osg); }, t_at_most_peer);
		// the peer and the texture live until the process ends, as the benchmarks do
	}
#else
	(void)p_state;
#endif
	const std::vector<std::string> v_names = v_ExtensionNames();
#ifdef KESTRAVA_BENCH_GLEW
	const bool b_glew = b_GLEWPeer_Init();
#endif
	static std::vector<TExtensionCase> v_cases; // the names outlive the registration
	v_cases = v_ExtensionCases(v_names);
	for(const TExtensionCase &r_case : v_cases) {
		[[maybe_unused]] const std::string &s_name = r_case.s_name;
		[[maybe_unused]] const bool b_listed = s_name != p_s_unlisted_extension;
		[[maybe_unused]] const std::string s_case = r_case.s_which + " " + s_name;
#ifdef KESTRAVA_BENCH_EPOXY
		RegisterPair("peer: b_SupportedExtension vs epoxy_has_gl_extension", s_case,
			[&s_name](benchmark::State &r_state) { TimeLibraryExtensionQuery(r_state, s_name); },
			"epoxy_has_gl_extension, asks the context each time",
			[&s_name, b_listed](benchmark::State &r_state) {
				TimeEpoxyHasExtension(r_state, s_name.c_str(), b_listed);
			}, t_like_for_like_reported);
#endif
#ifdef KESTRAVA_BENCH_GLEW
		if(b_glew)
			RegisterPair("peer: b_SupportedExtension vs glewIsSupported", s_case,
				[&s_name](benchmark::State &r_state) { TimeLibraryExtensionQuery(r_state, s_name); },
				"glewIsSupported, answers from glewInit's flags",
				[&s_name, b_listed](benchmark::State &r_state) {
					TimeGLEWIsSupported(r_state, s_name.c_str(), b_listed);
				}, t_different_work_reported);
#endif
	}
#ifdef KESTRAVA_BENCH_GLEW
	if(b_glew)
		RegisterPair("peer: loader, per entry point", "n_GetGL20FuncPointers (" +
			std::to_string(n_gl20_entry_point_num) + ") vs glewInit",
			TimeLibraryGL20Loader, "glewInit, every group it knows", TimeGLEWInit, t_different_work_reported);
#endif
}
