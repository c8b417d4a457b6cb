// The frame of the run: the window and context, the command line, the exit.
#include "ProgramRun.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramFrame, WithoutAnXServerGlutReportsAndTheRunFailsWithoutHanging)
{
	if(b_ProgramOnEGL())
		GTEST_SKIP() << "GLUT's, on GLX only";
	TProgramRun t_run;
	RunProgram(t_run, {"DISPLAY=:999"});
	EXPECT_NE(t_run.n_status, 0);
	EXPECT_NE(t_run.n_status, -1) << "killed: the program hung";
	EXPECT_NE(t_run.s_stderr.find("failed to open display"), std::string::npos) << t_run.s_stderr;
	EXPECT_EQ(t_run.s_stdout, "");
	EXPECT_TRUE(t_run.v_Files().empty());
}

TEST(ProgramFrame, TheCommandLineReachesGlutUnchanged)
{
	if(b_ProgramOnEGL())
		GTEST_SKIP() << "GLUT's, on GLX only";
	// a display selection on the command line wins over a working DISPLAY
	TProgramRun t_run;
	RunProgram(t_run, {}, "", {"-display", ":999"});
	EXPECT_NE(t_run.n_status, 0);
	EXPECT_NE(t_run.s_stderr.find("':999'"), std::string::npos) << t_run.s_stderr;
	EXPECT_TRUE(t_run.v_Files().empty());
}

TEST(ProgramFrame, ArgumentsThatAreNeitherGlutsNorOptionsAreIgnored)
{
	// words without a leading "-" (an unknown option is refused: see the options' tests)
	TProgramRun t_plain, t_with_args;
	RunProgram(t_plain);
	RunProgram(t_with_args, {}, "", {"kestrava-unknown", "42"});
	EXPECT_EQ(t_with_args.n_status, t_plain.n_status);
	EXPECT_EQ(t_with_args.s_stdout, t_plain.s_stdout);
	EXPECT_EQ(t_with_args.v_Files(), t_plain.v_Files());
}

} // namespace
