// libepoxy as a peer of the extension handler, see Peers.h.
#include "microbench/peers/Peers.h"

#include <epoxy/gl.h>

void TimeEpoxyHasExtension(benchmark::State &r_state, const char *p_s_name, bool b_expected)
{
	if(epoxy_has_gl_extension(p_s_name) != b_expected) {
		r_state.SkipWithError("epoxy_has_gl_extension gives another answer");
		return;
	}
	for(auto _ : r_state)
		benchmark::DoNotOptimize(epoxy_has_gl_extension(p_s_name));
}
