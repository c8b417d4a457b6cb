// Shader source descriptors: the sampler and binding list formats, the
// helpers, construction failures and the deep copy. Plain data: no OpenGL.
#include "gl/shaderobject/ShaderInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---- helpers ---------------------------------------------------------------------

TEST(ShaderInfoHelpersTest, CountItemsCountsSeparatorsPlusOne)
{
	// Null and "" both count as 0 items, the two exceptions to the rule of separators plus one. A
	// trailing separator opens an empty last item, so "a|" gives 2, and with ':' as the separator
	// the bar in "a|b" is plain text, which gives 1.
	const struct {
		const char *p_s_list;
		int n_separator;
		int n_count;
	} p_cases[] = {
		{nullptr, '|', 0}, {"", '|', 0}, {"a", '|', 1}, {"a|b", '|', 2},
		{"a|", '|', 2}, {"|", '|', 2}, {"||", '|', 3}, {"a:b:c", ':', 3}, {"a|b", ':', 1},
	};
	for(const auto &r_case : p_cases) {
		EXPECT_EQ(r_case.n_count, n_Count_Items(r_case.p_s_list, r_case.n_separator))
			<< (r_case.p_s_list? r_case.p_s_list : "(null)");
	}
}

// The helper returns memory of its own that the caller releases with delete[], and it passes null
// through as null.
TEST(ShaderInfoHelpersTest, DupStringMakesAnIndependentCopy)
{
	// A writable array instead of a pointer to a literal, because the test changes the text after
	// copying it.
	char p_s_text[] = "n_tex";
	char *p_s_copy = p_s_DupString(p_s_text);
	ASSERT_NE(nullptr, p_s_copy);
	EXPECT_NE(p_s_text, p_s_copy);
	p_s_text[0] = 'X';
	EXPECT_STREQ("n_tex", p_s_copy);
	delete[] p_s_copy;
	EXPECT_EQ(nullptr, p_s_DupString(nullptr));
}

// The second argument is a length: a positive value takes that many characters, -1 the text up to
// its end, and 0 an empty name, which is not the same as no name. Setting again replaces both name
// and index.
TEST(ShaderInfoHelpersTest, SetCopiesAPrefixOrTheWholeText)
{
	TNamedIndex t_entry;
	EXPECT_EQ(nullptr, t_entry.p_s_Name);
	ASSERT_TRUE(t_entry.b_Set("abc|def", 3, 7));
	EXPECT_STREQ("abc", t_entry.p_s_Name);
	EXPECT_EQ(7, t_entry.n_Index);
	ASSERT_TRUE(t_entry.b_Set("abc|def", -1, 2)); // replaces (and frees) the old name
	EXPECT_STREQ("abc|def", t_entry.p_s_Name);
	EXPECT_EQ(2, t_entry.n_Index);
	ASSERT_TRUE(t_entry.b_Set("abc", 0, 1));
	EXPECT_STREQ("", t_entry.p_s_Name);
	// A null text releases the old name and returns false before the index is stored, so the 1 of
	// the call before stays and the 9 is dropped.
	EXPECT_FALSE(t_entry.b_Set(nullptr, -1, 9));
	EXPECT_EQ(nullptr, t_entry.p_s_Name);
	EXPECT_EQ(1, t_entry.n_Index); // unchanged on failure
}

// ---- sampler lists ------------------------------------------------------------------

std::vector<std::string> v_SamplerNames(const THighLevelSource &r_source)
{
	std::vector<std::string> v_names;
	// The count alone limits the loop, so a record without samplers, whose array is null, is not
	// dereferenced.
	for(int i = 0; i < r_source.n_SamplerNum; ++ i) {
		// EXPECT and not ASSERT, because the fatal Google Test macros return without a value and
		// so don't compile in a function that returns a vector.
		EXPECT_EQ(i, r_source.p_Samplers[i].n_Index); // the unit is the position
		// An empty item must be stored as "" and not as null, since a std::string can't be built
		// from a null pointer.
		v_names.push_back(r_source.p_Samplers[i].p_s_Name);
	}
	return v_names;
}

