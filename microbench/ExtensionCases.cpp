/*
 * Splits the current context's extension string into names, picks the ones to ask about, and times
 * the library's answer to one of them after checking that answer once.
 */
#include "microbench/ExtensionCases.h"
#include "gl/extensions/ExtensionHandler.h"

#include <sstream>

const char *const p_s_unlisted_extension = "GL_KESTRAVA_unlisted_extension";

std::vector<std::string> v_ExtensionNames()
{
	std::vector<std::string> v_names;
	if(const char *p_s_list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))) {
		std::istringstream t_in(p_s_list);
		for(std::string s_name; t_in >> s_name; )
			v_names.push_back(s_name);
	}
	return v_names;
}

std::vector<TExtensionCase> v_ExtensionCases(const std::vector<std::string> &v_names)
{
	if(v_names.empty())
		return {};
	// With five names the middle one is index 2; with a single name, first, middle and last are
	// all the same.
	return {
		{"first", v_names.front()},
		{"middle", v_names[v_names.size() / 2]},
		{"last", v_names.back()},
		{"unlisted", p_s_unlisted_extension}
	};
}

void TimeLibraryExtensionQuery(benchmark::State &r_state, const std::string &s_name)
{
	const char *p_s_name = s_name.c_str();
	// The negated answer must equal whether the name is the unlisted one.
	if(!CGLExtensionHandler::b_SupportedExtension(p_s_name) != (s_name == p_s_unlisted_extension)) {
		r_state.SkipWithError("the query gives the wrong answer");
		return;
	}
	for(auto _ : r_state)
		benchmark::DoNotOptimize(CGLExtensionHandler::b_SupportedExtension(p_s_name));
}
