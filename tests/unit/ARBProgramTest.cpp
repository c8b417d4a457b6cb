// Assembly programs on the fake OpenGL: compile and its info log, parameters,
// binding through the guard, deletion and the support test.
#include "gl/shader/ARBProgram.h"

#include "gl/extensions/EntryPoints.h"
#include "gl/state/State.h"
#include "tests/support/LogText.h"
#include "tests/support/fakegl/FakeBinding.h"
#include "tests/support/fakegl/FakeGL.h"
#include "tests/support/fakegl/fake_arbprogram.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Sample texts for the two stages. Whether a load succeeds is scripted through SetProgramResult,
// so a test changes the outcome without changing these; they come back in comparisons of the call
// log and of the stored source.
const char *const p_s_vp = "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n";
const char *const p_s_fp = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";
// The headings b_Compile puts before a stage's message. Expected logs are built from them, so they
// must match its output to the character, line feed included.
const char *const p_s_vertex_header = "=== vertex program (ARB) ===\n";
const char *const p_s_fragment_header = "=== fragment program (ARB) ===\n";

typedef std::vector<std::string> TCalls;

using testlog::s_TakeLog; // "(null)" for no log; frees it as the callers do

/** Calls that touch assembly programs or their enables, in order. */
TCalls v_ProgramCalls()
{
	// The enables have to be spelled out because glEnable and glDisable log just a number: 0x8620
	// is the vertex target, 0x8804 the fragment target. Calls such as glBindProgramARB are caught
	// by the word "Program" in their name.
	TCalls v_calls;
	for(const std::string &r_s_call : fakegl::Log()) {
		if(r_s_call.find("Program") != std::string::npos ||
		   r_s_call == "glEnable(0x8620)" || r_s_call == "glEnable(0x8804)" ||
		   r_s_call == "glDisable(0x8620)" || r_s_call == "glDisable(0x8804)")
			v_calls.push_back(r_s_call);
	}
	return v_calls;
}

// Gives every test a fresh fake with both extensions, loaded entry points and a state guard over
// it. A test's own CGL_ARB_program locals are destroyed before TearDown runs, so their destructors
// still find the guard, unless the test has reset it itself.
class ARBProgramTest : public testing::Test {
protected:
	std::unique_ptr<CGLState> p_state;

	void SetUp() override
	{
		// The order matters: the fake is reset and given its extensions first, b_Supported then
		// loads the entry points on that basis, and the guard captures its state last. A failed
		// ASSERT here keeps the test body from running.
		fakegl::Reset();
		fakegl::SetExtensions("GL_ARB_vertex_program GL_ARB_fragment_program");
		ASSERT_TRUE(CGL_ARB_program::b_Supported(true, true));
		p_state.reset(new CGLState());
		ASSERT_NE(CGLState::p_Shadow, nullptr);
		// Drops the calls made by the setup itself, so tests that compare the whole log see
		// nothing but their own.
		fakegl::ClearLog();
	}

	void TearDown() override
	{
		p_state.reset();
	}
};

// ---- compile and info log ------------------------------------------------------

struct TStageScript {
	// -1 means the text was accepted. Any position from 0 up is a refusal, so 0 (the very first
	// character) fails the stage just as 12 does.
	GLint n_error_position;
	const char *p_s_error_string; ///< null: glGetString answers null
};

// Accepted with an empty message, which adds no section to the log.
const TStageScript t_clean = {-1, ""};