// Each list goes through both constructors and must give the same names. A bar is the only
// separator, so n bars in a non-empty list give n + 1 names, empty ones included: "a||b" becomes
// "a", "" and "b".
TEST(ShaderInfoTest, SamplerListsAreSplitExactlyAtTheBars)
{
	const struct {
		const char *p_s_list;
		std::vector<std::string> v_names;
	} p_cases[] = {
		{nullptr, {}},
		{"", {}},
		{"n_tex", {"n_tex"}},
		{"a||b", {"a", "", "b"}},
		{"a|", {"a", ""}},
		{"|", {"", ""}},
		{" A b |c:d", {" A b ", "c:d"}}, // nothing trimmed, case kept, any text
		{"s|s", {"s", "s"}},
	};
	for(const auto &r_case : p_cases) {
		const char *p_s_list = (r_case.p_s_list)? r_case.p_s_list : "(null)";
		// Four arguments build a high-level descriptor; the five-argument form further down builds
		// a low-level one, with the binding list placed before the sampler list.
		CGLShaderInfo t_high("filter", 1, "void main() {}", r_case.p_s_list);
		ASSERT_NE(nullptr, t_high.p_HighLevel) << p_s_list;
		EXPECT_EQ(nullptr, t_high.p_LowLevel);
		EXPECT_EQ(r_case.v_names, v_SamplerNames(*t_high.p_HighLevel)) << p_s_list;
		// A list without items leaves the array pointer null instead of pointing to an empty
		// allocation.
		if(r_case.v_names.empty()) {
			EXPECT_EQ(nullptr, t_high.p_HighLevel->p_Samplers) << p_s_list;
		}
		// a low-level descriptor parses its sampler list alike
		CGLShaderInfo t_low("filter", 1, "!!ARBfp1.0\nEND\n", nullptr, r_case.p_s_list);
		// The null binding list counts as valid and empty, so the record must exist.
		ASSERT_NE(nullptr, t_low.p_LowLevel) << p_s_list;
		EXPECT_EQ(r_case.v_names, v_SamplerNames(*t_low.p_LowLevel)) << p_s_list;
	}
}

TEST(ShaderInfoTest, FindSamplerMatchesTheFirstExactName)
{
	// The items get the indices a = 0, n_tex = 1, b = 2, n_tex = 3, and the trailing bar adds an
	// empty name at 4. That last one is why a search for "" succeeds here.
	CGLShaderInfo t_info("f", 0, "src", "a|n_tex|b|n_tex|");
	ASSERT_NE(nullptr, t_info.p_HighLevel);
	const THighLevelSource &r_source = *t_info.p_HighLevel;
	EXPECT_EQ(1, r_source.n_Find_Sampler("n_tex")); // listed twice: the first
	EXPECT_EQ(0, r_source.n_Find_Sampler("a"));
	EXPECT_EQ(4, r_source.n_Find_Sampler(""));
	EXPECT_EQ(-1, r_source.n_Find_Sampler("N_TEX"));
	// One name is a prefix of the listed one and the next extends it, so a comparison that stops
	// at the shorter length would wrongly match.
	EXPECT_EQ(-1, r_source.n_Find_Sampler("n_te"));
	EXPECT_EQ(-1, r_source.n_Find_Sampler("n_tex2"));
	EXPECT_EQ(-1, r_source.n_Find_Sampler(nullptr));
	CGLShaderInfo t_empty("f", 0, "src", nullptr);
	ASSERT_NE(nullptr, t_empty.p_HighLevel);
	EXPECT_EQ(-1, t_empty.p_HighLevel->n_Find_Sampler("n_tex"));
	// Without entries even the empty name is not found, unlike in the list above that ends in a
	// bar.
	EXPECT_EQ(-1, t_empty.p_HighLevel->n_Find_Sampler(""));
}

// ---- binding lists ----------------------------------------------------------------------

struct TBinding {
	// Holds the text by value, so that expected and parsed entries compare by content and not by
	// address.
	std::string s_name;
	int n_index;
	bool b_env;
	// EXPECT_EQ on vectors of bindings needs this operator for the elements.
	bool operator ==(const TBinding &r_other) const
	{
		return s_name == r_other.s_name && n_index == r_other.n_index && b_env == r_other.b_env;
	}
};

