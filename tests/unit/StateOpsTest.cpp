// The cached state operations of the guard, on the fake OpenGL.
#include "gl/state/State.h"

#include "tests/support/fakegl/FakeBinding.h"
#include "tests/support/fakegl/FakeGL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The adjacent literals join into one space-separated list, so each line except the last must keep
// its trailing space or two extension names would run together.
const char *const p_s_all_extensions =
	"GL_ARB_imaging GL_EXT_blend_minmax GL_EXT_texture3D GL_ARB_texture_cube_map "
	"GL_ARB_fragment_program GL_ARB_vertex_program GL_ARB_fragment_shader "
	"GL_ARB_vertex_shader GL_ARB_shader_objects GL_ARB_shading_language_100";

/** The unit active when the guard captures; per-unit operations act on it. */
const int n_capture_unit = 2;

// Takes a pointer to a member function as readily as a lambda, since std::function calls either
// with the guard as its first argument. An empty one tests false, which is how the tables mark an
// operation that is absent.
typedef std::function<void(CGLState &)> TOperation;

// Builds the text that the fake is expected to log. The tests compare whole strings, so spelling
// and spacing have to match the fake's own log format exactly.
std::string s_Enable(GLenum n_cap)
{
	return "glEnable(" + fakegl::s_Enum(n_cap) + ")";
}

std::string s_Disable(GLenum n_cap)
{
	return "glDisable(" + fakegl::s_Enum(n_cap) + ")";
}

// The target is written by the fake's enum formatter but the texture name in decimal, so texture 7
// ends in ", 7)".
std::string s_BindTexture(GLenum n_target, GLuint n_texture)
{
	return "glBindTexture(" + fakegl::s_Enum(n_target) + ", " + std::to_string(n_texture) + ")";
}

// A count of 0 gives an empty list, so the same comparison also serves cases in which no call may
// reach OpenGL.
std::vector<std::string> v_Times(int n_count, const std::string &r_s_call)
{
	return std::vector<std::string>(size_t(n_count), r_s_call);
}

/** The calls of one round, twice: what two rounds of uncached operations log. */
std::vector<std::string> v_Twice(const std::vector<std::string> &r_v_once)
{
	std::vector<std::string> v_calls = r_v_once;
	// The source range comes from the parameter and not from v_calls, because a vector may not
	// insert a range of its own elements.
	v_calls.insert(v_calls.end(), r_v_once.begin(), r_v_once.end());
	return v_calls;
}

// Each test starts with a guard that SetUp captured on a fully featured context with unit 2
// active. A test that needs other conditions calls Capture again, which replaces both guard and
// record. Operations go through p_guard, and the results are read from the fake's log, the fake's
// state and the record.
class StateOpsTest : public testing::Test {
protected:
	// Owned by the fixture. It is null when no guard is alive, so that deleting it again is
	// harmless.
	CGLState *p_guard = nullptr;

	void SetUp() override
	{
		Capture("2.1 Fake", p_s_all_extensions);
	}

	// Also runs after a test that has already deleted its guard and nulled the pointer. A test
	// that takes p_Shadow away has to put it back before this point.
	void TearDown() override
	{
		delete p_guard;
		EXPECT_EQ(CGLState::p_Shadow, nullptr);
	}

	/**
	 * A fresh context of this version and extensions, unit 2 active, then
	 * scripted further, captured by the only guard; the log is empty after.
	 */
	void Capture(const char *p_s_version, const char *p_s_extensions,
		const std::function<void()> &f_script = {})
	{
		// The previous guard goes before the new one is made, and the check below confirms that
		// its record went too. The new guard therefore has to capture the freshly scripted context
		// instead of finding an older record.
		delete p_guard;
		// Cleared before the assertion, which may return early; otherwise TearDown would delete
		// the same guard a second time.
		p_guard = nullptr;
		// A failing ASSERT executes a plain return, so this function must stay void, and it leaves
		// only Capture: the calling test goes on.
		ASSERT_EQ(CGLState::p_Shadow, nullptr);
		fakegl::Reset();
		fakegl::SetVersion(p_s_version);
		fakegl::SetExtensions(p_s_extensions);
		// Selected before the script runs, so flags that the script sets per unit land on unit 2.
		// A script may still select another unit, and that choice is then the one captured.
		fakegl::SetActiveUnit(n_capture_unit);
		if(f_script)
			f_script();
		p_guard = new CGLState;
		ASSERT_NE(CGLState::p_Shadow, nullptr);
		// Drops whatever the capture itself logged, which lets the tests compare the entire log
		// with the calls they expect.
		fakegl::ClearLog();
	}

	// Needs a live guard, as the pointer is dereferenced unchecked. Fetch the reference again
	// after each Capture, because the record it referred to is gone by then.
	CGLStateShadow &r_Record()
	{
		return *CGLState::p_Shadow;
	}
};

// ---- enables and disables ----------------------------------------------------------

struct TEnableCase {
	const char *p_s_label;
	// Run twice in a row, then once more after the disable if there is one.
	TOperation f_enable;
	TOperation f_disable;   ///< empty when the guard offers no disable
	// Serves both to build the expected log line and to ask the fake for the resulting flag.
	GLenum n_cap;
	bool b_per_unit;        ///< the fake keeps the flag per texture unit
};