TEST_F(ARBProgramTest, CompileBuildsOneSectionPerStageWithAMessage)
{
	struct TCase {
		const char *p_s_name;
		const char *p_s_vertex, *p_s_fragment;
		TStageScript t_vertex, t_fragment;
		bool b_result;
		std::string s_log;       ///< "(null)" for no log
		// False when there is no fragment text, but also when the vertex stage was refused: the
		// compile stops there and the fragment stage is not tried.
		bool b_fragment_loaded;  ///< glProgramStringARB reached the fragment target
	};
	const std::string s_v = p_s_vertex_header, s_f = p_s_fragment_header;
	// Sections are joined by two line feeds whatever the first message ends with: "vw" gives
	// "vw\n\n" before the fragment heading, "vw\n" gives three line feeds. The message "unused"
	// belongs to a stage without text and must not show up. A refusal without a message fails the
	// compile yet leaves no log, so a null log does not prove success.
	const TCase p_cases[] = {
		{"both clean", p_s_vp, p_s_fp, t_clean, t_clean, true, "(null)", true},
		{"null error strings", p_s_vp, p_s_fp, {-1, nullptr}, {-1, nullptr}, true, "(null)", true},
		{"vertex only, warning", p_s_vp, nullptr, {-1, "vw"}, {-1, "unused"}, true, s_v + "vw", false},
		{"fragment only, warning", nullptr, p_s_fp, {-1, "unused"}, {-1, "fw"}, true, s_f + "fw", true},
		{"both warn", p_s_vp, p_s_fp, {-1, "vw\n"}, {-1, "fw"}, true, s_v + "vw\n\n\n" + s_f + "fw", true},
		{"fragment warns alone", p_s_vp, p_s_fp, t_clean, {-1, "fw"}, true, s_f + "fw", true},
		{"vertex refused", p_s_vp, p_s_fp, {12, "line 2: bad"}, {-1, "fw"}, false, s_v + "line 2: bad", false},
		{"vertex refused silently", p_s_vp, p_s_fp, {0, ""}, t_clean, false, "(null)", false},
		{"fragment refused after a warning", p_s_vp, p_s_fp, {-1, "vw"}, {3, "fe"}, false,
			s_v + "vw\n\n" + s_f + "fe", true},
		{"fragment only refused", nullptr, p_s_fp, t_clean, {30, "fe"}, false, s_f + "fe", true},
		{"no texts", nullptr, nullptr, {-1, "unused"}, {-1, "unused"}, true, "(null)", false},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		// Both targets are scripted in every round, so that no result of the previous case carries
		// over.
		fakegl::SetProgramResult(GL_VERTEX_PROGRAM_ARB, t_case.t_vertex.n_error_position,
			t_case.t_vertex.p_s_error_string);
		fakegl::SetProgramResult(GL_FRAGMENT_PROGRAM_ARB, t_case.t_fragment.n_error_position,
			t_case.t_fragment.p_s_error_string);
		fakegl::ClearLog();
		CGL_ARB_program t_program(t_case.p_s_vertex, t_case.p_s_fragment);
		char *p_s_log = reinterpret_cast<char*>(&t_program); // any stale value is overwritten
		EXPECT_EQ(t_program.b_Compile(p_state.get(), &p_s_log), t_case.b_result);
		EXPECT_EQ(t_program.b_IsCompiled(), t_case.b_result);
		EXPECT_EQ(s_TakeLog(p_s_log), t_case.s_log);
		// The target is part of the searched text, which counts the loads of each stage
		// separately. A vertex text is loaded whenever there is one, as that stage comes first.
		EXPECT_EQ(fakegl::Calls("glProgramStringARB(0x8804").size(), t_case.b_fragment_loaded? 1u : 0u);
		EXPECT_EQ(fakegl::Calls("glProgramStringARB(0x8620").size(), t_case.p_s_vertex? 1u : 0u);
		// the error of a refused text is consumed by the compile that caused it
		EXPECT_FALSE(fakegl::b_ErrorPending());
	}
}

