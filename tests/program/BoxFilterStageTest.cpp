// The box filter stage in the whole program on Mesa: the assembly pass is
// refused (Mesa knows no NV_fragment_program2, or no fragment programs at
// all), which ends the run in pass 0 with both logs and status 255.
#include "ProgramRun.h"
#include "tests/support/RunOutput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/** A run ended in pass 0: everything up to "5_right.tga" and nothing of the stage's own. */
void ExpectStoppedInPassZero(const TProgramRun &r_run)
{
	EXPECT_EQ(255, r_run.n_status) << r_run.s_stderr;
	EXPECT_EQ(s_RunProgress(9), r_run.s_stdout); // up to pass 0's line
	EXPECT_EQ(std::vector<std::string>(p_s_run_file_list, p_s_run_file_list + 6), r_run.v_Files());
}

TEST(BoxFilterStage, MesaRefusesTheAssemblyFilterWithItsLogAndNoLinkLog)
{
	TProgramRun t_run;
	RunProgram(t_run);
	ExpectStoppedInPassZero(t_run);

	// "error: error compiling shader:\n%s\n%s\n" with the fragment program's
	// section as the compile log and "(null)" for the link log
	const std::string s_head = "error: error compiling shader:\n=== fragment program (ARB) ===\n";
	const std::string s_tail = "\n(null)\n";
	const std::string &r_s_stderr = t_run.s_stderr;
	ASSERT_GT(r_s_stderr.size(), s_head.size() + s_tail.size()) << r_s_stderr;
	EXPECT_EQ(s_head, r_s_stderr.substr(0, s_head.size())) << r_s_stderr;
	EXPECT_EQ(s_tail, r_s_stderr.substr(r_s_stderr.size() - s_tail.size())) << r_s_stderr;
	// Mesa's own words: one message, about the option on line 2, and nothing else
	const std::string s_message = r_s_stderr.substr(s_head.size(),
		r_s_stderr.size() - s_head.size() - s_tail.size());
	EXPECT_NE(std::string::npos, s_message.find("line 2")) << s_message;
	EXPECT_EQ(std::string::npos, s_message.find("===")) << "a second section: " << s_message;
	EXPECT_EQ(std::string::npos, s_message.find("(null)")) << s_message;
	EXPECT_EQ(std::string::npos, s_message.find("warning:")) << s_message;
}

TEST(BoxFilterStage, WithoutFragmentProgramsBothLogsAreNull)
{
	// the shader object finds no assembly support and no GLSL source to fall back to
	TProgramRun t_run;
	RunProgram(t_run, {"MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_program"});
	ExpectStoppedInPassZero(t_run);
	EXPECT_EQ("error: error compiling shader:\n(null)\n(null)\n", t_run.s_stderr);
}

} // namespace
