// Version and extension queries and the group loaders, on the fake OpenGL.
#include "gl/extensions/ExtensionHandler.h"

#include "tests/support/EntryPointVariables.h"
#include "tests/support/fakegl/FakeGL.h"
#include "tests/unit/EntryPointGroupNames.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class ExtensionHandlerTest : public testing::Test {
protected:
	void SetUp() override
	{
		fakegl::Reset();
	}
};

// ---- version ------------------------------------------------------------------

struct TVersionCase {
	const char *p_s_version;  ///< null: no version string
	int n_encoded;            ///< n_OpenGL_Version
	const char *p_s_notice;   ///< the notice text, null when none
};

const TVersionCase p_version_cases[] = {
	{"2.1.2 NVIDIA 260.19.06", 21, nullptr},
	{"1.5.0", 15, nullptr},
	{"  2.0", 20, nullptr},
	{"\t\n2.0 Mesa", 20, nullptr},
	{"1.10", 20, nullptr},      // the minor is added as it stands
	{"4.5 (Compatibility Profile) Mesa 22.3.6", 45, nullptr},
	{"-1.5", -5, nullptr},      // a sign is accepted, as by "%d.%d"
	{"429496731.6", 20, nullptr}, // a sum beyond 32 bits wraps around, never overflows
	{"OpenGL ES 2.0", -1, "OpenGL version string malformed!"},
	{"2", -1, "OpenGL version string malformed!"},
	{"2.", -1, "OpenGL version string malformed!"},
	{"", -1, "OpenGL version string malformed!"},
	{".5", -1, "OpenGL version string malformed!"},
	{nullptr, -1, "OpenGL extension string is 0!"},
};

TEST_F(ExtensionHandlerTest, VersionStringsEncodeAndNoticeOncePerFailingCall)
{
	for(const TVersionCase &t_case : p_version_cases) {
		SCOPED_TRACE(t_case.p_s_version? t_case.p_s_version : "(null)");
		fakegl::Reset();
		fakegl::SetVersion(t_case.p_s_version);
		EXPECT_EQ(CGLExtensionHandler::n_OpenGL_Version(), t_case.n_encoded);
		const bool b_parses = !t_case.p_s_notice;
		EXPECT_EQ(CGLExtensionHandler::b_SupportedVersion(1, 0), b_parses && t_case.n_encoded >= 10);
		// nothing is remembered: each failing call shows the notice again
		std::vector<std::string> v_expected;
		if(t_case.p_s_notice)
			v_expected.assign(2, std::string("CGLExtensionHandler: ") + t_case.p_s_notice);
		EXPECT_EQ(fakegl::Notices(), v_expected);
	}
}

TEST_F(ExtensionHandlerTest, SupportedVersionComparesMajorThenMinorAsNumbers)
{
	struct TCase {
		const char *p_s_version;
		int n_major, n_minor;
		bool b_supported;
	};
	const TCase p_cases[] = {
		{"2.1.2 vendor text", 2, 0, true}, {"2.1.2 vendor text", 2, 1, true},
		{"2.1.2 vendor text", 1, 5, true}, {"2.1.2 vendor text", 1, 9, true},
		{"2.1.2 vendor text", 2, 2, false}, {"2.1.2 vendor text", 3, 0, false},
		{"1.10", 1, 9, true}, {"1.10", 2, 0, false}, {"1.5.0", 1, 5, true},
		{"1.5.0", 1, 6, false}, {"4.5", 2, 0, true}, {"0.9", 1, 0, false},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(std::string(t_case.p_s_version) + " vs " + std::to_string(t_case.n_major) +
			"." + std::to_string(t_case.n_minor));
		fakegl::SetVersion(t_case.p_s_version);
		EXPECT_EQ(CGLExtensionHandler::b_SupportedVersion(t_case.n_major, t_case.n_minor),
			t_case.b_supported);
	}
	EXPECT_TRUE(fakegl::Notices().empty());
}