TEST_F(ARBProgramTest, CompileGeneratesBindsAndLoadsEachStageDirectly)
{
	// The whole log is compared, so an additional call, such as an enable or a second error check,
	// fails the test as well as a missing one.
	CGL_ARB_program t_program(p_s_vp, p_s_fp);
	char *p_s_log = nullptr;
	ASSERT_TRUE(t_program.b_Compile(p_state.get(), &p_s_log));
	EXPECT_EQ(p_s_log, nullptr);
	// The length passed to OpenGL is that of the text without its terminating null.
	const std::string s_vp_length = std::to_string(std::string(p_s_vp).size());
	const std::string s_fp_length = std::to_string(std::string(p_s_fp).size());
	// Each stage generates a name, binds it, loads the text and reads back the error position and
	// message. glGetError comes once, after both stages, so it also picks up errors raised by
	// anything before it.
	const TCalls v_expected = {
		"glGenProgramsARB(1, ptr)",
		"glBindProgramARB(0x8620, 1)",
		"glProgramStringARB(0x8620, 0x8875, " + s_vp_length + ", \"" + p_s_vp + "\")",
		"glGetIntegerv(0x864B, ptr)",
		"glGetString(0x8874)",
		"glGenProgramsARB(1, ptr)",
		"glBindProgramARB(0x8804, 2)",
		"glProgramStringARB(0x8804, 0x8875, " + s_fp_length + ", \"" + p_s_fp + "\")",
		"glGetIntegerv(0x864B, ptr)",
		"glGetString(0x8874)",
		"glGetError()",
	};
	EXPECT_EQ(fakegl::Log(), v_expected);
	EXPECT_EQ(t_program.n_GetVertexProgram(), 1u);
	EXPECT_EQ(t_program.n_GetFragmentProgram(), 2u);
	EXPECT_EQ(fakegl::ARBPrograms()[1].s_source, p_s_vp);
	EXPECT_EQ(fakegl::ARBPrograms()[2].s_source, p_s_fp);
	EXPECT_EQ(t_program.n_Api(), 0);
}

TEST_F(ARBProgramTest, AnErrorLeftAfterTheStagesFailsTheCompileWithItsLog)
{
	struct TCase {
		const char *p_s_name;
		const char *p_s_function; ///< the call after which the error appears, null: pending before
		int n_nth;                ///< which call of it
	};
	// In all three cases the scripted error position stays -1, so both stages count as accepted
	// and just the closing glGetError can fail the compile. The first glProgramStringARB is the
	// vertex load; the second glBindProgramARB is the bind of the fragment stage.
	const TCase p_cases[] = {
		{"pending before", nullptr, 0},
		{"raised by the vertex load", "glProgramStringARB", 1},
		{"raised by the fragment bind", "glBindProgramARB", 2},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		fakegl::SetProgramResult(GL_VERTEX_PROGRAM_ARB, -1, "vw");
		if(t_case.p_s_function)
			fakegl::ErrorOnCall(t_case.p_s_function, GL_INVALID_VALUE, t_case.n_nth);
		else
			fakegl::PushError(GL_OUT_OF_MEMORY);
		CGL_ARB_program t_program(p_s_vp, p_s_fp);
		char *p_s_log = nullptr;
		EXPECT_FALSE(t_program.b_Compile(p_state.get(), &p_s_log));
		EXPECT_FALSE(t_program.b_IsCompiled());
		// the stages themselves succeeded: both were loaded, the warning kept
		EXPECT_EQ(fakegl::ARBPrograms()[t_program.n_GetFragmentProgram()].n_load_count, 1);
		EXPECT_EQ(s_TakeLog(p_s_log), std::string(p_s_vertex_header) + "vw");
		// and nothing is ready for parameters
		const float p_value[4] = {1, 2, 3, 4};
		// Kind 4 (fragment local) would be accepted after a good compile, since the object has a
		// fragment text; here the failed compile is the reason for the refusal.
		EXPECT_FALSE(t_program.b_Parameter4fv(p_state.get(), 4, 0, p_value, 1));
	}
}

TEST_F(ARBProgramTest, ARefusedCompileDoesNotFailTheNextOne)
{
	// A refused text also raises an OpenGL error. If the failing compile left it pending, the
	// closing glGetError of t_good would pick it up and fail a valid program.
	fakegl::SetProgramResult(GL_FRAGMENT_PROGRAM_ARB, 30, "line 2, char 8: error");
	CGL_ARB_program t_bad(nullptr, p_s_fp);
	char *p_s_log = nullptr;
	EXPECT_FALSE(t_bad.b_Compile(p_state.get(), &p_s_log));
	// Called for its side effect, freeing the log; the text itself is of no interest here.
	s_TakeLog(p_s_log);
	fakegl::SetProgramResult(GL_FRAGMENT_PROGRAM_ARB, -1, "");
	CGL_ARB_program t_good(nullptr, p_s_fp);
	EXPECT_TRUE(t_good.b_Compile(p_state.get(), &p_s_log));
	EXPECT_EQ(p_s_log, nullptr);
}