// Google Test finds this operator through the namespace of TBinding and uses it to print a failed
// comparison; without it the elements would appear as raw bytes.
std::ostream &operator <<(std::ostream &r_out, const TBinding &r_binding)
{
	return r_out << "{" << r_binding.s_name << ", " << r_binding.n_index << ", " <<
		(r_binding.b_env? "env" : "local") << "}";
}

// Turns the record's array into comparable values, in list order; a count of 0 gives an empty
// vector without touching the array.
std::vector<TBinding> v_Bindings(const TLowLevelSource &r_source)
{
	std::vector<TBinding> v_bindings;
	for(int i = 0; i < r_source.n_BindingNum; ++ i) {
		const TParamBinding &r_binding = r_source.p_Bindings[i];
		v_bindings.push_back(TBinding{r_binding.p_s_Name, r_binding.n_Index, r_binding.b_Env});
	}
	return v_bindings;
}

TEST(ShaderInfoTest, ValidBindingListsGiveTheirEntries)
{
	// An item reads name:letter:index, where l or L means local and e or E means env. In
	// "a:l:1|b:E:12|c:L:" the bars give three items, and the last has no digits, so its index is
	// 0. The value 2147483647 is the largest that fits the int, and the next test rejects the
	// number after it.
	const struct {
		const char *p_s_list;
		std::vector<TBinding> v_bindings;
	} p_cases[] = {
		{nullptr, {}},
		{"", {}},
		{"v_pix:l:0", {{"v_pix", 0, false}}},
		{"v_pix:L:0", {{"v_pix", 0, false}}},
		{"v_pix:e:3", {{"v_pix", 3, true}}},
		{"v_pix:E:3", {{"v_pix", 3, true}}},
		{"a:l:", {{"a", 0, false}}},                 // no digits: index 0
		{":e:5", {{"", 5, true}}},                   // empty name
		{"a:l:007", {{"a", 7, false}}},
		{"a:e:2147483647", {{"a", 2147483647, true}}},
		{"a:l:1|b:E:12|c:L:", {{"a", 1, false}, {"b", 12, true}, {"c", 0, false}}},
		{"A b:l:4", {{"A b", 4, false}}},            // nothing trimmed
	};
	for(const auto &r_case : p_cases) {
		const char *p_s_list = (r_case.p_s_list)? r_case.p_s_list : "(null)";
		CGLShaderInfo t_info("filter", 1, "!!ARBfp1.0\nEND\n", r_case.p_s_list, "n_tex");
		ASSERT_NE(nullptr, t_info.p_LowLevel) << p_s_list;
		EXPECT_EQ(nullptr, t_info.p_HighLevel);
		EXPECT_STREQ("filter", t_info.p_s_Name);
		EXPECT_EQ(r_case.v_bindings, v_Bindings(*t_info.p_LowLevel)) << p_s_list;
		if(r_case.v_bindings.empty()) {
			EXPECT_EQ(nullptr, t_info.p_LowLevel->p_Bindings) << p_s_list;
		}
	}
}

// One broken item is enough to drop the whole descriptor: the valid items before it are not kept,
// and neither is the name.
TEST(ShaderInfoTest, MalformedBindingListsFailTheDescriptor)
{
	// The two oversized indices cover different ranges: 2147483648 is one beyond a 32-bit int,
	// while the longer number doesn't fit 64 bits either, so a range check made after a 64-bit sum
	// would not catch it reliably.
	const char *const p_lists[] = {
		"v_pix:x:0",      // a letter other than e, E, l, L
		"v_pix:l0",       // no second ":" after the letter
		"v_pix:l",        // item ends after the letter
		"v_pix:",         // item ends after the first ":"
		"v_pix:local:0",  // a word in place of the letter
		"v_pix:l:-1",     // a sign
		"v_pix:l:+1",
		"v_pix:l: 1",     // a blank
		"v_pix:l:1 ",
		"v_pix:l:1a",     // a letter after the digits
		"v_pix:l:0:",     // a third ":"
		"v_pix",          // no ":" at all
		"v_pix:l:0|",     // ends in "|": an empty last item
		"|v_pix:l:0",     // an empty first item
		"|",
		"v_pix|a:l:0",    // the first ":" lies beyond the next "|"
		"a:l:0|b:q:1",    // the second item is broken
		"a::0",           // ":" in place of the letter
		"a:e:2147483648", // an index beyond 32 bits
		"a:e:99999999999999999999",
	};
	for(const char *p_s_list : p_lists) {
		CGLShaderInfo t_info("filter", 1, "!!ARBfp1.0\nEND\n", p_s_list, "n_tex");
		EXPECT_EQ(nullptr, t_info.p_LowLevel) << p_s_list;
		EXPECT_EQ(nullptr, t_info.p_HighLevel) << p_s_list;
		// The name is the sign a caller can test: it is null after a failure, just as in a
		// default-constructed descriptor.
		EXPECT_EQ(nullptr, t_info.p_s_Name) << p_s_list;
	}
}

