// Every entry-point loader against the same names looked up one after
// another through the platform lookup, results discarded: what a loader adds
// to the lookups themselves is storing each result and counting the misses.
#include "microbench/Benchmarks.h"
#include "microbench/Pairs.h"
#include "gl/extensions/ExtensionHandler.h"
#include "platform/Platform.h"

#include <vector>

namespace {

struct TLoaderCase {
	const char *p_s_name;
	int (*p_loader)();
	std::vector<const char*> v_names; ///< the group's entry points, in loader order
};

#define KGL_NAME(type, name) #name,
#define KGL_LOADER_CASE(loader, group) \
	{#loader, &CGLExtensionHandler::loader, {group(KGL_NAME)}},

const TLoaderCase p_loader_case_list[] = {
	KGL_LOADERS(KGL_LOADER_CASE)
};

#undef KGL_LOADER_CASE
#undef KGL_NAME

void TimeLoader(benchmark::State &r_state, const TLoaderCase &r_case)
{
	for(auto _ : r_state)
		benchmark::DoNotOptimize(r_case.p_loader());
}

void TimeLookups(benchmark::State &r_state, const TLoaderCase &r_case)
{
	for(auto _ : r_state) {
		for(const char *p_s_name : r_case.v_names)
			benchmark::DoNotOptimize(p_Platform_GetProcAddress(p_s_name));
	}
}

} // namespace

void RegisterLoaderBenchmarks()
{
	for(const TLoaderCase &r_case : p_loader_case_list) {
		const TLoaderCase *p_case = &r_case;
		const size_t n_name_num = r_case.v_names.size();
		RegisterPair("loader", std::string(r_case.p_s_name) + " (" + std::to_string(n_name_num) + ")",
			[p_case](benchmark::State &r_state) { TimeLoader(r_state, *p_case); },
			std::to_string(n_name_num) + " lookups",
			[p_case](benchmark::State &r_state) { TimeLookups(r_state, *p_case); });
	}
}
