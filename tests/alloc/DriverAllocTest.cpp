// Every allocation of every stage of the run fails in turn, in-process on the
// fake: the stage must then print exactly one of the messages of its
// failures (after the warnings it printed before), return false so that the
// run ends with -1, and leave behind nothing once the run has released what
// it kept (as it does on failure too). Where a failure
// is harmless by design (the state record of the guard,
// a sort's scratch buffer, a parameter reference that could not register)
// the run goes on and completes.
#include "program/stages/Stages.h"
#include "tests/alloc/AllocSweep.h"
#include "tests/alloc/CompleteContext.h"
#include "tests/alloc/OutputCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct TStage {
	const char *p_s_area;
	bool (*p_run)(TRun &r_run);
};

const TStage p_stage_list[] = {
	{"driver: state guard and textures stage", &b_Stage_StateAndTextures},
	{"driver: clock stage", &b_Stage_Clock},
	{"driver: multiple render target stage", &b_Stage_MultipleRenderTargets},
	{"driver: box filter stage", &b_Stage_BoxFilter}
};
const int n_stage_num = int(sizeof(p_stage_list) / sizeof(p_stage_list[0]));
const int n_box_filter_stage = 3;

struct TOutput {
	std::string s_out, s_err;
};

const std::string s_no_memory = "error: not enough memory\n";

/** The snapshot of file s_name without its pixel buffer: the driver's one line and the reason. */
std::string s_NotSaved(const std::string &s_name)
{
	return "error: error saving texture to file\n\t" + s_name + ": not enough memory\n";
}
const std::string s_bind_failed = "error: failed to bind FBO for r2t\n";
const std::string s_v_pix_missing = "warning: v_pix uniform not found\n";

/** The box filter's failed compile message with each log present or "(null)". */
void AddCompileErrors(std::vector<std::string> &r_v_list, const std::string &s_compile_log,
	const std::string &s_link_log)
{
	for(const std::string &s_compile : {std::string("(null)"), s_compile_log}) {
		for(const std::string &s_link : {std::string("(null)"), s_link_log})
			r_v_list.push_back("error: error compiling shader:\n" + s_compile + "\n" + s_link + "\n");
	}
}

/** Every message that a failure of the stage may print (the driver's messages, by stage). */
std::vector<std::string> ErrorMessages(int n_stage)
{
	switch(n_stage) {
	case 0:
		return {s_no_memory, s_NotSaved("0_empty.tga"), s_NotSaved("1_empty.tga"), s_NotSaved("2_noise.tga")};
	case 1:
		return {s_no_memory, s_bind_failed, s_NotSaved("3_clock.tga")};
	case 2:
		return {s_no_memory, s_bind_failed, s_NotSaved("4_left.tga"), s_NotSaved("5_right.tga"),
			"error: error compiling shader:\n(null)\n",
			"error: error linking shader:\n(null)\n"};
	}
	std::vector<std::string> v_list = {s_no_memory, s_NotSaved("6_clock_box_arbfp.tga"),
		s_NotSaved("7_clock_box_glsl.tga")};
	AddCompileErrors(v_list, std::string("=== fragment program (ARB) ===\n") +
		alloc::p_s_fragment_program_warning, "(null)");
	AddCompileErrors(v_list, std::string("=== fragment shader (OpenGL 2.0 core) ===\n") +
		alloc::p_s_fragment_warning, std::string("=== shader (OpenGL 2.0 core) ===\n") +
		alloc::p_s_link_warning);
	return v_list;
}

/** Runs stages n_first to n_end - 1 unarmed, their output swallowed; false at the first failure. */
bool b_RunStages(TRun &r_run, int n_first, int n_end)
{
	COutputCapture t_capture;
	for(int n_stage = n_first; n_stage < n_end; ++ n_stage) {
		if(!p_stage_list[n_stage].p_run(r_run))
			return false;
	}
	return true;
}

/** What each stage prints when nothing fails. */
const std::vector<TOutput> &r_Baseline()
{
	static const std::vector<TOutput> v_baseline = []() {
		std::vector<TOutput> v_output;
		alloc::ScriptCompleteContext();
		TRun t_run;
		for(const TStage &r_stage : p_stage_list) {
			COutputCapture t_capture;
			const bool b_result = r_stage.p_run(t_run);
			t_capture.Stop();
			EXPECT_TRUE(b_result) << r_stage.p_s_area << " fails without any failed allocation";
			v_output.push_back(TOutput{t_capture.s_Out(), t_capture.s_Err()});
		}
		b_RunStages(t_run, n_stage_num, n_stage_num);
		COutputCapture t_capture;
		Cleanup(t_run);
		return v_output;
	}();
	return v_baseline;
}

bool b_StartsWith(const std::string &s_text, const std::string &s_prefix)
{
	return s_text.compare(0, s_prefix.size(), s_prefix) == 0;
}

/** The offset of the first line that begins with "error: ", or npos. */
size_t n_FirstErrorLine(const std::string &s_err)
{
	for(size_t n_line = 0; n_line < s_err.size(); n_line = s_err.find('\n', n_line) + 1) {
		if(b_StartsWith(s_err.substr(n_line), "error: "))
			return n_line;
		if(s_err.find('\n', n_line) == std::string::npos)
			break;
	}
	return std::string::npos;
}