TEST_F(ARBProgramTest, SecondCompileDeletesTheFirstProgramsAndForgetsTheirBindings)
{
	CGL_ARB_program t_program(p_s_vp, p_s_fp);
	char *p_s_log = nullptr;
	ASSERT_TRUE(t_program.b_Compile(p_state.get(), &p_s_log));
	// Makes the programs about to be deleted the bound ones.
	t_program.Bind(p_state.get());
	fakegl::ClearLog();
	// The second compile is made to fail in its last stage, so that the test also shows what a
	// failed compile leaves behind.
	fakegl::SetProgramResult(GL_FRAGMENT_PROGRAM_ARB, 5, "fe");
	EXPECT_FALSE(t_program.b_Compile(p_state.get(), &p_s_log));
	s_TakeLog(p_s_log);
	const TCalls v_deletes = fakegl::Calls("glDeleteProgramsARB");
	// The extra parentheses keep the commas of the braced list from being taken as separators of
	// macro arguments.
	EXPECT_EQ(v_deletes, (TCalls{"glDeleteProgramsARB(1, [1])", "glDeleteProgramsARB(1, [2])"}));
	EXPECT_EQ(fakegl::Log().front(), "glDeleteProgramsARB(1, [1])"); // before anything new is made
	// Four programs here would mean that the first pair had leaked.
	EXPECT_EQ(fakegl::ARBPrograms().size(), 2u); // the new pair, names handed out again
	EXPECT_FALSE(t_program.b_IsCompiled());
	// a failed compile keeps what it made until the next compile or Delete
	EXPECT_EQ(t_program.n_GetVertexProgram(), 1u);
	EXPECT_EQ(t_program.n_GetFragmentProgram(), 2u);
	// Delete works on the names alone and does not depend on the compile having succeeded.
	t_program.Delete();
	EXPECT_TRUE(fakegl::ARBPrograms().empty());
}

TEST_F(ARBProgramTest, CompileWithoutLoadedEntryPointsFailsWithoutCallingThem)
{
	p_state.reset(); // the guard's capture also loads the groups
	fakegl::ResolveNone();
	// Asking for support is what loads the entry points, so this call, with nothing resolving,
	// sets them to null. The assertion on the next line makes sure of that before the compile is
	// tried.
	EXPECT_FALSE(CGL_ARB_program::b_Supported(true, true));
	ASSERT_EQ(glep::glGenProgramsARB, nullptr);
	fakegl::ClearLog();
	CGL_ARB_program t_program(p_s_vp, p_s_fp);
	char *p_s_log = nullptr;
	// There is no guard at this point, so null is passed for it. The compile has to notice the
	// null entry points before using them.
	EXPECT_FALSE(t_program.b_Compile(nullptr, &p_s_log));
	EXPECT_EQ(p_s_log, nullptr);
	// The closing error check runs even when no stage could. No error is pending, so the false
	// result comes from the missing entry points.
	EXPECT_EQ(fakegl::Log(), TCalls{"glGetError()"});
	// ResolveAll changes just what lookups answer; the pointers stay null until b_Supported loads
	// them again.
	fakegl::ResolveAll();
	EXPECT_TRUE(CGL_ARB_program::b_Supported(true, true)); // leave the groups loaded
}

TEST_F(ARBProgramTest, CompileWithoutALogPointerStillCompiles)
{
	// With a log pointer this warning would produce a log. Without one the message has to be
	// dropped, and the result stays that of the stages.
	fakegl::SetProgramResult(GL_VERTEX_PROGRAM_ARB, -1, "a warning nobody reads");
	CGL_ARB_program t_program(p_s_vp, nullptr);
	EXPECT_TRUE(t_program.b_Compile(p_state.get(), nullptr));
	EXPECT_TRUE(t_program.b_IsCompiled());
}