// Calling each operation twice and expecting one log entry separates the two possible failures: no
// entry means the change was lost, two mean the record was not consulted or not updated.
TEST_F(StateOpsTest, EachCachedEnableAndDisableReachesOpenGLOnceThenNotAgain)
{
	// Index 31 is the last entry of the light and clip plane tables, so these rows cover the upper
	// edge that is still cached. Several capabilities appear more than once because they can be
	// reached by a named method, by target or by the generic enable.
	const TEnableCase p_cases[] = {
		{"blend", &CGLState::EnableBlend, &CGLState::DisableBlend, GL_BLEND, false},
		{"depth test", &CGLState::EnableDepthTest, {}, GL_DEPTH_TEST, false},
		{"alpha test", &CGLState::EnableAlphaTest, {}, GL_ALPHA_TEST, false},
		{"cull face", &CGLState::EnableCullFace, {}, GL_CULL_FACE, false},
		{"fog", &CGLState::EnableFog, {}, GL_FOG, false},
		{"lighting", &CGLState::EnableLighting, {}, GL_LIGHTING, false},
		{"light 5", [](CGLState &r) { r.EnableLight(5); }, {}, GL_LIGHT0 + 5, false},
		{"light 31", [](CGLState &r) { r.EnableLight(31); }, {}, GL_LIGHT0 + 31, false},
		{"clip plane 0", [](CGLState &r) { r.EnableClipPlane(0); }, {}, GL_CLIP_PLANE0, false},
		{"clip plane 31", [](CGLState &r) { r.EnableClipPlane(31); }, {}, GL_CLIP_PLANE0 + 31, false},
		{"texture 1D", &CGLState::EnableTexture1D, &CGLState::DisableTexture1D, GL_TEXTURE_1D, true},
		{"texture 2D", &CGLState::EnableTexture2D, &CGLState::DisableTexture2D, GL_TEXTURE_2D, true},
		{"texture 3D", &CGLState::EnableTexture3D, &CGLState::DisableTexture3D, GL_TEXTURE_3D, true},
		{"cube map", &CGLState::EnableTextureCubeMap, &CGLState::DisableTextureCubeMap, GL_TEXTURE_CUBE_MAP, true},
		{"texture 2D by target", [](CGLState &r) { r.EnableTexture(GL_TEXTURE_2D); },
			[](CGLState &r) { r.DisableTexture(GL_TEXTURE_2D); }, GL_TEXTURE_2D, true},
		{"cube map by target", [](CGLState &r) { r.EnableTexture(GL_TEXTURE_CUBE_MAP); },
			[](CGLState &r) { r.DisableTexture(GL_TEXTURE_CUBE_MAP); }, GL_TEXTURE_CUBE_MAP, true},
		{"texgen S", &CGLState::EnableTexGenS, {}, GL_TEXTURE_GEN_S, true},
		{"texgen T", &CGLState::EnableTexGenT, {}, GL_TEXTURE_GEN_T, true},
		{"texgen R", &CGLState::EnableTexGenR, {}, GL_TEXTURE_GEN_R, true},
		{"texgen Q", &CGLState::EnableTexGenQ, {}, GL_TEXTURE_GEN_Q, true},
		{"offset fill", &CGLState::EnablePolygonOffsetFill, {}, GL_POLYGON_OFFSET_FILL, false},
		{"offset line", &CGLState::EnablePolygonOffsetLine, {}, GL_POLYGON_OFFSET_LINE, false},
		{"offset point", &CGLState::EnablePolygonOffsetPoint, {}, GL_POLYGON_OFFSET_POINT, false},
		{"vertex program", &CGLState::EnableVertexProgram, &CGLState::DisableVertexProgram, GL_VERTEX_PROGRAM_ARB, false},
		{"fragment program", &CGLState::EnableFragmentProgram, &CGLState::DisableFragmentProgram, GL_FRAGMENT_PROGRAM_ARB, false},
		// the generic enable routes to the cached ones
		{"Enable(GL_FOG)", [](CGLState &r) { r.Enable(GL_FOG); }, {}, GL_FOG, false},
		{"Enable(GL_BLEND)", [](CGLState &r) { r.Enable(GL_BLEND); }, &CGLState::DisableBlend, GL_BLEND, false},
		{"Enable(GL_TEXTURE_3D)", [](CGLState &r) { r.Enable(GL_TEXTURE_3D); }, &CGLState::DisableTexture3D, GL_TEXTURE_3D, true},
		{"Enable(GL_TEXTURE_GEN_R)", [](CGLState &r) { r.Enable(GL_TEXTURE_GEN_R); }, {}, GL_TEXTURE_GEN_R, true},
		{"Enable(GL_POLYGON_OFFSET_POINT)", [](CGLState &r) { r.Enable(GL_POLYGON_OFFSET_POINT); }, {}, GL_POLYGON_OFFSET_POINT, false},
		{"Enable(GL_LIGHT0 + 3)", [](CGLState &r) { r.Enable(GL_LIGHT0 + 3); }, {}, GL_LIGHT0 + 3, false},
		{"Enable(GL_CLIP_PLANE0 + 31)", [](CGLState &r) { r.Enable(GL_CLIP_PLANE0 + 31); }, {}, GL_CLIP_PLANE0 + 31, false},
	};
	for(const TEnableCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		// A new capture for each row turns the flag off again. Without it, the second row for
		// GL_BLEND would find blending already enabled and log nothing.
		Capture("2.1 Fake", p_s_all_extensions);
		t_case.f_enable(*p_guard);
		t_case.f_enable(*p_guard);
		EXPECT_EQ(fakegl::Log(), v_Times(1, s_Enable(t_case.n_cap)));
		if(t_case.b_per_unit) {
			// on the unit that was active at capture time, and no other
			fakegl::SetActiveUnit(0);
			// The fake is switched to unit 0 directly, behind the guard's back, so unit 2 must be
			// selected again before the flag is checked there and before the guard is used
			// further.
			EXPECT_FALSE(fakegl::b_Enabled(t_case.n_cap));
			fakegl::SetActiveUnit(n_capture_unit);
		}
		EXPECT_TRUE(fakegl::b_Enabled(t_case.n_cap));
		if(!t_case.f_disable)
			continue;
		fakegl::ClearLog();
		t_case.f_disable(*p_guard);
		t_case.f_disable(*p_guard);
		// The first disable finds the flag recorded as on and calls OpenGL; the second finds it
		// off. This also shows that the enables before it updated the record.
		EXPECT_EQ(fakegl::Log(), v_Times(1, s_Disable(t_case.n_cap)));
		EXPECT_FALSE(fakegl::b_Enabled(t_case.n_cap));
		// and enabled again after the disable
		fakegl::ClearLog();
		t_case.f_enable(*p_guard);
		EXPECT_EQ(fakegl::Log(), v_Times(1, s_Enable(t_case.n_cap)));
	}
}