TEST_F(ExtensionHandlerTest, WithoutContextVersionQueriesFailWithNoticeAndExtensionQuerySilently)
{
	fakegl::SetContextCurrent(false);
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedVersion(1, 1));
	EXPECT_EQ(CGLExtensionHandler::n_OpenGL_Version(), -1);
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedExtension("GL_EXT_texture3D"));
	EXPECT_EQ(fakegl::Notices(), std::vector<std::string>(2,
		"CGLExtensionHandler: OpenGL extension string is 0!"));
}

// ---- whole-word extension search -------------------------------------------------

TEST_F(ExtensionHandlerTest, ExtensionSearchMatchesWholeWordsOnly)
{
	struct TCase {
		const char *p_s_list;
		const char *p_s_name;
		bool b_found;
	};
	const TCase p_cases[] = {
		// an overlapping earlier occurrence is rejected, the later whole one found
		{"GL_EXT_texture3D GL_ARB_imaging GL_EXT_texture", "GL_EXT_texture", true},
		{"GL_EXT_texture3D", "GL_EXT_texture", false},
		{"GL_EXT_texture3D GL_EXT_texture3D_more", "GL_EXT_texture", false},
		// a tail of a listed name has an underscore in front
		{"GL_EXT_texture3D", "EXT_texture3D", false},
		{"GL_EXT_texture3D GL_ARB_imaging", "GL_ARB", false},
		// first and last entries, nothing in front or behind
		{"GL_ARB_imaging GL_EXT_texture3D GL_EXT_blend_minmax", "GL_ARB_imaging", true},
		{"GL_ARB_imaging GL_EXT_texture3D GL_EXT_blend_minmax", "GL_EXT_blend_minmax", true},
		{"GL_ARB_imaging GL_EXT_texture3D GL_EXT_blend_minmax ", "GL_EXT_blend_minmax", true},
		{"GL_ARB_imaging", "GL_ARB_imaging", true},
		// any ASCII white space separates
		{"GL_ARB_imaging\tGL_EXT_texture3D\nGL_EXT_blend_minmax", "GL_EXT_texture3D", true},
		{"GL_ARB_imaging\r\v\fGL_EXT_texture3D", "GL_EXT_texture3D", true},
		{"  GL_EXT_texture3D  ", "GL_EXT_texture3D", true},
		// case-sensitive
		{"GL_EXT_texture3D", "gl_ext_texture3d", false},
		{"GL_EXT_texture3D", "GL_EXT_TEXTURE3D", false},
		// a name longer than the list, an empty list, an empty name
		{"GL_EXT", "GL_EXT_texture3D", false},
		{"", "GL_EXT_texture3D", false},
		{"GL_EXT_texture3D", "", false},
		// a repeated prefix that only the last occurrence completes
		{"GL_AAB GL_AA", "GL_AA", true},
		{"GL_AAAA", "GL_AA", false},
		// a whole occurrence that starts inside a rejected one: only a name
		// with white space in it can overlap so, and only a search that goes
		// on from the rejected one's start, not its end, finds it
		{"XGL_A GL_A GL_A", "GL_A GL_A", true},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(std::string("\"") + t_case.p_s_name + "\" in \"" + t_case.p_s_list + "\"");
		fakegl::SetExtensions(t_case.p_s_list);
		EXPECT_EQ(CGLExtensionHandler::b_SupportedExtension(t_case.p_s_name), t_case.b_found);
	}
	EXPECT_TRUE(fakegl::Notices().empty());
}

TEST_F(ExtensionHandlerTest, NullExtensionStringIsNotSupportedWithoutNotice)
{
	fakegl::SetExtensions(nullptr);
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedExtension("GL_ARB_imaging"));
	EXPECT_TRUE(fakegl::Notices().empty());
}

TEST_F(ExtensionHandlerTest, EveryQueryReadsTheStringAgain)
{
	fakegl::SetExtensions("GL_ARB_imaging");
	EXPECT_TRUE(CGLExtensionHandler::b_SupportedExtension("GL_ARB_imaging"));
	fakegl::SetExtensions("GL_EXT_texture3D");
	EXPECT_FALSE(CGLExtensionHandler::b_SupportedExtension("GL_ARB_imaging"));
	fakegl::SetVersion("1.4");
	EXPECT_EQ(CGLExtensionHandler::n_OpenGL_Version(), 14);
	fakegl::SetVersion("3.0");
	EXPECT_EQ(CGLExtensionHandler::n_OpenGL_Version(), 30);
}

