// Fuzzes the deep copy of shader source descriptors (assignment and copy
// construction). The input describes two descriptors: a source (default, GLSL
// or assembly, with any name, text, lists, user value and geometry fields)
// and an earlier content of the target.
//
// Invariants: the copy equals its source field by field; it shares no
// memory with it (no owned pointer is the same, and scribbling over and then
// destroying the source leaves the copy as it was); assigning over earlier
// content replaces all of it (LeakSanitizer reports what is not released);
// assigning a descriptor to itself changes nothing; a copy is usable (a name
// and exactly one record) exactly when its source is.
#include "fuzz/FuzzCheck.h"
#include "gl/shaderobject/ShaderInfo.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

/** A descriptor's content as plain values. */
struct TContent {
	int32_t n_user_value, n_input, n_output, n_max_vertices;
	bool b_name, b_high, b_low;
	std::string s_name, s_source;
	std::vector<std::pair<std::string, int>> v_samplers;
	std::vector<std::tuple<std::string, int, bool>> v_bindings;

	bool operator ==(const TContent &r_o) const
	{
		return std::tie(n_user_value, n_input, n_output, n_max_vertices, b_name, b_high, b_low,
			s_name, s_source, v_samplers, v_bindings) == std::tie(r_o.n_user_value, r_o.n_input,
			r_o.n_output, r_o.n_max_vertices, r_o.b_name, r_o.b_high, r_o.b_low, r_o.s_name,
			r_o.s_source, r_o.v_samplers, r_o.v_bindings);
	}
};

void ReadSamplers(const THighLevelSource &r_source, TContent &r_content)
{
	FUZZ_CHECK(r_source.p_s_Source != nullptr); // a kept record is a complete one
	r_content.s_source = r_source.p_s_Source;
	for(int i = 0; i < r_source.n_SamplerNum; ++ i) {
		FUZZ_CHECK(r_source.p_Samplers[i].p_s_Name != nullptr);
		r_content.v_samplers.push_back({r_source.p_Samplers[i].p_s_Name, r_source.p_Samplers[i].n_Index});
	}
}

TContent t_Content(const CGLShaderInfo &r_info)
{
	TContent t = {r_info.n_UserValue, r_info.n_GeometryInputType, r_info.n_GeometryOutputType,
		r_info.n_GeometryMaxVertices, r_info.p_s_Name != nullptr, r_info.p_HighLevel != nullptr,
		r_info.p_LowLevel != nullptr, "", "", {}, {}};
	if(r_info.p_s_Name)
		t.s_name = r_info.p_s_Name;
	if(r_info.p_HighLevel)
		ReadSamplers(*r_info.p_HighLevel, t);
	if(r_info.p_LowLevel) {
		ReadSamplers(*r_info.p_LowLevel, t);
		for(int i = 0; i < r_info.p_LowLevel->n_BindingNum; ++ i) {
			const TParamBinding &r_binding = r_info.p_LowLevel->p_Bindings[i];
			FUZZ_CHECK(r_binding.p_s_Name != nullptr);
			t.v_bindings.push_back({r_binding.p_s_Name, r_binding.n_Index, r_binding.b_Env});
		}
	}
	// usable means a name and exactly one record; nothing else may be left
	FUZZ_CHECK(!(t.b_high && t.b_low));
	FUZZ_CHECK(t.b_name == (t.b_high || t.b_low));
	return t;
}

/** Every block a descriptor owns, null excluded. */
std::set<const void*> t_Blocks(const CGLShaderInfo &r_info)
{
	std::set<const void*> t_blocks = {r_info.p_s_Name, r_info.p_HighLevel, r_info.p_LowLevel};
	const THighLevelSource *p_source = (r_info.p_HighLevel)? r_info.p_HighLevel : r_info.p_LowLevel;
	if(p_source) {
		t_blocks.insert({p_source->p_s_Source, p_source->p_Samplers});
		for(int i = 0; i < p_source->n_SamplerNum; ++ i)
			t_blocks.insert(p_source->p_Samplers[i].p_s_Name);
	}
	if(r_info.p_LowLevel) {
		t_blocks.insert(r_info.p_LowLevel->p_Bindings);
		for(int i = 0; i < r_info.p_LowLevel->n_BindingNum; ++ i)
			t_blocks.insert(r_info.p_LowLevel->p_Bindings[i].p_s_Name);
	}
	t_blocks.erase(nullptr);
	return t_blocks;
}