// The record has to start from the real state and not from OpenGL's defaults: if it assumed
// everything off, each of these enables would issue a needless call.
TEST_F(StateOpsTest, EnablesOfStateEnabledAtCaptureIssueNothing)
{
	Capture("2.1 Fake", p_s_all_extensions, []() {
		for(GLenum n_cap : {GL_BLEND, GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0 + 1, GL_CLIP_PLANE0 + 2,
		   GL_TEXTURE_2D, GL_TEXTURE_GEN_Q, GL_POLYGON_OFFSET_FILL, GL_FRAGMENT_PROGRAM_ARB})
			fakegl::SetEnabled(n_cap, true);
	});
	CGLState &t_guard = *p_guard;
	t_guard.EnableBlend();
	t_guard.EnableDepthTest();
	t_guard.EnableLighting();
	t_guard.EnableLight(1);
	t_guard.EnableClipPlane(2);
	t_guard.EnableTexture2D();
	t_guard.EnableTexGenQ();
	t_guard.EnablePolygonOffsetFill();
	t_guard.EnableFragmentProgram();
	// These two were left off by the script, so disabling them is as redundant as enabling the
	// others.
	t_guard.DisableTexture1D();
	t_guard.DisableVertexProgram();
	EXPECT_TRUE(fakegl::Log().empty());
	// The counterpart to the silence above: this flag was captured as on, so turning it off is a
	// real change and must get through.
	t_guard.DisableFragmentProgram();
	EXPECT_EQ(fakegl::Log(), v_Times(1, s_Disable(GL_FRAGMENT_PROGRAM_ARB)));
}

// ---- the generic enable -------------------------------------------------------------

struct TRouteCase {
	GLenum n_cap;
	// 1 means the second request was answered from the record, 2 that the capability has no cached
	// route and both went to OpenGL.
	int n_calls_for_two;   ///< glEnable calls after two identical requests
};

// The rows on either side of the table's end matter most: GL_LIGHT0 + 31 is cached and gives one
// call, while GL_LIGHT0 + 32 has no entry and gives two.
TEST_F(StateOpsTest, EnableCachesTheCapabilitiesOfTheTablesAndPassesOthersThrough)
{
	const TRouteCase p_cases[] = {
		{GL_LIGHT0 + 3, 1},
		{GL_LIGHT0 + 31, 1},
		{GL_LIGHT0 + 32, 2},       // beyond the table: straight to OpenGL
		{GL_CLIP_PLANE0 + 31, 1},
		{GL_CLIP_PLANE0 + 32, 2},
		{GL_LINE_SMOOTH, 2},
		{GL_VERTEX_PROGRAM_ARB, 2}, // the generic enable does not route programs
		{GL_FRAGMENT_PROGRAM_ARB, 2},
		{GL_CULL_FACE, 1},
		{GL_ALPHA_TEST, 1},
		{GL_TEXTURE_1D, 1},
		{GL_TEXTURE_GEN_S, 1},
		{GL_POLYGON_OFFSET_LINE, 1},
		{GL_STENCIL_TEST, 2},
	};
	for(const TRouteCase &t_case : p_cases) {
		SCOPED_TRACE(fakegl::s_Enum(t_case.n_cap));
		Capture("2.1 Fake", p_s_all_extensions);
		p_guard->Enable(t_case.n_cap);
		p_guard->Enable(t_case.n_cap);
		EXPECT_EQ(fakegl::Log(), v_Times(t_case.n_calls_for_two, s_Enable(t_case.n_cap)));
	}
	// the light and plane routed are the ones named, recorded in their own entries
	Capture("2.1 Fake", p_s_all_extensions);
	p_guard->Enable(GL_LIGHT0 + 3);
	p_guard->Enable(GL_CLIP_PLANE0 + 31);
	EXPECT_TRUE(r_Record().b_Light[3]);
	// The neighbouring entry must stay off, which would expose an index that is off by one.
	EXPECT_FALSE(r_Record().b_Light[2]);
	EXPECT_TRUE(r_Record().b_ClipPlane[31]);
	fakegl::ClearLog();
	// The named methods use the same entries that the generic enable has just set, so both
	// requests are now redundant.
	p_guard->EnableLight(3);
	p_guard->EnableClipPlane(31);
	EXPECT_TRUE(fakegl::Log().empty());
}

struct TRouteEntryCase {
	GLenum n_cap;
	// Returns a reference because the test both reads the entry and writes it in a copy of the
	// record.
	std::function<bool &(CGLStateShadow &)> f_entry; ///< the one record entry the route sets
};