TEST_F(ARBProgramTest, NoOpenGLCallBeforeCompile)
{
	{
		// The inner scope ends before the log is checked, so the destructor is covered too: with
		// both names 0 neither it nor Delete may call OpenGL.
		CGL_ARB_program t_program(p_s_vp, p_s_fp);
		EXPECT_FALSE(t_program.b_IsCompiled());
		EXPECT_EQ(t_program.n_GetVertexProgram(), 0u);
		EXPECT_EQ(t_program.n_GetFragmentProgram(), 0u);
		const float p_value[4] = {1, 2, 3, 4};
		EXPECT_FALSE(t_program.b_Parameter4fv(p_state.get(), 1, 0, p_value, 1));
		t_program.Delete();
	}
	EXPECT_TRUE(fakegl::Log().empty());
}

// ---- parameters ------------------------------------------------------------------

TEST_F(ARBProgramTest, ParametersGoToTheirTargetAfterTheProgramsAreMadeCurrent)
{
	struct TCase {
		const char *p_s_name;
		bool b_vertex, b_fragment; ///< which texts the object has
		// The kind selects target and storage: 1 vertex env, 2 fragment env, 3 vertex local, 4
		// fragment local. The count is in registers of four floats, not in floats.
		int n_kind, n_count;
		bool b_result;
		TCalls v_writes;           ///< the parameter calls, in order
	};
	// Writes start at register 5 and go up by one: with count 3, registers 5, 6 and 7 take floats
	// 0 to 3, 4 to 7 and 8 to 11. A count of 0 or less succeeds before kind and target are looked
	// at, which is why an unknown kind passes with count 0.
	const TCase p_cases[] = {
		{"vertex env", true, true, 1, 2, true, {"glProgramEnvParameter4fvARB(0x8620, 5, [1, 2, 3, 4])",
			"glProgramEnvParameter4fvARB(0x8620, 6, [5, 6, 7, 8])"}},
		{"fragment env", true, true, 2, 1, true, {"glProgramEnvParameter4fvARB(0x8804, 5, [1, 2, 3, 4])"}},
		{"vertex local", true, false, 3, 1, true, {"glProgramLocalParameter4fvARB(0x8620, 5, [1, 2, 3, 4])"}},
		{"fragment local", false, true, 4, 3, true, {"glProgramLocalParameter4fvARB(0x8804, 5, [1, 2, 3, 4])",
			"glProgramLocalParameter4fvARB(0x8804, 6, [5, 6, 7, 8])",
			"glProgramLocalParameter4fvARB(0x8804, 7, [9, 10, 11, 12])"}},
		{"GLSL kind", true, true, 0, 1, false, {}},
		{"unknown kind", true, true, 5, 1, false, {}},
		{"negative kind", true, true, -1, 1, false, {}},
		{"fragment env without fragment text", true, false, 2, 1, false, {}},
		{"fragment local without fragment text", true, false, 4, 1, false, {}},
		{"vertex env without vertex text", false, true, 1, 1, false, {}},
		{"vertex local without vertex text", false, true, 3, 1, false, {}},
		{"count 0, unknown kind", true, true, 5, 0, true, {}},
		{"negative count, wrong target", false, true, 1, -2, true, {}},
	};
	const float p_values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(t_case.p_s_name);
		CGL_ARB_program t_program((t_case.b_vertex)? p_s_vp : nullptr, (t_case.b_fragment)? p_s_fp : nullptr);
		char *p_s_log = nullptr;
		ASSERT_TRUE(t_program.b_Compile(p_state.get(), &p_s_log));
		// Turns both targets off, as the previous case may have left them enabled. The enables
		// checked below can then come from b_Parameter4fv alone.
		t_program.Release(p_state.get());
		fakegl::ClearLog();
		EXPECT_EQ(t_program.b_Parameter4fv(p_state.get(), t_case.n_kind, 5, p_values, t_case.n_count),
			t_case.b_result);
		// Joining the two lists puts env writes before local ones whatever their real order; that
		// does no harm, because a case expects one sort or the other.
		TCalls v_writes = fakegl::Calls("glProgramEnvParameter4fvARB");
		const TCalls v_local = fakegl::Calls("glProgramLocalParameter4fvARB");
		v_writes.insert(v_writes.end(), v_local.begin(), v_local.end());
		EXPECT_EQ(v_writes, t_case.v_writes);
		// made current first, whatever the outcome
		EXPECT_EQ(fakegl::b_Enabled(GL_VERTEX_PROGRAM_ARB), t_case.b_vertex);
		EXPECT_EQ(fakegl::b_Enabled(GL_FRAGMENT_PROGRAM_ARB), t_case.b_fragment);
		// Cases with writes also check the order: the log must open with an enable, so the program
		// was made current before the first value was sent. rfind with position 0 tests for a
		// prefix.
		if(!t_case.v_writes.empty()) {
			const std::string s_first = fakegl::Log().front();
			EXPECT_TRUE(s_first.rfind("glEnable(", 0) == 0) << s_first;
		}
	}
}

