// Every allocation of building and of assigning a shader source descriptor
// fails in turn. A failed construction leaves a descriptor without name and
// records that owns nothing at all; a failed assignment leaves the target
// without a source record (the one sign of failure callers get), safe to
// assign again and to destroy; a complete one equals what was asked for.
#include "gl/shaderobject/ShaderInfo.h"
#include "tests/alloc/AllocSweep.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace {

const char *const p_s_glsl = "uniform sampler2D n_tex;\nvoid main() { gl_FragColor = vec4(1.0); }\n";
const char *const p_s_program = "!!ARBfp1.0\nMOV result.color, program.local[0];\nEND\n";

/**
 * The descriptors swept, built in place (a copy would sweep the copy too);
 * each list has several items, so that every entry allocates.
 */
struct TDescriptor {
	const char *p_s_name;
	std::function<void(std::optional<CGLShaderInfo> &r_info)> f_build;
	bool b_high_level;
};

const TDescriptor p_descriptor_list[] = {
	{"high-level", [](std::optional<CGLShaderInfo> &r_info) {
		r_info.emplace("filter", 3, p_s_glsl, "n_tex||n_other"); }, true},
	{"low-level", [](std::optional<CGLShaderInfo> &r_info) {
		r_info.emplace("filter", 1, p_s_program, "v_pix:l:0|v_env:E:3|:e:", "n_tex|n_other"); }, false}
};

void PrintTo(const TDescriptor &r_descriptor, std::ostream *p_stream)
{
	*p_stream << r_descriptor.p_s_name;
}

CGLShaderInfo t_Make(const TDescriptor &r_descriptor)
{
	std::optional<CGLShaderInfo> t_info;
	r_descriptor.f_build(t_info);
	return *t_info;
}

std::string s_Text(const char *p_s_text)
{
	return (p_s_text)? "\"" + std::string(p_s_text) + "\"" : "null";
}

/** The sampler (or binding) list as one text, so two descriptors compare in one assertion. */
template <class TEntry>
std::string s_Entries(const TEntry *p_entry_list, int n_entry_num)
{
	std::string s_list;
	for(int i = 0; i < n_entry_num; ++ i)
		s_list += s_Text(p_entry_list[i].p_s_Name) + "@" + std::to_string(p_entry_list[i].n_Index) + " ";
	return s_list;
}

/** Everything a descriptor holds, as one text. */
std::string s_Describe(const CGLShaderInfo &r_info)
{
	std::string s_text = s_Text(r_info.p_s_Name) + " user " + std::to_string(r_info.n_UserValue) +
		" geometry " + std::to_string(r_info.n_GeometryInputType) + "," +
		std::to_string(r_info.n_GeometryOutputType) + "," + std::to_string(r_info.n_GeometryMaxVertices);
	if(const THighLevelSource *p_high = r_info.p_HighLevel) {
		s_text += " high " + s_Text(p_high->p_s_Source) + " samplers " +
			s_Entries(p_high->p_Samplers, p_high->n_SamplerNum);
	}
	if(const TLowLevelSource *p_low = r_info.p_LowLevel) {
		s_text += " low " + s_Text(p_low->p_s_Source) + " samplers " +
			s_Entries(p_low->p_Samplers, p_low->n_SamplerNum) + " bindings ";
		for(int i = 0; i < p_low->n_BindingNum; ++ i)
			s_text += (p_low->p_Bindings[i].b_Env)? "env:" : "local:";
		s_text += s_Entries(p_low->p_Bindings, p_low->n_BindingNum);
	}
	return s_text;
}

class CShaderInfoAllocTest : public ::testing::TestWithParam<TDescriptor> {};

TEST_P(CShaderInfoAllocTest, AFailedConstructionOwnsNothing)
{
	const TDescriptor &r_case = GetParam();
	const std::string s_expected = s_Describe(t_Make(r_case));
	const long n_points = alloc::n_Sweep(std::string("descriptor construction, ") + r_case.p_s_name,
		[&](long n_fail) {
			std::optional<CGLShaderInfo> t_info;
			alloc::Arm(n_fail);
			r_case.f_build(t_info);
			alloc::Disarm();
			if(alloc::b_Injected()) {
				EXPECT_EQ(nullptr, t_info->p_HighLevel);
				EXPECT_EQ(nullptr, t_info->p_LowLevel);
				EXPECT_EQ(nullptr, t_info->p_s_Name);
				EXPECT_EQ(0u, alloc::n_LiveBlockNum()) << "the failed parts were released at once";
			} else
				EXPECT_EQ(s_expected, s_Describe(*t_info));
			t_info.reset();
			EXPECT_EQ(0u, alloc::n_LiveBlockNum());
		});
	EXPECT_GT(n_points, 2);
}

/** Assignment into a fresh descriptor and into one that holds the other kind of record. */
TEST_P(CShaderInfoAllocTest, AFailedAssignmentLeavesNoRecordAndCanBeAssignedAgain)
{
	const TDescriptor &r_case = GetParam();
	const CGLShaderInfo t_source = t_Make(r_case);
	const std::string s_expected = s_Describe(t_source);
	for(bool b_filled : {false, true}) {
		const std::string s_area = std::string("descriptor assignment, ") + r_case.p_s_name +
			((b_filled)? " over a filled one" : " over a default one");
		const long n_points = alloc::n_Sweep(s_area, [&](long n_fail) {
			{
				CGLShaderInfo t_target;
				if(b_filled) // the other kind, so that the old record must go
					t_target = t_Make(p_descriptor_list[(r_case.b_high_level)? 1 : 0]);
				alloc::Arm(n_fail);
				t_target = t_source;
				alloc::Disarm();
				if(alloc::b_Injected()) {
					EXPECT_EQ(nullptr, t_target.p_HighLevel) << "a failed copy is no usable record";
					EXPECT_EQ(nullptr, t_target.p_LowLevel);
					t_target = t_source;
				}
				EXPECT_EQ(s_expected, s_Describe(t_target));
			}
			EXPECT_EQ(0u, alloc::n_LiveBlockNum()) << "what the target got is freed with it";
		});
		EXPECT_GT(n_points, 2);
	}
}

std::string s_CaseName(const ::testing::TestParamInfo<TDescriptor> &r_info)
{
	return (r_info.param.b_high_level)? "HighLevel" : "LowLevel";
}

INSTANTIATE_TEST_SUITE_P(Descriptors, CShaderInfoAllocTest,
	::testing::ValuesIn(p_descriptor_list), s_CaseName);

} // namespace