// The expected record is built by copying the captured one and switching on a single entry. After
// the enable, the real record must equal that copy byte for byte.
TEST_F(StateOpsTest, EnableSetsTheRecordEntryOfExactlyTheCapabilityNamed)
{
	// a route to the wrong cached enable would set another entry (and call
	// OpenGL with another capability); the whole record is compared
	typedef CGLStateShadow S;
	constexpr int u = n_capture_unit; // a constant: the lambdas use it without a capture
	// The explicit bool & return type is needed: without it a lambda would return a copy of the
	// flag, and the write to the expected record could not go through it. Texture generation is
	// indexed S, T, R, Q as 0 to 3.
	const TRouteEntryCase p_cases[] = {
		{GL_CULL_FACE, [](S &r) -> bool & { return r.b_CullFace; }},
		{GL_LIGHTING, [](S &r) -> bool & { return r.b_Lighting; }},
		{GL_FOG, [](S &r) -> bool & { return r.b_Fog; }},
		{GL_DEPTH_TEST, [](S &r) -> bool & { return r.b_DepthTest; }},
		{GL_ALPHA_TEST, [](S &r) -> bool & { return r.b_AlphaTest; }},
		{GL_BLEND, [](S &r) -> bool & { return r.b_Blend; }},
		{GL_TEXTURE_GEN_S, [](S &r) -> bool & { return r.b_TexGen[u][0]; }},
		{GL_TEXTURE_GEN_T, [](S &r) -> bool & { return r.b_TexGen[u][1]; }},
		{GL_TEXTURE_GEN_R, [](S &r) -> bool & { return r.b_TexGen[u][2]; }},
		{GL_TEXTURE_GEN_Q, [](S &r) -> bool & { return r.b_TexGen[u][3]; }},
		{GL_TEXTURE_1D, [](S &r) -> bool & { return r.b_Texture1D[u]; }},
		{GL_TEXTURE_2D, [](S &r) -> bool & { return r.b_Texture2D[u]; }},
		{GL_TEXTURE_3D, [](S &r) -> bool & { return r.b_Texture3D[u]; }},
		{GL_TEXTURE_CUBE_MAP, [](S &r) -> bool & { return r.b_TextureCubeMap[u]; }},
		{GL_POLYGON_OFFSET_FILL, [](S &r) -> bool & { return r.b_PolygonOffsetFill; }},
		{GL_POLYGON_OFFSET_LINE, [](S &r) -> bool & { return r.b_PolygonOffsetLine; }},
		{GL_POLYGON_OFFSET_POINT, [](S &r) -> bool & { return r.b_PolygonOffsetPoint; }},
		{GL_CLIP_PLANE0, [](S &r) -> bool & { return r.b_ClipPlane[0]; }},
		{GL_CLIP_PLANE0 + 17, [](S &r) -> bool & { return r.b_ClipPlane[17]; }},
		{GL_CLIP_PLANE0 + 31, [](S &r) -> bool & { return r.b_ClipPlane[31]; }},
		{GL_LIGHT0, [](S &r) -> bool & { return r.b_Light[0]; }},
		{GL_LIGHT0 + 3, [](S &r) -> bool & { return r.b_Light[3]; }},
		{GL_LIGHT0 + 31, [](S &r) -> bool & { return r.b_Light[31]; }},
	};
	for(const TRouteEntryCase &t_case : p_cases) {
		SCOPED_TRACE(fakegl::s_Enum(t_case.n_cap));
		Capture("2.1 Fake", p_s_all_extensions);
		S t_expected;
		std::memcpy(&t_expected, &r_Record(), sizeof(S)); // padding included: the record is value-initialised
		// The entry has to start off. If it were already on, setting it would change nothing and
		// the comparison could not tell whether the route reached it.
		ASSERT_FALSE(t_case.f_entry(t_expected));
		t_case.f_entry(t_expected) = true;
		p_guard->Enable(t_case.n_cap);
		EXPECT_EQ(fakegl::Log(), v_Times(1, s_Enable(t_case.n_cap)));
		// For GL_LIGHT0 + 3 the copy differs from the capture in b_Light[3] alone, so a route that
		// set b_Light[2], or set a second flag as well, fails here even if the log looks right.
		EXPECT_EQ(0, std::memcmp(&t_expected, &r_Record(), sizeof(S))) << "other entries changed too";
	}
}

// The rectangle target has no entry in the record, so nothing can be recognised as redundant.
TEST_F(StateOpsTest, TextureTargetsBeyondTheFourPassStraightThrough)
{
	const GLenum n_rect = GL_TEXTURE_RECTANGLE_ARB;
	// The second round repeats the first exactly. The repeated bind of texture 4 is the telling
	// one, as a cached target would drop it; here all six calls are expected.
	for(int i = 0; i < 2; ++ i) {
		p_guard->EnableTexture(n_rect);
		p_guard->BindTexture(n_rect, 4);
		p_guard->DisableTexture(n_rect);
	}
	EXPECT_EQ(fakegl::Log(), v_Twice({s_Enable(n_rect), s_BindTexture(n_rect, 4), s_Disable(n_rect)}));
}

// ---- preconditions ------------------------------------------------------------------

struct TUnsupportedCase {
	const char *p_s_label;
	const char *p_s_version;
	const char *p_s_extensions;
};

// An operation whose feature is unsupported must neither call OpenGL, where the entry point may be
// null, nor write the record, which would then claim a state that OpenGL never received.
TEST_F(StateOpsTest, OperationsOfMissingFeaturesIssueNothing)
{
	const TUnsupportedCase p_cases[] = {
		{"1.0 without extensions", "1.0", ""},
		// the extensions are listed but their entry points are not all there
		{"2.0, groups incomplete", "2.0", p_s_all_extensions},
	};
	for(const TUnsupportedCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		// In the 2.0 case these gaps decide the outcome: support for a feature requires its whole
		// group of functions, so a missing query or delete function turns off binding as well,
		// although the extension is listed.
		Capture(t_case.p_s_version, t_case.p_s_extensions, []() {
			for(const char *p_s_name : {"glIsProgramARB", "glGetProgramStringARB", "glDeleteObjectARB", "glDeleteProgram"})
				fakegl::SetMissing(p_s_name);
			// Vertex programs are on in the fake, so the disable below would be a real change if
			// the guard took the feature for supported. With the flag off, silence could also come
			// from the cache.
			fakegl::SetEnabled(GL_VERTEX_PROGRAM_ARB, true);
		});
		CGLState &t_guard = *p_guard;
		const CGLStateShadow &r = r_Record();
		EXPECT_FALSE(r.b_VertexProgramSupported);
		EXPECT_FALSE(r.b_FragmentProgramSupported);
		EXPECT_FALSE(r.b_ShaderObjectsSupported);
		EXPECT_FALSE(r.b_GLSLSupported);
		t_guard.EnableVertexProgram();
		t_guard.DisableVertexProgram();
		t_guard.EnableFragmentProgram();
		t_guard.DisableFragmentProgram();
		t_guard.BindVertexProgram(3);
		t_guard.BindFragmentProgram(3);
		t_guard.BindProgramObject(3);
		t_guard.BindProgram(3);
		// Polygon offset is core since OpenGL 1.1, so only the 1.0 context lacks it. In the 2.0
		// case these calls would rightly reach OpenGL and spoil the empty log.
		if(!r.b_PolygonOffsetSupported) {
			t_guard.EnablePolygonOffsetFill();
			t_guard.EnablePolygonOffsetLine();
			t_guard.EnablePolygonOffsetPoint();
			t_guard.Enable(GL_POLYGON_OFFSET_FILL);
		}
		EXPECT_TRUE(fakegl::Log().empty());
		// Program 3 was requested through both GLSL methods, yet the record still says 0.
		EXPECT_EQ(r.n_Program, 0u);
		EXPECT_EQ(r.n_VertexProgram, 0u);
		EXPECT_FALSE(r.b_PolygonOffsetFill);
	}
}

