// Fuzzes the parameter-binding list of assembly program descriptors: the
// input (up to its first NUL) is the list. A reading of the format written
// out here decides whether the list is good and what it binds; the record
// must agree (count, names, env or local, indices), a descriptor must carry
// a record and a name exactly when the list is good, and a good list
// written out again in plain form ("name:e|l:index") reads the same.
#include "fuzz/FuzzCheck.h"
#include "gl/shaderobject/ShaderInfo.h"

#include <climits>
#include <vector>

namespace {

struct TBinding {
	std::string s_name;
	bool b_env;
	long long n_index;

	bool operator ==(const TBinding &r_other) const
	{
		return s_name == r_other.s_name && b_env == r_other.b_env && n_index == r_other.n_index;
	}
};

/** One item "name:letter:digits"; false when it breaks the format. */
bool b_ReadItem(const std::string &s_item, TBinding &r_binding)
{
	const size_t n_colon = s_item.find(':');
	if(n_colon == std::string::npos || n_colon + 2 >= s_item.size() || s_item[n_colon + 2] != ':')
		return false;
	const char n_letter = s_item[n_colon + 1];
	if(n_letter != 'e' && n_letter != 'E' && n_letter != 'l' && n_letter != 'L')
		return false;
	long long n_index = 0;
	for(size_t i = n_colon + 3; i < s_item.size(); ++ i) {
		if(s_item[i] < '0' || s_item[i] > '9')
			return false;
		n_index = n_index * 10 + (s_item[i] - '0');
		if(n_index > INT_MAX)
			return false; // the library refuses indices beyond 32 bits
	}
	r_binding = TBinding{s_item.substr(0, n_colon), n_letter == 'e' || n_letter == 'E', n_index};
	return true;
}

/** False when any item breaks the format; an empty list binds nothing. */
bool b_ReadList(const std::string &s_list, std::vector<TBinding> &r_bindings)
{
	r_bindings.clear();
	for(const std::string &s_item : fuzz::v_Items(s_list)) {
		TBinding t_binding;
		if(!b_ReadItem(s_item, t_binding))
			return false;
		r_bindings.push_back(t_binding);
	}
	return true;
}

std::vector<TBinding> v_Bindings(const TLowLevelSource &r_source)
{
	FUZZ_CHECK(r_source.n_BindingNum >= 0);
	FUZZ_CHECK((r_source.n_BindingNum == 0) == (r_source.p_Bindings == nullptr));
	std::vector<TBinding> v_bindings;
	for(int i = 0; i < r_source.n_BindingNum; ++ i) {
		const TParamBinding &r_binding = r_source.p_Bindings[i];
		FUZZ_CHECK(r_binding.p_s_Name != nullptr);
		v_bindings.push_back(TBinding{r_binding.p_s_Name, r_binding.b_Env, r_binding.n_Index});
	}
	return v_bindings;
}

std::string s_Plain(const std::vector<TBinding> &v_bindings)
{
	std::string s_list;
	for(size_t i = 0; i < v_bindings.size(); ++ i) {
		s_list += ((i)? "|" : "") + v_bindings[i].s_name + ((v_bindings[i].b_env)? ":e:" : ":l:") +
			std::to_string(v_bindings[i].n_index);
	}
	return s_list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t n_size)
{
	const std::string s_list = fuzz::s_Text(p_data, n_size);
	std::vector<TBinding> v_expected;
	const bool b_good = b_ReadList(s_list, v_expected);

	TLowLevelSource t_source("!!ARBfp1.0\nEND\n", s_list.c_str(), "n_tex");
	FUZZ_CHECK((t_source.p_s_Source != nullptr) == b_good);
	const CGLShaderInfo t_info("filter", 1, "!!ARBfp1.0\nEND\n", s_list.c_str(), "n_tex");
	FUZZ_CHECK((t_info.p_LowLevel != nullptr) == b_good);
	FUZZ_CHECK((t_info.p_s_Name != nullptr) == b_good);
	FUZZ_CHECK(!t_info.p_HighLevel);
	if(!b_good)
		return 0;

	FUZZ_CHECK(n_Count_Items(s_list.c_str(), '|') == int(v_expected.size()));
	FUZZ_CHECK(v_Bindings(t_source) == v_expected);
	FUZZ_CHECK(v_Bindings(*t_info.p_LowLevel) == v_expected);
	FUZZ_CHECK(t_info.p_LowLevel->n_Find_Sampler("n_tex") == 0);

	// round trip through the plain form, which is its own plain form
	const std::string s_plain = s_Plain(v_expected);
	TLowLevelSource t_again("!!ARBfp1.0\nEND\n", s_plain.c_str(), nullptr);
	FUZZ_CHECK(t_again.p_s_Source != nullptr);
	FUZZ_CHECK(v_Bindings(t_again) == v_expected);
	FUZZ_CHECK(s_Plain(v_Bindings(t_again)) == s_plain);
	return 0;
}