TEST(ShaderInfoTest, NullNameOrSourceFailsTheConstructionCleanly)
{
	const struct {
		const char *p_s_name;
		const char *p_s_source;
	} p_cases[] = {{nullptr, "src"}, {"f", nullptr}, {nullptr, nullptr}};
	for(const auto &r_case : p_cases) {
		CGLShaderInfo t_high(r_case.p_s_name, 1, r_case.p_s_source, "n_tex");
		EXPECT_EQ(nullptr, t_high.p_HighLevel);
		EXPECT_EQ(nullptr, t_high.p_LowLevel);
		EXPECT_EQ(nullptr, t_high.p_s_Name);
		// Both lists are well formed here, so the null name or source is the sole cause of the
		// failure.
		CGLShaderInfo t_low(r_case.p_s_name, 1, r_case.p_s_source, "v_pix:l:0", "n_tex");
		EXPECT_EQ(nullptr, t_low.p_HighLevel);
		EXPECT_EQ(nullptr, t_low.p_LowLevel);
		EXPECT_EQ(nullptr, t_low.p_s_Name);
	}
}

TEST(ShaderInfoTest, ConstructorsKeepCopiesAndTheDefaults)
{
	// Writable arrays, so that the caller's memory can be overwritten after the construction to
	// show that no pointer to it was kept.
	char p_s_name[] = "filter", p_s_source[] = "!!ARBfp1.0\nEND\n", p_s_bindings[] = "v_pix:l:0",
		p_s_samplers[] = "n_tex";
	CGLShaderInfo t_info(p_s_name, -17, p_s_source, p_s_bindings, p_s_samplers);
	// the caller's texts may change or go away
	p_s_name[0] = p_s_source[0] = p_s_bindings[0] = p_s_samplers[0] = 'X';
	EXPECT_STREQ("filter", t_info.p_s_Name);
	EXPECT_EQ(-17, t_info.n_UserValue);
	// The constructors take no geometry arguments; these values must match those of the
	// default-constructed descriptor checked below.
	EXPECT_EQ(4, t_info.n_GeometryInputType);
	EXPECT_EQ(5, t_info.n_GeometryOutputType);
	EXPECT_EQ(0, t_info.n_GeometryMaxVertices);
	ASSERT_NE(nullptr, t_info.p_LowLevel);
	EXPECT_STREQ("!!ARBfp1.0\nEND\n", t_info.p_LowLevel->p_s_Source);
	EXPECT_EQ((std::vector<TBinding>{{"v_pix", 0, false}}), v_Bindings(*t_info.p_LowLevel));
	EXPECT_EQ((std::vector<std::string>{"n_tex"}), v_SamplerNames(*t_info.p_LowLevel));

	const CGLShaderInfo t_default;
	EXPECT_EQ(0, t_default.n_UserValue);
	EXPECT_EQ(nullptr, t_default.p_s_Name);
	EXPECT_EQ(4, t_default.n_GeometryInputType);
	EXPECT_EQ(5, t_default.n_GeometryOutputType);
	EXPECT_EQ(0, t_default.n_GeometryMaxVertices);
	EXPECT_EQ(nullptr, t_default.p_HighLevel);
	EXPECT_EQ(nullptr, t_default.p_LowLevel);
}

