// The extension questions that the query rows ask (ExtensionQueryBench.cpp,
// PeerBench.cpp): the context's first, middle and last listed name and one
// it does not list, and the library's answer to one of them, timed.
#ifndef KESTRAVA_BENCH_EXTENSION_CASES_H
#define KESTRAVA_BENCH_EXTENSION_CASES_H

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

/** The name that no context lists. */
extern const char *const p_s_unlisted_extension;

/** One question: which one ("first", "middle", "last", "unlisted") and the name asked. */
struct TExtensionCase {
	std::string s_which;
	std::string s_name;
};

/** The names of the current context's extension string, in its order (none without a string). */
std::vector<std::string> v_ExtensionNames();

/** The four questions on v_names (from v_ExtensionNames()); none when v_names is empty. */
std::vector<TExtensionCase> v_ExtensionCases(const std::vector<std::string> &v_names);

/**
 * b_SupportedExtension(s_name) in the timed loop, after checking that it
 * answers yes for a listed name and no for p_s_unlisted_extension.
 */
void TimeLibraryExtensionQuery(benchmark::State &r_state, const std::string &s_name);

#endif // KESTRAVA_BENCH_EXTENSION_CASES_H