/** The output of a stage whose allocation was made to fail, against its output without. */
void CheckStageOutput(int n_stage, bool b_result, const TOutput &r_output)
{
	const TOutput &r_base = r_Baseline()[n_stage];
	if(b_result) {
		EXPECT_EQ(r_base.s_out, r_output.s_out);
		std::string s_err = r_output.s_err;
		const size_t n_warning = s_err.find(s_v_pix_missing);
		if(n_stage == n_box_filter_stage && n_warning != std::string::npos)
			s_err.erase(n_warning, s_v_pix_missing.size()); // an unregistered reference finds nothing
		EXPECT_EQ(r_base.s_err, s_err);
		return;
	}
	EXPECT_TRUE(b_StartsWith(r_base.s_out, r_output.s_out) &&
		(r_output.s_out.empty() || r_output.s_out.back() == '\n'))
		<< "progress lines are those of a run that stopped:\n" << r_output.s_out;
	const size_t n_error = n_FirstErrorLine(r_output.s_err);
	ASSERT_NE(std::string::npos, n_error) << "a failed stage prints its error:\n" << r_output.s_err;
	const std::string s_before = r_output.s_err.substr(0, n_error);
	EXPECT_TRUE(b_StartsWith(r_base.s_err, s_before))
		<< "only the warnings of the steps that ran come first:\n" << s_before;
	const std::vector<std::string> v_allowed = ErrorMessages(n_stage);
	const std::string s_error = r_output.s_err.substr(n_error);
	EXPECT_TRUE(std::find(v_allowed.begin(), v_allowed.end(), s_error) != v_allowed.end())
		<< "one of the stage's messages, once:\n" << s_error;
}

/**
 * After the cleanup (success) or the release of the kept objects (failure)
 * nothing the stage allocated may be left: the box filter's per-pass shader
 * object, table and descriptor go on every path too.
 */
void CheckLeftovers()
{
	EXPECT_EQ(0u, alloc::LiveBlocks().size()) << "blocks left after the cleanup";
	alloc::ReclaimLiveBlocks();
}

/** One attempt: the earlier stages unarmed, the stage with allocation n_fail failing, the rest. */
void AttemptStage(int n_stage, long n_fail)
{
	alloc::ScriptCompleteContext();
	TRun t_run;
	ASSERT_TRUE(b_RunStages(t_run, 0, n_stage));

	COutputCapture t_capture;
	alloc::Arm(n_fail);
	const bool b_result = p_stage_list[n_stage].p_run(t_run);
	alloc::Disarm();
	t_capture.Stop();
	CheckStageOutput(n_stage, b_result, TOutput{t_capture.s_Out(), t_capture.s_Err()});
	if(b_result) {
		EXPECT_TRUE(b_RunStages(t_run, n_stage + 1, n_stage_num))
			<< "the run goes on after a harmless failure";
	}
	{
		COutputCapture t_cleanup_output;
		// what n_Run does after success, and after a failure
		if(b_result)
			Cleanup(t_run);
		else
			Release(t_run);
	}
	CheckLeftovers();
}

class CDriverAllocTest : public ::testing::TestWithParam<int> {};

TEST_P(CDriverAllocTest, EveryAllocationOfTheStageFailsOnceWithItsMessage)
{
	const int n_stage = GetParam();
	ASSERT_EQ(size_t(n_stage_num), r_Baseline().size());
	const long n_points = alloc::n_Sweep(p_stage_list[n_stage].p_s_area,
		[=](long n_fail) { AttemptStage(n_stage, n_fail); });
	EXPECT_GT(n_points, 0);
}

std::string s_StageName(const ::testing::TestParamInfo<int> &r_info)
{
	const char *const p_s_name_list[] = {"StateAndTextures", "Clock", "MultipleRenderTargets",
		"BoxFilter"};
	return p_s_name_list[r_info.param];
}

INSTANTIATE_TEST_SUITE_P(Stages, CDriverAllocTest, ::testing::Range(0, n_stage_num), s_StageName);

TEST(DriverAllocTest, TheStagesRunAsTheProgramRunsThem)
{
	std::string s_out, s_err;
	for(const TOutput &r_output : r_Baseline()) {
		s_out += r_output.s_out;
		s_err += r_output.s_err;
	}
	alloc::ScriptCompleteContext();
	COutputCapture t_capture;
	const int n_result = n_Run();
	t_capture.Stop();
	EXPECT_EQ(0, n_result);
	EXPECT_EQ(s_out + "cleanup\n", t_capture.s_Out());
	EXPECT_EQ(s_err, t_capture.s_Err());
	EXPECT_EQ(nullptr, p_state);
}

TEST(DriverAllocTest, TheFinalCheckAndTheCleanupAllocateNothing)
{
	const long n_points = alloc::n_Sweep("driver: final check and cleanup", [](long n_fail) {
		alloc::ScriptCompleteContext();
		TRun t_run;
		ASSERT_TRUE(b_RunStages(t_run, 0, n_stage_num));
		COutputCapture t_capture;
		alloc::Arm(n_fail);
		CheckErrors();
		Cleanup(t_run);
		alloc::Disarm();
		t_capture.Stop();
		EXPECT_EQ("cleanup\n", t_capture.s_Out());
		EXPECT_EQ("", t_capture.s_Err());
		EXPECT_EQ(0u, alloc::n_LiveBlockNum());
	});
	EXPECT_EQ(0, n_points);
}

} // namespace