TEST_F(ARBProgramTest, LocalParametersLandInTheObjectsOwnProgram)
{
	CGL_ARB_program t_first(nullptr, p_s_fp), t_second(nullptr, p_s_fp);
	char *p_s_log = nullptr;
	ASSERT_TRUE(t_first.b_Compile(p_state.get(), &p_s_log));
	// Compiling the second object leaves its program bound. The first object must bind its own
	// again before writing, otherwise 1, 2, 3, 4 would land in the second program.
	ASSERT_TRUE(t_second.b_Compile(p_state.get(), &p_s_log));
	const float p_first[4] = {1, 2, 3, 4}, p_second[4] = {5, 6, 7, 8};
	ASSERT_TRUE(t_first.b_Parameter4fv(p_state.get(), 4, 0, p_first, 1));
	ASSERT_TRUE(t_second.b_Parameter4fv(p_state.get(), 4, 0, p_second, 1));
	EXPECT_EQ(fakegl::t_ProgramLocalParameter(t_first.n_GetFragmentProgram(), 0),
		(std::array<GLfloat, 4>{1, 2, 3, 4}));
	EXPECT_EQ(fakegl::t_ProgramLocalParameter(t_second.n_GetFragmentProgram(), 0),
		(std::array<GLfloat, 4>{5, 6, 7, 8}));
}

// ---- binding through the guard ----------------------------------------------------

TEST_F(ARBProgramTest, BindAndReleaseChangeOnlyWhatDiffers)
{
	CGL_ARB_program t_program(p_s_vp, p_s_fp);
	char *p_s_log = nullptr;
	ASSERT_TRUE(t_program.b_Compile(p_state.get(), &p_s_log));
	// Drops the binds made by the compile, so the next log shows what Bind adds to them.
	fakegl::ClearLog();
	t_program.Bind(p_state.get());
	// compiling left both programs bound (and the record knows it)
	EXPECT_EQ(v_ProgramCalls(), (TCalls{"glEnable(0x8620)", "glEnable(0x8804)"}));
	fakegl::ClearLog();
	t_program.Bind(p_state.get());
	EXPECT_TRUE(fakegl::Log().empty());
	t_program.Release(p_state.get());
	EXPECT_EQ(v_ProgramCalls(), (TCalls{"glDisable(0x8620)", "glDisable(0x8804)"}));
	EXPECT_EQ(fakegl::n_BoundProgramARB(GL_VERTEX_PROGRAM_ARB), 1u); // bindings stay
	EXPECT_EQ(fakegl::n_BoundProgramARB(GL_FRAGMENT_PROGRAM_ARB), 2u);
	fakegl::ClearLog();
	// With both targets already off there is nothing left to change.
	t_program.Release(p_state.get());
	EXPECT_TRUE(fakegl::Log().empty());
}