// ---- assignment -----------------------------------------------------------------------------

/** Everything a descriptor holds, for comparison. */
struct TContent {
	// The members mirror the order of the braced list in t_Content(), which fills them by
	// position; a new field belongs in both places and in the comparison.
	int n_user_value, n_input, n_output, n_max_vertices;
	std::string s_name;
	int n_records; ///< 0 none, 1 high level, 2 low level
	std::string s_source;
	std::vector<std::string> v_samplers;
	std::vector<TBinding> v_bindings;
	bool operator ==(const TContent &r_other) const
	{
		return n_user_value == r_other.n_user_value && n_input == r_other.n_input &&
			n_output == r_other.n_output && n_max_vertices == r_other.n_max_vertices &&
			s_name == r_other.s_name && n_records == r_other.n_records &&
			s_source == r_other.s_source && v_samplers == r_other.v_samplers &&
			v_bindings == r_other.v_bindings;
	}
};

// Takes a snapshot by value. The texts are copied into strings, so a snapshot made before an
// assignment still shows the old content when the descriptor's own memory is changed later.
TContent t_Content(const CGLShaderInfo &r_info)
{
	TContent t_content = {r_info.n_UserValue, r_info.n_GeometryInputType,
		r_info.n_GeometryOutputType, r_info.n_GeometryMaxVertices,
		(r_info.p_s_Name)? r_info.p_s_Name : "<null>", 0, "", {}, {}};
	// A descriptor holds at most one record; the branches below rely on it, because they would
	// ignore a low-level record beside a high-level one.
	EXPECT_FALSE(r_info.p_HighLevel && r_info.p_LowLevel);
	if(r_info.p_HighLevel) {
		t_content.n_records = 1;
		t_content.s_source = r_info.p_HighLevel->p_s_Source;
		t_content.v_samplers = v_SamplerNames(*r_info.p_HighLevel);
	} else if(r_info.p_LowLevel) {
		t_content.n_records = 2;
		t_content.s_source = r_info.p_LowLevel->p_s_Source;
		t_content.v_samplers = v_SamplerNames(*r_info.p_LowLevel);
		t_content.v_bindings = v_Bindings(*r_info.p_LowLevel);
	}
	return t_content;
}

TEST(ShaderInfoTest, AssignmentMakesAnEqualAndIndependentCopy)
{
	CGLShaderInfo t_low("filter", 1, "!!ARBfp1.0\nEND\n", "v_pix:l:0|w:E:9", "n_tex|t2");
	// The three geometry values differ from the defaults 4, 5 and 0, so an assignment that skipped
	// one of them would fail the comparison.
	t_low.n_GeometryInputType = 0x000A;
	t_low.n_GeometryOutputType = 0x0003;
	t_low.n_GeometryMaxVertices = 12;
	CGLShaderInfo t_high("glsl", 2, "uniform sampler2D a;", "a|b");
	for(const CGLShaderInfo *p_source : {&t_low, &t_high}) {
		const TContent t_before = t_Content(*p_source);
		CGLShaderInfo t_copy;
		t_copy = *p_source;
		EXPECT_EQ(t_before, t_Content(t_copy));
		// nothing is shared: every text is a separate allocation
		EXPECT_NE(p_source->p_s_Name, t_copy.p_s_Name);
		// The low-level record derives from the high-level one, so a single pointer type serves to
		// compare source and samplers for both kinds.
		const THighLevelSource *p_from = (p_source->p_HighLevel)? p_source->p_HighLevel :
			static_cast<const THighLevelSource*>(p_source->p_LowLevel);
		const THighLevelSource *p_to = (t_copy.p_HighLevel)? t_copy.p_HighLevel :
			static_cast<const THighLevelSource*>(t_copy.p_LowLevel);
		ASSERT_NE(nullptr, p_to);
		EXPECT_NE(p_from->p_s_Source, p_to->p_s_Source);
		// Unequal addresses prove separate arrays only because both descriptors have samplers; two
		// empty lists would both have null here.
		EXPECT_NE(p_from->p_Samplers, p_to->p_Samplers);
		EXPECT_NE(p_from->p_Samplers[0].p_s_Name, p_to->p_Samplers[0].p_s_Name);
		if(p_source->p_LowLevel) {
			EXPECT_NE(p_source->p_LowLevel->p_Bindings, t_copy.p_LowLevel->p_Bindings);
			EXPECT_NE(p_source->p_LowLevel->p_Bindings[0].p_s_Name,
				t_copy.p_LowLevel->p_Bindings[0].p_s_Name);
		}
		// changing the copy leaves the source as it was, and the other way round
		t_copy.p_s_Name[0] = 'X';
		p_to->p_s_Source[0] = 'X';
		EXPECT_EQ(t_before, t_Content(*p_source));
	}
}