struct TInterfaceCase {
	const char *p_s_label;
	const char *p_s_version;
	// Null leaves each entry point of that version and those extensions in place.
	const char *p_s_missing;           ///< an entry point that does not resolve, or null
	const char *p_s_working_call;      ///< the one call that reaches OpenGL
};

// Core glUseProgram belongs to OpenGL 2.0, so version 1.5 leaves only the ARB shader objects.
// Removing glDeleteObjectARB from a 2.0 context gives the reverse, with only the core interface
// working.
TEST_F(StateOpsTest, EachGLSLInterfaceDependsOnItsOwnSupport)
{
	const TInterfaceCase p_cases[] = {
		{"shader objects only", "1.5", nullptr, "glUseProgramObjectARB(3)"},
		{"core only", "2.0", "glDeleteObjectARB", "glUseProgram(3)"},
	};
	for(const TInterfaceCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		const char *p_s_missing = t_case.p_s_missing;
		Capture(t_case.p_s_version, p_s_all_extensions, [p_s_missing]() {
			if(p_s_missing)
				fakegl::SetMissing(p_s_missing);
		});
		// In the 1.5 case this call is unsupported and must leave the recorded program at 0. If it
		// stored 3, the next call would look redundant and the log would stay empty.
		p_guard->BindProgram(3);
		p_guard->BindProgramObject(3);
		EXPECT_EQ(fakegl::Log(), v_Times(1, t_case.p_s_working_call));
	}
}

// ---- bindings -------------------------------------------------------------------------

struct TBindCase {
	const char *p_s_label;
	std::function<void(CGLState &, GLuint)> f_bind;
	// Given the name that was bound, since each row is tried with several.
	std::function<std::string(GLuint)> f_call;   ///< the call that reaches OpenGL
	// Asks the fake and not the record, so a record that is updated without the matching OpenGL
	// call is noticed.
	std::function<GLuint()> f_bound;             ///< what the fake has bound now
};

// The target is captured by value because the returned function outlives this call.
std::function<std::string(GLuint)> f_TextureCall(GLenum n_target)
{
	return [n_target](GLuint n_name) { return s_BindTexture(n_target, n_name); };
}

// Looks at unit 2 whatever unit is active, so it suits only captures that leave n_capture_unit
// selected.
std::function<GLuint()> f_TextureBound(GLenum n_target)
{
	return [n_target]() { return fakegl::n_BoundTexture(n_target, n_capture_unit); };
}

std::function<std::string(GLuint)> f_ProgramARBCall(GLenum n_target)
{
	return [n_target](GLuint n_name) {
		return "glBindProgramARB(" + fakegl::s_Enum(n_target) + ", " + std::to_string(n_name) + ")";
	};
}

// Binding 0 is treated like any other name: it is silent while 0 is bound and reaches OpenGL when
// it releases something.
TEST_F(StateOpsTest, EachCachedBindingReachesOpenGLOnlyWhenTheNameChanges)
{
	const TBindCase p_cases[] = {
		{"1D", &CGLState::BindTexture1D, f_TextureCall(GL_TEXTURE_1D), f_TextureBound(GL_TEXTURE_1D)},
		{"2D", &CGLState::BindTexture2D, f_TextureCall(GL_TEXTURE_2D), f_TextureBound(GL_TEXTURE_2D)},
		{"3D", &CGLState::BindTexture3D, f_TextureCall(GL_TEXTURE_3D), f_TextureBound(GL_TEXTURE_3D)},
		{"cube map", &CGLState::BindTextureCubeMap, f_TextureCall(GL_TEXTURE_CUBE_MAP), f_TextureBound(GL_TEXTURE_CUBE_MAP)},
		{"2D by target", [](CGLState &r, GLuint n) { r.BindTexture(GL_TEXTURE_2D, n); },
			f_TextureCall(GL_TEXTURE_2D), f_TextureBound(GL_TEXTURE_2D)},
		{"3D by target", [](CGLState &r, GLuint n) { r.BindTexture(GL_TEXTURE_3D, n); },
			f_TextureCall(GL_TEXTURE_3D), f_TextureBound(GL_TEXTURE_3D)},
		{"vertex program", &CGLState::BindVertexProgram, f_ProgramARBCall(GL_VERTEX_PROGRAM_ARB),
			[]() { return fakegl::n_BoundProgramARB(GL_VERTEX_PROGRAM_ARB); }},
		{"fragment program", &CGLState::BindFragmentProgram, f_ProgramARBCall(GL_FRAGMENT_PROGRAM_ARB),
			[]() { return fakegl::n_BoundProgramARB(GL_FRAGMENT_PROGRAM_ARB); }},
		{"program object", &CGLState::BindProgramObject,
			[](GLuint n) { return "glUseProgramObjectARB(" + std::to_string(n) + ")"; },
			[]() { return GLuint(fakegl::n_Integer(GL_CURRENT_PROGRAM)); }},
		{"program", &CGLState::BindProgram,
			[](GLuint n) { return "glUseProgram(" + std::to_string(n) + ")"; },
			[]() { return GLuint(fakegl::n_Integer(GL_CURRENT_PROGRAM)); }},
	};
	for(const TBindCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		Capture("2.1 Fake", p_s_all_extensions);
		// The names run 0, 7, 7, 8, 0, 0 from a start of 0. Only the changes to 7, to 8 and back
		// to 0 may be logged, three calls for six requests.
		t_case.f_bind(*p_guard, 0); // bound at capture
		t_case.f_bind(*p_guard, 7);
		t_case.f_bind(*p_guard, 7);
		EXPECT_EQ(t_case.f_bound(), 7u);
		t_case.f_bind(*p_guard, 8);
		t_case.f_bind(*p_guard, 0);
		t_case.f_bind(*p_guard, 0);
		EXPECT_EQ(fakegl::Log(), std::vector<std::string>({t_case.f_call(7), t_case.f_call(8), t_case.f_call(0)}));
		EXPECT_EQ(t_case.f_bound(), 0u);
	}
}