TEST_F(ARBProgramTest, BindDisablesTheTargetWithoutAProgram)
{
	CGL_ARB_program t_both(p_s_vp, p_s_fp), t_fragment(nullptr, p_s_fp);
	char *p_s_log = nullptr;
	ASSERT_TRUE(t_both.b_Compile(p_state.get(), &p_s_log));
	ASSERT_TRUE(t_fragment.b_Compile(p_state.get(), &p_s_log));
	// t_both has names 1 and 2, t_fragment has 3. Binding t_both enables both targets and puts
	// program 2 back in place of 3, which the compile of t_fragment had left bound.
	t_both.Bind(p_state.get());
	fakegl::ClearLog();
	t_fragment.Bind(p_state.get());
	// No glEnable for 0x8804 is expected, since t_both left that target on and just the program
	// differs.
	EXPECT_EQ(v_ProgramCalls(), (TCalls{"glDisable(0x8620)", "glBindProgramARB(0x8804, 3)"}));
	// an object that was never compiled has no programs: both targets off
	CGL_ARB_program t_none(p_s_vp, p_s_fp);
	fakegl::ClearLog();
	t_none.Bind(p_state.get());
	// One call is enough: the vertex target was already turned off by t_fragment.
	EXPECT_EQ(v_ProgramCalls(), (TCalls{"glDisable(0x8804)"}));
}

TEST_F(ARBProgramTest, CompilingAnotherObjectDoesNotHideTheNextBind)
{
	// compiling binds directly; a record left behind would take the next
	// Bind of the first object for a repeat and skip it
	CGL_ARB_program t_first(nullptr, p_s_fp), t_second(nullptr, p_s_fp);
	char *p_s_log = nullptr;
	ASSERT_TRUE(t_first.b_Compile(p_state.get(), &p_s_log));
	t_first.Bind(p_state.get());
	ASSERT_TRUE(t_second.b_Compile(p_state.get(), &p_s_log));
	// Confirms the starting point: the compile has really replaced the first object's program.
	// Without that, the following Bind would prove nothing.
	ASSERT_EQ(fakegl::n_BoundProgramARB(GL_FRAGMENT_PROGRAM_ARB), t_second.n_GetFragmentProgram());
	t_first.Bind(p_state.get());
	EXPECT_EQ(fakegl::n_BoundProgramARB(GL_FRAGMENT_PROGRAM_ARB), t_first.n_GetFragmentProgram());
	t_second.Bind(p_state.get());
	EXPECT_EQ(fakegl::n_BoundProgramARB(GL_FRAGMENT_PROGRAM_ARB), t_second.n_GetFragmentProgram());
}

// ---- deletion -----------------------------------------------------------------------

TEST_F(ARBProgramTest, DeleteTellsTheGuardSoThatAReusedNameIsBoundAgain)
{
	// Held by pointer so that the destructor can be run in the middle of the test, while the log
	// is still being watched.
	std::unique_ptr<CGL_ARB_program> p_program(new CGL_ARB_program(p_s_vp, p_s_fp));
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_program->b_Compile(p_state.get(), &p_s_log));
	p_program->Bind(p_state.get());
	fakegl::ClearLog();
	p_program->Delete();
	EXPECT_EQ(fakegl::Log(), (TCalls{"glDeleteProgramsARB(1, [1])", "glDeleteProgramsARB(1, [2])"}));
	EXPECT_EQ(p_program->n_GetVertexProgram(), 0u);
	EXPECT_EQ(p_program->n_GetFragmentProgram(), 0u);
	EXPECT_FALSE(p_program->b_IsCompiled());
	// OpenGL reverted both bindings to 0; the guard must not think 1 and 2 are bound
	fakegl::ClearLog();
	// The guard is called directly with the old names. Had its record kept them, both calls would
	// be taken for repeats and nothing would be logged.
	p_state->BindVertexProgram(1);
	p_state->BindFragmentProgram(2);
	EXPECT_EQ(v_ProgramCalls(), (TCalls{"glBindProgramARB(0x8620, 1)", "glBindProgramARB(0x8804, 2)"}));
	// a second Delete and the destructor have nothing left to delete
	fakegl::ClearLog();
	p_program->Delete();
	p_program.reset();
	EXPECT_TRUE(fakegl::Calls("glDeleteProgramsARB").empty());
}