// ---- loaders ----------------------------------------------------------------------

typedef int (*TLoader)();

struct TGroup {
	const char *p_s_loader;
	TLoader p_loader;
	int n_size;
	std::vector<const char*> v_names; ///< the group's names, from the same lists as the loaders
	std::vector<TGLProc*> v_variables;
};

std::vector<TGroup> v_Groups()
{
	std::vector<TGroup> v_groups;
#define KGL_TEST_NAME(type, name) t_group.v_names.push_back(#name); \
	t_group.v_variables.push_back(reinterpret_cast<TGLProc*>(&glep::name));
#define KGL_TEST_GROUP(loader, group) { \
		TGroup t_group; \
		t_group.p_s_loader = #loader; \
		t_group.p_loader = &CGLExtensionHandler::loader; \
		group(KGL_TEST_NAME) \
		t_group.n_size = int(t_group.v_names.size()); \
		v_groups.push_back(t_group); \
	}
	KGL_LOADERS(KGL_TEST_GROUP)
#undef KGL_TEST_GROUP
#undef KGL_TEST_NAME
	return v_groups;
}

TEST_F(ExtensionHandlerTest, EntryPointListsGiveEachGroupItsSizeAnd409NamesIn347Variables)
{
	const std::vector<int> v_sizes = {38, 34, 45, 17, 93, 62, 19, 46, 0, 39, 11, 4, 1,
		4, 6, // the uniform setter groups of our own
		5, 2}; // the debug output groups
	std::vector<int> v_counted;
	for(const TGroup &t_group : v_Groups())
		v_counted.push_back(t_group.n_size);
	EXPECT_EQ(v_counted, v_sizes);

	// 409 names of the thirteen groups in 347 variables, each variable listed once
	std::set<TGLProc*> t_variables;
	int n_names = 0;
	const std::vector<TGroup> v_groups = v_Groups();
	for(size_t i = 0; i < 13; ++ i) {
		n_names += v_groups[i].n_size;
		t_variables.insert(v_groups[i].v_variables.begin(), v_groups[i].v_variables.end());
	}
	EXPECT_EQ(n_names, 409);
	EXPECT_EQ(t_variables.size(), 347u);
}

TEST_F(ExtensionHandlerTest, EachLoaderLooksUpExactlyTheNamesOfItsGroup)
{
	// against the names written out in the test, not the lists the loaders are made from
	for(const group_names::TGroupNames &r_group : group_names::v_Groups()) {
		SCOPED_TRACE(r_group.p_s_group);
		fakegl::ResolveNone();
		EXPECT_EQ(r_group.p_loader(), int(r_group.v_names.size())); // as many lookups as names
		for(const char *p_s_name : r_group.v_names) {
			fakegl::Reset();
			fakegl::SetMissing(p_s_name);
			EXPECT_EQ(r_group.p_loader(), 1) << p_s_name << " is not looked up by its group's loader";
		}
		fakegl::Reset();
	}
}

TEST_F(ExtensionHandlerTest, TheProbeCountsWhatItsLoaderWouldAndStoresNothing)
{
	// the names written out in the test; the variables loaded before and never touched
	fakegl::ResolveAll();
	for(const TGroup &t_group : v_Groups())
		t_group.p_loader();
	const std::vector<TGLProc> v_loaded = entry_points::v_Variables();
	for(const group_names::TGroupNames &r_group : group_names::v_Groups()) {
		SCOPED_TRACE(r_group.p_s_group);
		fakegl::ResolveNone();
		EXPECT_EQ(CGLExtensionHandler::n_MissingFuncPointers(r_group.p_loader), int(r_group.v_names.size()));
		for(const char *p_s_name : r_group.v_names) {
			fakegl::ResolveAll();
			fakegl::SetMissing(p_s_name);
			EXPECT_EQ(CGLExtensionHandler::n_MissingFuncPointers(r_group.p_loader), 1) << p_s_name;
			fakegl::SetMissing(p_s_name, false);
		}
	}
	EXPECT_TRUE(entry_points::v_Variables() == v_loaded) << "the probe stored a lookup";
	EXPECT_EQ(CGLExtensionHandler::n_MissingFuncPointers(&CGLExtensionHandler::n_OpenGL_Version), -1);
}

