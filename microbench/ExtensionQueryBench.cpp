// b_SupportedExtension on the context's own extension string, for its first,
// middle and last entry and for a name it does not list. The baseline is a
// bare strstr of the same name over the same string, fetched once: the cost
// of the plain search without the query of the string and without the
// whole-word test.
#include "microbench/Benchmarks.h"
#include "microbench/ExtensionCases.h"
#include "microbench/Pairs.h"
#include "gl/extensions/ExtensionHandler.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const char *p_s_ExtensionString()
{
	return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}

void TimeStrstr(benchmark::State &r_state, const std::string &s_name)
{
	const char *p_s_list = p_s_ExtensionString(), *p_s_name = s_name.c_str();
	if(!p_s_list) {
		r_state.SkipWithError("no extension string");
		return;
	}
	for(auto _ : r_state) {
		benchmark::DoNotOptimize(p_s_list);
		benchmark::DoNotOptimize(std::strstr(p_s_list, p_s_name));
	}
}

} // namespace

void RegisterExtensionQueryBenchmarks()
{
	const std::vector<std::string> v_names = v_ExtensionNames();
	if(v_names.empty())
		return; // nothing to search in; the table then has no such rows
	const std::string s_size = std::to_string(v_names.size()) + " names, " +
		std::to_string(std::strlen(p_s_ExtensionString())) + " bytes";
	for(const TExtensionCase &r_case : v_ExtensionCases(v_names)) {
		const std::string s_name = r_case.s_name;
		RegisterPair("b_SupportedExtension", r_case.s_which + " " + s_name,
			[s_name](benchmark::State &r_state) { TimeLibraryExtensionQuery(r_state, s_name); },
			"strstr over the string (" + s_size + ")",
			[s_name](benchmark::State &r_state) { TimeStrstr(r_state, s_name); });
	}
}