TEST_F(ARBProgramTest, DestructorDeletesThePrograms)
{
	{
		CGL_ARB_program t_program(p_s_vp, p_s_fp);
		char *p_s_log = nullptr;
		ASSERT_TRUE(t_program.b_Compile(p_state.get(), &p_s_log));
		// Puts both names in use, so that the zeros found in the guard's record below come from
		// the destructor.
		t_program.Bind(p_state.get());
	}
	EXPECT_TRUE(fakegl::ARBPrograms().empty());
	EXPECT_EQ(CGLState::p_Shadow->n_VertexProgram, 0u);
	EXPECT_EQ(CGLState::p_Shadow->n_FragmentProgram, 0u);
}

// ---- support test ---------------------------------------------------------------------

TEST_F(ARBProgramTest, SupportNeedsEachRequestedExtensionAndItsWholeGroup)
{
	struct TCase {
		const char *p_s_extensions;
		// Even with the extension announced, one unresolved entry point of its group must make the
		// answer false.
		const char *p_s_missing; ///< an entry point that does not resolve, or null
		bool b_vertex, b_fragment;
		bool b_supported;
	};
	const char *const p_s_both = "GL_ARB_vertex_program GL_ARB_fragment_program";
	// Names such as GL_ARB_vertex_program_2 contain the wanted one but must not count, so
	// extensions have to be matched as whole words. A stage that was not requested cannot spoil
	// the answer: a missing glVertexAttrib4NubARB fails the vertex request and leaves a fragment
	// request true. With nothing requested the answer is true even without extensions.
	const TCase p_cases[] = {
		{p_s_both, nullptr, true, true, true},
		{p_s_both, nullptr, true, false, true},
		{p_s_both, nullptr, false, true, true},
		{"GL_ARB_vertex_program", nullptr, true, false, true},
		{"GL_ARB_vertex_program", nullptr, false, true, false},
		{"GL_ARB_vertex_program", nullptr, true, true, false},
		{"GL_ARB_fragment_program", nullptr, false, true, true},
		{"GL_ARB_fragment_program", nullptr, true, false, false},
		{"GL_ARB_vertex_program_2 GL_ARB_fragment_program_shadow", nullptr, true, false, false},
		{"GL_ARB_vertex_program_2 GL_ARB_fragment_program_shadow", nullptr, false, true, false},
		{"", nullptr, false, false, true},
		// a name of the vertex group only
		{p_s_both, "glVertexAttrib4NubARB", true, false, false},
		{p_s_both, "glVertexAttrib4NubARB", false, true, true},
		// a name both groups share
		{p_s_both, "glProgramLocalParameter4fvARB", true, false, false},
		{p_s_both, "glProgramLocalParameter4fvARB", false, true, false},
		{p_s_both, "glGenProgramsARB", true, true, false},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(std::string(t_case.p_s_extensions) + " missing " +
			((t_case.p_s_missing)? t_case.p_s_missing : "none") +
			" v" + std::to_string(t_case.b_vertex) + " f" + std::to_string(t_case.b_fragment));
		// Brings back the entry point the previous case took away; it has to come before
		// SetMissing, or it would undo that.
		fakegl::ResolveAll();
		fakegl::SetExtensions(t_case.p_s_extensions);
		if(t_case.p_s_missing)
			fakegl::SetMissing(t_case.p_s_missing);
		EXPECT_EQ(CGL_ARB_program::b_Supported(t_case.b_vertex, t_case.b_fragment), t_case.b_supported);
	}
}

TEST_F(ARBProgramTest, SupportLoadsTheGroupsItAnswersFor)
{
	fakegl::ClearLog();
	EXPECT_TRUE(CGL_ARB_program::b_Supported(false, false));
	EXPECT_EQ(fakegl::n_LookupCount(), 0u); // nothing requested, nothing looked up
	EXPECT_TRUE(CGL_ARB_program::b_Supported(false, true));
	// The entry points have their own function types, so they are cast to the general TGLProc for
	// comparison with the address the fake hands out.
	EXPECT_EQ(reinterpret_cast<TGLProc>(glep::glProgramStringARB), fakegl::p_Resolved("glProgramStringARB"));
	EXPECT_EQ(reinterpret_cast<TGLProc>(glep::glProgramLocalParameter4fvARB),
		fakegl::p_Resolved("glProgramLocalParameter4fvARB"));
}

} // namespace
