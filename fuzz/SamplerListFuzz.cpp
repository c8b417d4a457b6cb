// Fuzzes the sampler list of shader source descriptors: the input (up to its
// first NUL, and its first 512 bytes) is the list. Invariants: the entry
// count is the item count ("|" count plus one, 0 for an empty list), entry i
// holds item i exactly as written on unit i, a lookup finds the first entry
// of a name (those of the first and the last sixteen items) and -1 for a
// name not listed, and the entries re-serialised give back the list, which
// parses to the same entries. A GLSL descriptor and an assembly descriptor
// built from the same list carry the same entries.
#include "fuzz/FuzzCheck.h"
#include "gl/shaderobject/ShaderInfo.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

std::vector<std::string> v_Entries(const THighLevelSource &r_source)
{
	FUZZ_CHECK(r_source.n_SamplerNum >= 0);
	FUZZ_CHECK((r_source.n_SamplerNum == 0) == (r_source.p_Samplers == nullptr));
	std::vector<std::string> v_names;
	for(int i = 0; i < r_source.n_SamplerNum; ++ i) {
		FUZZ_CHECK(r_source.p_Samplers[i].p_s_Name != nullptr);
		FUZZ_CHECK(r_source.p_Samplers[i].n_Index == i);
		v_names.push_back(r_source.p_Samplers[i].p_s_Name);
	}
	return v_names;
}

std::string s_Join(const std::vector<std::string> &v_names)
{
	std::string s_list;
	for(size_t i = 0; i < v_names.size(); ++ i)
		s_list += ((i)? "|" : "") + v_names[i];
	return s_list;
}

/**
 * Lookups: a name listed is found at its first entry, a name not listed is
 * not found. A lookup reads the list from its start, so that asking for
 * every name would cost the square of a long list's length (a campaign's
 * inputs grow to thousands of names and its rate fell tenfold): the names of
 * the first and the last items are asked for, each once, and two names that
 * are not listed, which are read against every entry.
 */
void CheckLookups(const THighLevelSource &r_source, const std::vector<std::string> &v_items)
{
	const size_t n_ends = 16;
	std::unordered_map<std::string, size_t> t_first;
	for(size_t i = 0; i < v_items.size(); ++ i)
		t_first.emplace(v_items[i], i);
	std::unordered_set<std::string> t_asked;
	for(size_t i = 0; i < v_items.size(); ++ i) {
		if(i == n_ends && v_items.size() > 2 * n_ends)
			i = v_items.size() - n_ends;
		if(t_asked.insert(v_items[i]).second)
			FUZZ_CHECK(r_source.n_Find_Sampler(v_items[i].c_str()) == int(t_first.at(v_items[i])));
	}
	if(v_items.empty())
		return;
	for(const std::string &r_s_item : {v_items.front(), v_items.back()}) {
		const std::string s_other = r_s_item + "#";
		if(!t_first.count(s_other))
			FUZZ_CHECK(r_source.n_Find_Sampler(s_other.c_str()) == -1);
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t n_size)
{
	// at most 512 bytes, some 250 names, far more than any shader's
	// samplers: each name costs a few allocations, and a campaign's inputs
	// grow to libFuzzer's 4 096 bytes, thousands of names, at a few hundred
	// executions a second
	const std::string s_list = fuzz::s_Text(p_data, std::min(n_size, size_t(512)));
	const std::vector<std::string> v_items = fuzz::v_Items(s_list);
	FUZZ_CHECK(n_Count_Items(s_list.c_str(), '|') == int(v_items.size()));

	THighLevelSource t_source("source", s_list.c_str());
	FUZZ_CHECK(t_source.p_s_Source && std::string(t_source.p_s_Source) == "source");
	const std::vector<std::string> v_entries = v_Entries(t_source);
	FUZZ_CHECK(v_entries == v_items);
	CheckLookups(t_source, v_items);

	// round trip: the entries written out again are the list, and read the same
	const std::string s_again = s_Join(v_entries);
	FUZZ_CHECK(s_again == s_list);
	THighLevelSource t_again("source", s_again.c_str());
	FUZZ_CHECK(v_Entries(t_again) == v_entries);

	const CGLShaderInfo t_glsl("name", 1, "source", s_list.c_str());
	const CGLShaderInfo t_arb("name", 1, "source", "v_pix:l:0", s_list.c_str());
	FUZZ_CHECK(t_glsl.p_HighLevel && !t_glsl.p_LowLevel && t_arb.p_LowLevel && !t_arb.p_HighLevel);
	FUZZ_CHECK(v_Entries(*t_glsl.p_HighLevel) == v_items);
	FUZZ_CHECK(v_Entries(*t_arb.p_LowLevel) == v_items);
	return 0;
}
