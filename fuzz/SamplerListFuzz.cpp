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
#include <vector>

namespace {

/** The descriptor's entries are the items, in order, each on its own unit. */
void CheckEntries(const THighLevelSource &r_source, const std::vector<std::string> &v_items)
{
	FUZZ_CHECK(r_source.n_SamplerNum == int(v_items.size()));
	FUZZ_CHECK((r_source.n_SamplerNum == 0) == (r_source.p_Samplers == nullptr));
	for(int i = 0; i < r_source.n_SamplerNum; ++ i) {
		FUZZ_CHECK(r_source.p_Samplers[i].p_s_Name != nullptr);
		FUZZ_CHECK(r_source.p_Samplers[i].n_Index == i);
		FUZZ_CHECK(v_items[i] == r_source.p_Samplers[i].p_s_Name);
	}
}

std::string s_Join(const std::vector<std::string> &v_names)
{
	std::string s_list;
	for(size_t i = 0; i < v_names.size(); ++ i)
		(s_list += ((i)? "|" : "")) += v_names[i];
	return s_list;
}

/** The index of the first item that is the name, or -1. */
int n_First(const std::vector<std::string> &v_items, const std::string &r_s_name)
{
	const auto p_found = std::find(v_items.begin(), v_items.end(), r_s_name);
	return (p_found == v_items.end())? -1 : int(p_found - v_items.begin());
}

/**
 * Lookups: a name listed is found at its first entry, a name not listed is
 * not found. A lookup reads the list from its start, so that asking for
 * every name would cost the square of a long list's length (a campaign's
 * inputs grow to thousands of names and its rate fell tenfold): the names of
 * the first and the last items are asked for, and the first and the last
 * item with "#" added, mostly not listed, so read against every entry. The
 * expected answers are searched for in the items, not kept in a table, whose
 * allocation per name (under ASan, with its stack) cost more than the rest of
 * an execution together.
 */
void CheckLookups(const THighLevelSource &r_source, const std::vector<std::string> &v_items)
{
	const size_t n_ends = 16;
	for(size_t i = 0; i < v_items.size(); ++ i) {
		if(i == n_ends && v_items.size() > 2 * n_ends)
			i = v_items.size() - n_ends;
		FUZZ_CHECK(r_source.n_Find_Sampler(v_items[i].c_str()) == n_First(v_items, v_items[i]));
	}
	if(v_items.empty())
		return;
	for(const std::string &r_s_item : {v_items.front(), v_items.back()}) {
		const std::string s_other = r_s_item + "#";
		FUZZ_CHECK(r_source.n_Find_Sampler(s_other.c_str()) == n_First(v_items, s_other));
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t n_size)
{
	// at most 512 bytes, some 250 names, far more than any shader's
	// samplers: each name costs an allocation in each of the four
	// descriptors below, and a campaign's inputs would grow to libFuzzer's
	// 4 096 bytes, thousands of names
	const std::string s_list = fuzz::s_Text(p_data, std::min(n_size, size_t(512)));
	const std::vector<std::string> v_items = fuzz::v_Items(s_list);
	FUZZ_CHECK(n_Count_Items(s_list.c_str(), '|') == int(v_items.size()));

	THighLevelSource t_source("source", s_list.c_str());
	FUZZ_CHECK(t_source.p_s_Source && std::string(t_source.p_s_Source) == "source");
	CheckEntries(t_source, v_items);
	CheckLookups(t_source, v_items);

	// round trip: the entries, which are the items (checked above), written
	// out again are the list, so the split the checks rely on loses nothing;
	// and the list read a second time gives the same entries, so no parse
	// keeps state for the next
	const std::string s_again = s_Join(v_items);
	FUZZ_CHECK(s_again == s_list);
	THighLevelSource t_again("source", s_again.c_str());
	CheckEntries(t_again, v_items);

	const CGLShaderInfo t_glsl("name", 1, "source", s_list.c_str());
	const CGLShaderInfo t_arb("name", 1, "source", "v_pix:l:0", s_list.c_str());
	FUZZ_CHECK(t_glsl.p_HighLevel && !t_glsl.p_LowLevel && t_arb.p_LowLevel && !t_arb.p_HighLevel);
	CheckEntries(*t_glsl.p_HighLevel, v_items);
	CheckEntries(*t_arb.p_LowLevel, v_items);
	return 0;
}