// The script selects unit 0 in place of the fixture's unit 2, so the guard must look up the
// entries of whichever unit it captured.
TEST_F(StateOpsTest, BindingsStartFromWhatWasBoundAtCapture)
{
	Capture("2.1 Fake", p_s_all_extensions, []() {
		fakegl::SetActiveUnit(0);
		fakegl::SetBoundTexture(GL_TEXTURE_2D, 0, 5);
		fakegl::SetEnabled(GL_TEXTURE_2D, true);
		fakegl::SetBoundProgramARB(GL_FRAGMENT_PROGRAM_ARB, 6);
		fakegl::SetInteger(GL_CURRENT_PROGRAM, {9});
	});
	CGLState &t_guard = *p_guard;
	EXPECT_EQ(r_Record().n_Texture2D[0], 5u);
	EXPECT_TRUE(r_Record().b_Texture2D[0]);
	t_guard.BindTexture(GL_TEXTURE_2D, 5);
	t_guard.EnableTexture2D();
	t_guard.BindFragmentProgram(6);
	// The program in use is captured once, as 9, and either interface has to recognise it.
	t_guard.BindProgram(9);
	t_guard.BindProgramObject(9);
	EXPECT_TRUE(fakegl::Log().empty());
	// A different name on the same target still gets through, so the silence before it came from
	// matching names.
	t_guard.BindTexture(GL_TEXTURE_2D, 6);
	EXPECT_EQ(fakegl::Log(), v_Times(1, s_BindTexture(GL_TEXTURE_2D, 6)));
}

// OpenGL has one current program whichever interface sets it, so the record keeps one name for
// both. With two names, the second bind of 4 would be sent again.
TEST_F(StateOpsTest, BothGLSLInterfacesShareTheProgramInUse)
{
	p_guard->BindProgram(4);
	p_guard->BindProgramObject(4);
	EXPECT_EQ(fakegl::Log(), v_Times(1, "glUseProgram(4)"));
	fakegl::ClearLog();
	// The order is now reversed: the ARB method releases the program and the core method finds
	// nothing left to do, so the sharing works in both directions.
	p_guard->BindProgramObject(0);
	p_guard->BindProgram(0);
	EXPECT_EQ(fakegl::Log(), v_Times(1, "glUseProgramObjectARB(0)"));
	EXPECT_EQ(fakegl::n_Integer(GL_CURRENT_PROGRAM), 0);
}

// ---- values --------------------------------------------------------------------------

struct TValueCase {
	const char *p_s_label;
	TOperation f_set;
	// Null where the request equals the captured value and no call is expected.
	const char *p_s_call;      ///< the call that reaches OpenGL
	int n_calls_for_two;       ///< calls after two identical requests
};

// Each value is requested twice after a fresh capture: 0 calls mean it matched the capture, 1 that
// it was new and then remembered, and 2 that it can never match.
TEST_F(StateOpsTest, ValuesReachOpenGLOnlyWhenTheyDiffer)
{
	// at capture: line width 1, colour (1, 1, 1, 1), clear colour (0, 0, 0, 0), depth writes on
	const float f_nan = std::nanf("");
	// NaN compares unequal even to itself, so a request with NaN is passed on each time, even when
	// the record already holds NaN. Other rows change a single component, such as only the alpha
	// or only the source factor, because a comparison that skipped one would drop the call.
	const TValueCase p_cases[] = {
		{"line width as captured", [](CGLState &r) { r.LineWidth(1); }, nullptr, 0},
		{"line width 2", [](CGLState &r) { r.LineWidth(2.5f); }, "glLineWidth(2.5)", 1},
		{"line width NaN", [f_nan](CGLState &r) { r.LineWidth(f_nan); }, "glLineWidth(nan)", 2},
		{"colour as captured", [](CGLState &r) { r.Color3f(1, 1, 1); }, nullptr, 0},
		{"colour red", [](CGLState &r) { r.Color3f(1, 0, 0); }, "glColor3f(1, 0, 0)", 1},
		{"colour with NaN", [f_nan](CGLState &r) { r.Color3f(0, f_nan, 0); }, "glColor3f(0, nan, 0)", 2},
		{"clear colour as captured", [](CGLState &r) { r.ClearColor4f(0, 0, 0, 0); }, nullptr, 0},
		{"clear colour alpha", [](CGLState &r) { r.ClearColor4f(0, 0, 0, 1); }, "glClearColor(0, 0, 0, 1)", 1},
		{"clear colour blue", [](CGLState &r) { r.ClearColor4f(0, 0, 0.5f, 0); }, "glClearColor(0, 0, 0.5, 0)", 1},
		{"depth mask as captured", [](CGLState &r) { r.DepthMask(true); }, nullptr, 0},
		{"depth mask off", [](CGLState &r) { r.DepthMask(false); }, "glDepthMask(0)", 1},
		{"blend function as captured", [](CGLState &r) { r.BlendFunc(GL_ONE, GL_ZERO); }, nullptr, 0},
		{"blend function new source", [](CGLState &r) { r.BlendFunc(GL_SRC_ALPHA, GL_ZERO); },
			"glBlendFunc(0x0302, 0x0000)", 1},
		{"blend function new destination", [](CGLState &r) { r.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); },
			"glBlendFunc(0x0001, 0x0303)", 1},
	};
	for(const TValueCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_label);
		Capture("2.1 Fake", p_s_all_extensions);
		t_case.f_set(*p_guard);
		t_case.f_set(*p_guard);
		// A std::string may not be built from a null pointer, so null is replaced first. The count
		// is 0 in those rows and the replacement never appears in the list.
		EXPECT_EQ(fakegl::Log(), v_Times(t_case.n_calls_for_two, t_case.p_s_call? t_case.p_s_call : ""));
	}
}