TEST_F(ExtensionHandlerTest, WithNothingResolvingEachLoaderCountsItsWholeGroupAndNullsIt)
{
	fakegl::ResolveAll();
	for(const TGroup &t_group : v_Groups())
		t_group.p_loader();
	fakegl::ResolveNone();
	for(const TGroup &t_group : v_Groups()) {
		SCOPED_TRACE(t_group.p_s_loader);
		fakegl::ClearLog();
		EXPECT_EQ(t_group.p_loader(), t_group.n_size);
		EXPECT_EQ(fakegl::n_LookupCount(), size_t(t_group.n_size)); // no early stop
		for(TGLProc *p_variable : t_group.v_variables)
			EXPECT_EQ(*p_variable, nullptr);
	}
}

TEST_F(ExtensionHandlerTest, WithoutContextEveryLoaderFailsButTheEmptyGroup)
{
	fakegl::SetContextCurrent(false);
	for(const TGroup &t_group : v_Groups())
		EXPECT_EQ(t_group.p_loader(), t_group.n_size) << t_group.p_s_loader;
	EXPECT_EQ(CGLExtensionHandler::n_GetARBFragmentShaderFuncPointers(), 0);
}

TEST_F(ExtensionHandlerTest, OneMissingNameCountsOneAndNullsOnlyItsVariable)
{
	for(const TGroup &t_group : v_Groups()) {
		if(t_group.v_names.empty())
			continue;
		// the first, a middle and the last name of each group
		for(size_t n_missing : {size_t(0), t_group.v_names.size() / 2, t_group.v_names.size() - 1}) {
			SCOPED_TRACE(std::string(t_group.p_s_loader) + " missing " + t_group.v_names[n_missing]);
			fakegl::Reset();
			EXPECT_EQ(t_group.p_loader(), 0);
			fakegl::SetMissing(t_group.v_names[n_missing]);
			EXPECT_EQ(t_group.p_loader(), 1);
			for(size_t i = 0; i < t_group.v_names.size(); ++ i) {
				if(i == n_missing)
					EXPECT_EQ(*t_group.v_variables[i], nullptr);
				else
					EXPECT_EQ(*t_group.v_variables[i], fakegl::p_Resolved(t_group.v_names[i]));
			}
			// a lookup that recovers is stored again on the next run
			fakegl::SetMissing(t_group.v_names[n_missing], false);
			EXPECT_EQ(t_group.p_loader(), 0);
			EXPECT_NE(*t_group.v_variables[n_missing], nullptr);
		}
	}
}

TEST_F(ExtensionHandlerTest, FragmentProgramLoaderRewritesExactlyTheSharedProgramVariables)
{
	EXPECT_EQ(CGLExtensionHandler::n_GetARBVertexProgramFuncPointers(), 0);
	fakegl::ResolveNone();
	fakegl::ClearLog();
	EXPECT_EQ(CGLExtensionHandler::n_GetARBFragmentProgramFuncPointers(), 19);
	EXPECT_EQ(fakegl::n_LookupCount(), 19u);

	std::set<TGLProc*> t_program;
#define KGL_TEST_COLLECT(type, name) t_program.insert(reinterpret_cast<TGLProc*>(&glep::name));
	KGL_GROUP_ARBFragmentProgram(KGL_TEST_COLLECT)
#undef KGL_TEST_COLLECT
	int n_nulled = 0, n_kept = 0;
	for(const TGroup &t_group : v_Groups()) {
		if(std::string(t_group.p_s_loader) != "n_GetARBVertexProgramFuncPointers")
			continue;
		for(TGLProc *p_variable : t_group.v_variables) {
			if(t_program.count(p_variable)) {
				EXPECT_EQ(*p_variable, nullptr);
				++ n_nulled;
			} else {
				EXPECT_NE(*p_variable, nullptr);
				++ n_kept;
			}
		}
	}
	EXPECT_EQ(n_nulled, 19);
	EXPECT_EQ(n_kept, 43);
}

} // namespace
