// The verifier over the directory of a real run, and its command line.
#include "ProgramRun.h"
#include "tests/RunOutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

TEST(VerifyRun, EveryFileOfARealRunIsConsistent)
{
	TProgramRun t_run;
	RunProgram(t_run);
	const TVerifyRun t_verify = t_RunVerifier("'" + t_run.s_dir + "'");
	EXPECT_EQ(t_verify.n_status, 0) << t_verify.s_output << "\nprogram stderr:\n" << t_run.s_stderr;
	const std::vector<std::string> v_lines = v_Lines(t_verify.s_output);
	ASSERT_EQ(v_lines.size(), 8u) << t_verify.s_output;
	// a run stops at its first failure: what it wrote is a prefix of the order
	bool b_stopped = false;
	for(int i = 0; i < 8; ++ i) {
		const std::string s_name = p_s_run_file_list[i];
		const bool b_written = t_run.b_Exists(s_name);
		EXPECT_FALSE(b_written && b_stopped) << s_name << " written after a missing file";
		b_stopped |= !b_written;
		EXPECT_EQ(v_lines[i], s_name + ((b_written)? ": consistent" : ": missing"));
	}
	// here the run gets at least through both multiple render targets
	EXPECT_TRUE(t_run.b_Exists("5_right.tga")) << t_run.s_stderr;
	if(t_run.n_status == 0) {
		EXPECT_TRUE(t_run.b_Exists("7_clock_box_glsl.tga"));
	}
}

TEST(VerifyRun, DamagedFileOfARealRunFailsTheCheck)
{
	TProgramRun t_run;
	RunProgram(t_run);
	ASSERT_TRUE(t_run.b_Exists("3_clock.tga")) << t_run.s_stderr;
	std::vector<unsigned char> v_clock = t_run.v_File("3_clock.tga");
	ASSERT_EQ(v_clock.size(), 262162u);
	// pixel (1, 1), in the noise outside the face
	v_clock[18 + (256 + 1) * 4] ^= 0x80;
	std::ofstream(t_run.s_dir + "/3_clock.tga", std::ios::binary).write(
		reinterpret_cast<const char*>(v_clock.data()), std::streamsize(v_clock.size()));
	const TVerifyRun t_verify = t_RunVerifier("'" + t_run.s_dir + "'");
	EXPECT_EQ(t_verify.n_status, 1) << t_verify.s_output;
	EXPECT_NE(t_verify.s_output.find("3_clock.tga: inconsistent: 1 pixels outside the face differ from the noise, "
		"first at (1, 1)"), std::string::npos) << t_verify.s_output;
	EXPECT_NE(t_verify.s_output.find("2_noise.tga: consistent"), std::string::npos) << t_verify.s_output;
}

TEST(VerifyRun, CommandLine)
{
	struct TCase {
		const char *p_s_args;
		int n_status;
		const char *p_s_output_part;
	} p_cases[] = {
		{"--help", 0, "failed run writes fewer files"},
		{"-h", 0, "usage: kestrava-verify [DIR]"},
		{"a b", 2, "usage: kestrava-verify [DIR]"},
		{"/nonexistent/kestrava", 2, "/nonexistent/kestrava is not a directory"},
		{"/dev/null", 2, "is not a directory"},
	};
	for(const TCase &r_case : p_cases) {
		const TVerifyRun t_verify = t_RunVerifier(r_case.p_s_args);
		EXPECT_EQ(t_verify.n_status, r_case.n_status) << r_case.p_s_args << ": " << t_verify.s_output;
		EXPECT_NE(t_verify.s_output.find(r_case.p_s_output_part), std::string::npos)
			<< r_case.p_s_args << ": " << t_verify.s_output;
	}

	// a directory without a run: everything missing, nothing wrong
	char p_s_dir[] = "/tmp/kestrava-verify-empty.XXXXXX";
	ASSERT_NE(mkdtemp(p_s_dir), nullptr);
	const TVerifyRun t_verify = t_RunVerifier(std::string("'") + p_s_dir + "'");
	rmdir(p_s_dir);
	EXPECT_EQ(t_verify.n_status, 0) << t_verify.s_output;
	const std::vector<std::string> v_lines = v_Lines(t_verify.s_output);
	ASSERT_EQ(v_lines.size(), 8u) << t_verify.s_output;
	for(int i = 0; i < 8; ++ i)
		EXPECT_EQ(v_lines[i], std::string(p_s_run_file_list[i]) + ": missing");
}

TEST(VerifyRun, EndlessInputIsCutShortAndJudged)
{
	// a device that never ends (a file name pointing at /dev/zero) must not
	// keep the verifier reading for ever
	char p_s_dir[] = "/tmp/kestrava-verify-endless.XXXXXX";
	ASSERT_NE(mkdtemp(p_s_dir), nullptr);
	const std::string s_link = std::string(p_s_dir) + "/3_clock.tga";
	ASSERT_EQ(symlink("/dev/zero", s_link.c_str()), 0);
	const TVerifyRun t_verify = t_RunVerifier(std::string("'") + p_s_dir + "'");
	unlink(s_link.c_str());
	rmdir(p_s_dir);
	EXPECT_EQ(t_verify.n_status, 1) << t_verify.s_output;
	EXPECT_NE(t_verify.s_output.find("3_clock.tga: inconsistent: "), std::string::npos) << t_verify.s_output;
}