// glColor3f sets alpha to 1 as well as the three colours. Comparing only red, green and blue would
// treat this request as redundant and leave alpha at 0.5.
TEST_F(StateOpsTest, Color3fAfterACapturedAlphaOfOneHalfSetsTheColourAndAlphaOne)
{
	Capture("2.1 Fake", "", []() { fakegl::SetFloat(GL_CURRENT_COLOR, {1, 0, 0, 0.5f}); });
	CGLState &t_guard = *p_guard;
	t_guard.Color3f(1, 0, 0);
	EXPECT_EQ(fakegl::Log(), v_Times(1, "glColor3f(1, 0, 0)"));
	// The record must follow the implied alpha too, or the repeated request below would again seem
	// to differ.
	EXPECT_EQ(CGLState::p_Shadow->f_Color[3], 1.0f);
	EXPECT_EQ(fakegl::GetFloats(GL_CURRENT_COLOR), std::vector<GLfloat>({1, 0, 0, 1}));
	fakegl::ClearLog();
	t_guard.Color3f(1, 0, 0);
	EXPECT_TRUE(fakegl::Log().empty());
}

// glBlendFunc sets the RGB and alpha factors together, so it is redundant only if all four are
// known to match. Here GLenum(-1) stands for an unknown value, which equals no real factor.
TEST_F(StateOpsTest, BlendFuncWithoutCapturedAlphaFactorsAlwaysCallsFirstAndForgetsTheEquations)
{
	Capture("1.3", ""); // no alpha factors, but a captured blend equation
	EXPECT_EQ(r_Record().n_BlendSrcAlpha, GLenum(-1));
	EXPECT_NE(r_Record().n_BlendEquation, GLenum(-1));
	// even the captured RGB factors reach OpenGL once
	p_guard->BlendFunc(GL_ONE, GL_ZERO);
	p_guard->BlendFunc(GL_ONE, GL_ZERO);
	// By now all four factors are known, so this pair is sent because it differs and its
	// repetition is dropped.
	p_guard->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	p_guard->BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
	EXPECT_EQ(fakegl::Log(), std::vector<std::string>({"glBlendFunc(0x0001, 0x0000)", "glBlendFunc(0x0302, 0x0303)"}));
	// One call supplied both alpha factors, which turns them from unknown into known.
	EXPECT_EQ(r_Record().n_BlendSrcAlpha, GLenum(GL_SRC_ALPHA));
	EXPECT_EQ(r_Record().n_BlendDstAlpha, GLenum(GL_ONE_MINUS_SRC_ALPHA));
	EXPECT_EQ(r_Record().n_BlendEquation, GLenum(-1));
	EXPECT_EQ(r_Record().n_BlendEquationAlpha, GLenum(-1));

	// a redundant call forgets the equations too
	Capture("2.1", "");
	// This context does capture the alpha factors, so the request below matches completely and no
	// call is made. The equations are still set to unknown, which shows that this does not depend
	// on the call.
	EXPECT_EQ(r_Record().n_BlendEquation, GLenum(GL_FUNC_ADD));
	p_guard->BlendFunc(GL_ONE, GL_ZERO);
	EXPECT_TRUE(fakegl::Log().empty());
	EXPECT_EQ(r_Record().n_BlendEquation, GLenum(-1));
	EXPECT_EQ(r_Record().n_BlendEquationAlpha, GLenum(-1));
}

// ---- notifications ----------------------------------------------------------------

TEST_F(StateOpsTest, ADeletedTextureIsForgottenOnEveryUnitSoItsNameIsBoundAgain)
{
	// Name 5 is bound to two targets on four units and name 6 to a third target, so the
	// notification has to search all of these entries yet clear only those that match.
	Capture("2.1 Fake", "", []() {
		for(int i = 0; i < 4; ++ i) {
			fakegl::SetBoundTexture(GL_TEXTURE_2D, i, 5);
			fakegl::SetBoundTexture(GL_TEXTURE_CUBE_MAP, i, 5);
			fakegl::SetBoundTexture(GL_TEXTURE_1D, i, 6);
		}
		fakegl::SetActiveUnit(1);
	});
	CGLState &t_guard = *p_guard;
	// The notification corrects the record alone and issues no call. OpenGL itself rebinds 0
	// wherever a deleted texture was bound in the current context.
	CGLState::NotifyDeleteTexture(5);
	EXPECT_TRUE(fakegl::Log().empty());
	const CGLStateShadow &r = *CGLState::p_Shadow;
	for(int i = 0; i < 4; ++ i) {
		EXPECT_EQ(r.n_Texture2D[i], 0u);
		EXPECT_EQ(r.n_TextureCubeMap[i], 0u);
		EXPECT_EQ(r.n_Texture1D[i], 6u);
	}
	// OpenGL handed the name out again
	t_guard.BindTexture2D(5);
	// Texture 6 is still recorded on the active unit 1, so this bind stays silent and only the
	// reused name 5 is logged.
	t_guard.BindTexture1D(6);
	EXPECT_EQ(fakegl::Log(), v_Times(1, s_BindTexture(GL_TEXTURE_2D, 5)));
}

// Vertex and fragment programs are recorded separately, so the same name 3 can be bound on both
// targets and forgotten on one.
TEST_F(StateOpsTest, ADeletedAssemblyProgramIsForgottenOnItsTargetOnly)
{
	p_guard->BindVertexProgram(3);
	p_guard->BindFragmentProgram(3);
	CGLState::NotifyDeleteVertexProgram(3);
	EXPECT_EQ(r_Record().n_VertexProgram, 0u);
	EXPECT_EQ(r_Record().n_FragmentProgram, 3u);
	// Name 4 is not bound, so deleting it must leave the recorded 3 alone.
	CGLState::NotifyDeleteFragmentProgram(4);
	EXPECT_EQ(r_Record().n_FragmentProgram, 3u);
	CGLState::NotifyDeleteFragmentProgram(3);
	EXPECT_EQ(r_Record().n_FragmentProgram, 0u);
	fakegl::ClearLog();
	// Both entries are 0 again, so binding 3 counts as a change on each target. A stale entry
	// would have suppressed one of the two calls.
	p_guard->BindVertexProgram(3);
	p_guard->BindFragmentProgram(3);
	EXPECT_EQ(fakegl::Log(), std::vector<std::string>({"glBindProgramARB(0x8620, 3)", "glBindProgramARB(0x8804, 3)"}));
}

