// GLEW as a peer of the extension handler, see Peers.h.
#include "microbench/peers/Peers.h"

#include <GL/glew.h>

#include <dlfcn.h>

namespace {

/** GLEW's entry-point variables (__glewActiveTexture and so on), listed from its library when built. */
const char *const p_s_glew_variable_list[] = {
#include "glew_entry_points.inc"
};

/** How many of GLEW's entry-point variables hold an address. */
int n_LoadedEntryPoints()
{
	int n_loaded = 0;
	for(const char *p_s_name : p_s_glew_variable_list) {
		void *const *p_variable = static_cast<void *const *>(dlsym(RTLD_DEFAULT, p_s_name));
		n_loaded += (p_variable && *p_variable)? 1 : 0;
	}
	return n_loaded;
}

} // namespace

bool b_GLEWPeer_Init()
{
	return glewInit() == GLEW_OK;
}

void TimeGLEWIsSupported(benchmark::State &r_state, const char *p_s_name, bool b_expected)
{
	if((glewIsSupported(p_s_name) != GL_FALSE) != b_expected) {
		r_state.SkipWithError((b_expected)? "GLEW answers no: it does not know this name" :
			"GLEW answers yes for a name the context does not list");
		return;
	}
	for(auto _ : r_state)
		benchmark::DoNotOptimize(glewIsSupported(p_s_name));
}

void TimeGLEWInit(benchmark::State &r_state)
{
	if(glewInit() != GLEW_OK) {
		r_state.SkipWithError("glewInit failed");
		return;
	}
	const int n_loaded = n_LoadedEntryPoints();
	if(!n_loaded) {
		r_state.SkipWithError("GLEW loaded no entry point");
		return;
	}
	for(auto _ : r_state)
		benchmark::DoNotOptimize(glewInit());
	r_state.counters[p_s_per_item_counter] = n_loaded;
}
