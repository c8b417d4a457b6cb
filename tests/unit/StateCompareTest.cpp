// The comparison of the shared record with OpenGL, on the fake OpenGL: what
// it may call, the unit it leaves selected, and the entry points it may not
// call because they are not loaded.
#include "gl/state/StateCompare.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/state/State.h"
#include "tests/support/fakegl/FakeGL.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const char *const p_s_all_extensions =
	"GL_ARB_imaging GL_EXT_blend_minmax GL_EXT_texture3D GL_ARB_texture_cube_map "
	"GL_EXT_separate_specular_color GL_ARB_fragment_program GL_ARB_vertex_program "
	"GL_ARB_fragment_shader GL_ARB_vertex_shader GL_ARB_shader_objects "
	"GL_ARB_shading_language_100 GL_ARB_vertex_buffer_object GL_ARB_pixel_buffer_object";

std::string s_FunctionName(const std::string &r_s_call)
{
	return r_s_call.substr(0, r_s_call.find('('));
}

bool b_Called(const char *p_s_function, GLenum n_first)
{
	return !fakegl::Calls((std::string(p_s_function) + "(" + fakegl::s_Enum(n_first)).c_str()).empty();
}

class StateCompareTest : public testing::Test {
protected:
	void SetUp() override
	{
		fakegl::Reset();
	}
};

TEST_F(StateCompareTest, OnlyAsksAndLeavesTheActiveUnitAsFound)
{
	const struct {
		const char *p_s_version, *p_s_extensions;
		GLenum n_active;        ///< the unit selected when the guard captures
		bool b_multitexture;
	} p_case_list[] = {
		{"2.1", p_s_all_extensions, GL_TEXTURE2, true},
		{"2.1", p_s_all_extensions, GL_TEXTURE0, true},
		{"1.1", "", GL_TEXTURE0, false}, // nothing beyond OpenGL 1.1 may be asked
	};
	// reads, and the unit selection that it puts back
	const std::set<std::string> t_allowed = {"glGetString", "glGetIntegerv", "glGetFloatv", "glGetDoublev",
		"glGetBooleanv", "glIsEnabled", "glGetLightfv", "glGetMaterialfv", "glGetTexGeniv", "glGetTexGenfv",
		"glGetProgramivARB", "glGetHandleARB", "glActiveTexture"};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(std::string(r_case.p_s_version) + ", " + fakegl::s_Enum(r_case.n_active));
		fakegl::Reset();
		fakegl::SetVersion(r_case.p_s_version);
		fakegl::SetExtensions(r_case.p_s_extensions);
		fakegl::SetInteger(GL_ACTIVE_TEXTURE, {GLint(r_case.n_active)});
		CGLState t_guard;
		ASSERT_NE(nullptr, CGLState::p_Shadow);
		fakegl::ClearLog();
		const TStateComparison t_result = t_CompareRecordWithOpenGL(*CGLState::p_Shadow);
		EXPECT_FALSE(t_result.b_Differs) << t_result.p_s_Name << ": " << t_result.p_s_Record << " / " <<
			t_result.p_s_OpenGL;
		for(const std::string &r_s_call : fakegl::Log())
			EXPECT_TRUE(t_allowed.count(s_FunctionName(r_s_call))) << r_s_call;
		const std::vector<std::string> v_select = fakegl::Calls("glActiveTexture(");
		if(r_case.b_multitexture) {
			ASSERT_FALSE(v_select.empty());
			EXPECT_EQ("glActiveTexture(" + fakegl::s_Enum(r_case.n_active) + ")", v_select.back());
		} else {
			EXPECT_TRUE(v_select.empty());
			EXPECT_FALSE(b_Called("glGetIntegerv", GL_ACTIVE_TEXTURE));
			EXPECT_FALSE(b_Called("glIsEnabled", GL_TEXTURE_3D));
			EXPECT_FALSE(b_Called("glIsEnabled", GL_TEXTURE_CUBE_MAP));
			EXPECT_FALSE(b_Called("glGetIntegerv", GL_BLEND_SRC_ALPHA));
			EXPECT_FALSE(b_Called("glGetIntegerv", GL_CURRENT_PROGRAM));
		}
	}
}

TEST_F(StateCompareTest, EntryPointsClearedSinceTheCaptureAreNotCalled)
{
	fakegl::SetVersion("2.1");
	fakegl::SetExtensions(p_s_all_extensions);
	CGLState t_guard;
	ASSERT_NE(nullptr, CGLState::p_Shadow);
	ASSERT_GT(CGLState::p_Shadow->n_TextureUnitNum, 1);
	// as a later loader leaves them when the lookups fail, the fresh capture's own included
	for(const char *p_s_name : {"glActiveTexture", "glGetProgramivARB", "glGetHandleARB"})
		fakegl::SetMissing(p_s_name);
	glep::glActiveTexture = nullptr;
	glep::glGetProgramivARB = nullptr;
	glep::glGetHandleARB = nullptr;
	fakegl::ClearLog();
	const TStateComparison t_result = t_CompareRecordWithOpenGL(*CGLState::p_Shadow); // no call through null
	EXPECT_TRUE(fakegl::Calls("glActiveTexture(").empty());
	EXPECT_TRUE(fakegl::Calls("glGetProgramivARB(").empty());
	// without the unit selection OpenGL offers one unit: the record believes in more
	EXPECT_TRUE(t_result.b_Differs);
	EXPECT_EQ(std::string("GL_MAX_TEXTURE_UNITS (within the tables)"), t_result.p_s_Name);
	EXPECT_EQ(std::to_string(CGLState::p_Shadow->n_TextureUnitNum), t_result.p_s_Record);
	EXPECT_EQ(std::string("1"), t_result.p_s_OpenGL);
}

} // namespace