/** Overwrites every text the descriptor owns in place, and two of its plain fields. */
void Scribble(CGLShaderInfo &r_info)
{
	auto f_wipe = [](char *p_s_text) { if(p_s_text) std::memset(p_s_text, '#', std::strlen(p_s_text)); };
	f_wipe(r_info.p_s_Name);
	THighLevelSource *p_source = (r_info.p_HighLevel)? r_info.p_HighLevel : r_info.p_LowLevel;
	if(p_source) {
		f_wipe(p_source->p_s_Source);
		for(int i = 0; i < p_source->n_SamplerNum; ++ i)
			f_wipe(p_source->p_Samplers[i].p_s_Name);
	}
	if(r_info.p_LowLevel) {
		for(int i = 0; i < r_info.p_LowLevel->n_BindingNum; ++ i)
			f_wipe(r_info.p_LowLevel->p_Bindings[i].p_s_Name);
	}
	r_info.n_UserValue ^= 1;
	r_info.n_GeometryMaxVertices ^= 1;
}

/** A descriptor as the input describes it; lists may be null. */
std::unique_ptr<CGLShaderInfo> p_Descriptor(FuzzedDataProvider &r_input)
{
	const int n_kind = r_input.ConsumeIntegralInRange(0, 2);
	const std::string s_name = r_input.ConsumeRandomLengthString(32);
	const std::string s_source = r_input.ConsumeRandomLengthString(128);
	const bool b_samplers = r_input.ConsumeBool(), b_bindings = r_input.ConsumeBool();
	const std::string s_samplers = r_input.ConsumeRandomLengthString(64);
	const std::string s_bindings = r_input.ConsumeRandomLengthString(64);
	const char *p_s_samplers = (b_samplers)? s_samplers.c_str() : nullptr;
	const char *p_s_bindings = (b_bindings)? s_bindings.c_str() : nullptr;
	const int n_user_value = r_input.ConsumeIntegral<int32_t>();

	std::unique_ptr<CGLShaderInfo> p_info;
	if(n_kind == 0)
		p_info.reset(new CGLShaderInfo());
	else if(n_kind == 1)
		p_info.reset(new CGLShaderInfo(s_name.c_str(), n_user_value, s_source.c_str(), p_s_samplers));
	else {
		p_info.reset(new CGLShaderInfo(s_name.c_str(), n_user_value, s_source.c_str(),
			p_s_bindings, p_s_samplers));
	}
	if(r_input.ConsumeBool()) { // a geometry stage
		p_info->n_GeometryInputType = r_input.ConsumeIntegral<int32_t>();
		p_info->n_GeometryOutputType = r_input.ConsumeIntegral<int32_t>();
		p_info->n_GeometryMaxVertices = r_input.ConsumeIntegral<int32_t>();
	}
	return p_info;
}

bool b_Disjoint(const std::set<const void*> &t_a, const std::set<const void*> &t_b)
{
	for(const void *p_block : t_a) {
		if(t_b.count(p_block))
			return false;
	}
	return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t n_size)
{
	FuzzedDataProvider t_input(p_data, n_size);
	std::unique_ptr<CGLShaderInfo> p_source = p_Descriptor(t_input);
	std::unique_ptr<CGLShaderInfo> p_target = p_Descriptor(t_input);
	const TContent t_source = t_Content(*p_source);

	*p_target = *p_source;
	FUZZ_CHECK(t_Content(*p_target) == t_source);
	FUZZ_CHECK(b_Disjoint(t_Blocks(*p_target), t_Blocks(*p_source)));

	*p_target = *p_target;
	FUZZ_CHECK(t_Content(*p_target) == t_source);

	const CGLShaderInfo t_constructed(*p_source);
	FUZZ_CHECK(t_Content(t_constructed) == t_source);
	FUZZ_CHECK(b_Disjoint(t_Blocks(t_constructed), t_Blocks(*p_source)));

	// the copies must not see the source change or go
	Scribble(*p_source);
	p_source.reset();
	FUZZ_CHECK(t_Content(*p_target) == t_source);
	FUZZ_CHECK(t_Content(t_constructed) == t_source);

	// a copy of a copy, over a descriptor that had content of its own
	std::unique_ptr<CGLShaderInfo> p_third = p_Descriptor(t_input);
	*p_third = t_constructed;
	FUZZ_CHECK(t_Content(*p_third) == t_source);
	return 0;
}