TEST_F(StateOpsTest, ADeletedGLSLProgramInUseStaysInUseUntilAnotherIsBound)
{
	// OpenGL keeps a deleted program current (only flagged for deletion), so
	// releasing it afterwards must still reach OpenGL
	p_guard->BindProgram(4);
	CGLState::NotifyDeleteProgramObject(4);
	EXPECT_EQ(r_Record().n_Program, 4u);
	fakegl::ClearLog();
	// If the notification had set the record to 0, as it does for textures, this request would
	// look redundant and the deleted program would remain in use.
	p_guard->BindProgram(0);
	EXPECT_EQ(fakegl::Log(), v_Times(1, "glUseProgram(0)"));
}

// The notifications are static and can arrive when no guard exists. They must then accept a null
// p_Shadow and must not create a record.
TEST_F(StateOpsTest, NotificationsAfterTheLastGuardDoNothing)
{
	delete p_guard;
	// Keeps TearDown from deleting the guard twice.
	p_guard = nullptr;
	ASSERT_EQ(CGLState::p_Shadow, nullptr);
	fakegl::ClearLog();
	CGLState::NotifyDeleteTexture(1);
	CGLState::NotifyDeleteProgramObject(1);
	CGLState::NotifyDeleteVertexProgram(1);
	CGLState::NotifyDeleteFragmentProgram(1);
	EXPECT_EQ(CGLState::p_Shadow, nullptr);
	EXPECT_TRUE(fakegl::Log().empty());
}

// ---- without a record for the state asked for -------------------------------------

TEST_F(StateOpsTest, WithoutARecordPlainCallsPassThroughAndFeatureCallsDoNothing)
{
	// Kept so that it can be put back: the guard and TearDown still need the record at the end.
	CGLStateShadow *p_record = CGLState::p_Shadow; // as if its allocation had failed
	CGLState::p_Shadow = nullptr;
	// The values asked for in each round equal the defaults, so with a record several of these
	// calls would be dropped. Without one, seven of the twelve operations go through in both
	// rounds. The other five depend on support flags that are kept in the record, so they do
	// nothing.
	for(int i = 0; i < 2; ++ i) {
		p_guard->EnableBlend();
		p_guard->EnableLight(2);
		p_guard->EnableTexture2D();
		p_guard->BindTexture2D(3);
		p_guard->Color3f(1, 1, 1);
		p_guard->LineWidth(1);
		p_guard->BlendFunc(GL_ONE, GL_ZERO);
		p_guard->EnableVertexProgram();
		p_guard->BindFragmentProgram(3);
		p_guard->BindProgram(3);
		p_guard->BindProgramObject(3);
		p_guard->EnablePolygonOffsetFill();
	}
	// Restored before the check, so the record is back in place whatever the comparison finds.
	CGLState::p_Shadow = p_record;
	EXPECT_EQ(fakegl::Log(), v_Twice({s_Enable(GL_BLEND), s_Enable(GL_LIGHT0 + 2), s_Enable(GL_TEXTURE_2D),
		s_BindTexture(GL_TEXTURE_2D, 3), "glColor3f(1, 1, 1)", "glLineWidth(1)", "glBlendFunc(0x0001, 0x0000)"}));
}

// The active unit may exceed the number of fixed-function units, as shader-only units do. Such a
// unit has no valid entries, so its operations must bypass the record for both reading and
// writing.
TEST_F(StateOpsTest, AnActiveUnitOutsideTheCapturedUnitsIsNotCached)
{
	Capture("2.1 Fake", "", []() {
		fakegl::SetInteger(GL_MAX_TEXTURE_UNITS, {4});
		fakegl::SetActiveUnit(6); // a unit beyond the fixed-function ones
	});
	CGLState &t_guard = *p_guard;
	EXPECT_EQ(CGLState::p_Shadow->n_ActiveTextureUnit, 6);
	// These planted values match the requests below. If the guard looked at them, the enable and
	// the bind would seem redundant and vanish from the log.
	CGLState::p_Shadow->b_Texture2D[6] = true; // must not be consulted
	CGLState::p_Shadow->n_Texture2D[6] = 3;
	for(int i = 0; i < 2; ++ i) {
		t_guard.EnableTexture2D();
		t_guard.BindTexture2D(3);
		t_guard.EnableTexGenS();
	}
	EXPECT_EQ(fakegl::Log(), v_Twice({s_Enable(GL_TEXTURE_2D), s_BindTexture(GL_TEXTURE_2D, 3),
		s_Enable(GL_TEXTURE_GEN_S)}));
	EXPECT_TRUE(CGLState::p_Shadow->b_Texture2D[6]);
}

// 32 is the first index past the tables and -1 lies before them. Neither may be used to index the
// record.
TEST_F(StateOpsTest, LightAndPlaneIndicesOutsideTheTablesPassStraightThrough)
{
	for(int n_index : {32, 40, -1}) {
		SCOPED_TRACE(n_index);
		fakegl::ClearLog();
		p_guard->EnableLight(n_index);
		p_guard->EnableLight(n_index);
		p_guard->EnableClipPlane(n_index);
		// The light is enabled twice and logged twice, which rules out caching. For -1 the
		// unsigned conversion wraps, so the sum is one less than GL_LIGHT0, the value the guard is
		// expected to pass on unchanged.
		EXPECT_EQ(fakegl::Log(), std::vector<std::string>({s_Enable(GL_LIGHT0 + GLenum(n_index)),
			s_Enable(GL_LIGHT0 + GLenum(n_index)), s_Enable(GL_CLIP_PLANE0 + GLenum(n_index))}));
	}
}

} // namespace