TEST(ShaderInfoTest, AssignmentReplacesTheWholeContent)
{
	// The target starts with the other kind of record, more samplers and a binding, so anything
	// left over from it would show in the comparison.
	CGLShaderInfo t_target("old", 5, "old source", "x:e:1", "s1|s2|s3");
	t_target.n_GeometryMaxVertices = 3;
	const CGLShaderInfo t_high("new", 6, "new source", "n_tex");
	t_target = t_high;
	EXPECT_EQ(t_Content(t_high), t_Content(t_target));
	EXPECT_EQ(nullptr, t_target.p_LowLevel); // the old low-level record is gone

	// a temporary assigned and destroyed right after, as the box filter stage does
	CGLShaderInfo t_info;
	// The temporary is destroyed at the end of this statement. Had the assignment taken over its
	// pointers without a copy, the checks below would read freed memory.
	t_info = CGLShaderInfo("filter", 1, "!!ARBfp1.0\nEND\n", "v_pix:l:0", "n_tex");
	ASSERT_NE(nullptr, t_info.p_LowLevel);
	EXPECT_STREQ("!!ARBfp1.0\nEND\n", t_info.p_LowLevel->p_s_Source);
	EXPECT_EQ((std::vector<TBinding>{{"v_pix", 0, false}}), v_Bindings(*t_info.p_LowLevel));

	// the copy constructor copies alike
	const CGLShaderInfo t_constructed(t_info);
	EXPECT_EQ(t_Content(t_info), t_Content(t_constructed));
	EXPECT_NE(t_info.p_LowLevel, t_constructed.p_LowLevel);
}

TEST(ShaderInfoTest, AssigningADescriptorWithoutNameGivesAnEmptyOne)
{
	// The binding list "broken" has no colon, which makes the construction fail although name and
	// source are given.
	CGLShaderInfo t_failed("f", 3, "src", "broken", nullptr); // no source record, no name
	ASSERT_EQ(nullptr, t_failed.p_LowLevel);
	// A non-default value in a failed descriptor shows that the plain numbers are copied even when
	// there is no name or record.
	t_failed.n_GeometryMaxVertices = 8;
	CGLShaderInfo t_default;
	t_default.n_UserValue = 4;
	for(const CGLShaderInfo *p_source : {&t_failed, &t_default}) {
		// The target starts full, so its old name and record must be released and set to null, not
		// just left alone.
		CGLShaderInfo t_target("full", 1, "source", "a|b");
		t_target = *p_source;
		EXPECT_EQ(nullptr, t_target.p_s_Name);
		EXPECT_EQ(nullptr, t_target.p_HighLevel);
		EXPECT_EQ(nullptr, t_target.p_LowLevel);
		EXPECT_EQ(t_Content(*p_source), t_Content(t_target)); // user value and geometry copied
	}
}

TEST(ShaderInfoTest, SelfAssignmentKeepsTheContent)
{
	CGLShaderInfo t_info("filter", 1, "!!ARBfp1.0\nEND\n", "v_pix:l:0", "n_tex");
	const TContent t_before = t_Content(t_info);
	CGLShaderInfo &r_alias = t_info;
	// Source and target are the same object. An assignment that released its old texts before
	// copying would destroy what it is about to read.
	t_info = r_alias;
	EXPECT_EQ(t_before, t_Content(t_info));
}

} // namespace
