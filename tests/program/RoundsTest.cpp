// --rounds N run as a user runs it: round 1 prints and writes as a run
// without the option, the account follows, and faults planted from outside
// the library (an LD_PRELOAD shim of OpenGL entry points) end the run with
// the round, the file or the stage they are in.
#include "ProgramRun.h"
#include "program/process/AddressSanitizer.h"
#include "tests/support/RunOutput.h"
#include "verify/Verify.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

/** Rounds of the runs here: enough for a verdict (10), few enough for seconds on softpipe. */
const char *const p_s_round_num = "12";

/** The shim's environment: the fault, and the sanitizer build told that a library comes before it. */
std::vector<std::string> v_FaultEnv(const std::string &s_fault)
{
	return {"LD_PRELOAD=" KESTRAVA_ROUND_FAULTS_PATH, s_fault,
		"ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"};
}

/** The sanitizer build judges no memory: AddressSanitizer's allocator keeps freed blocks in quarantine. */
#if defined(KESTRAVA_ADDRESS_SANITIZER)
const bool b_sanitized = true;
#else
const bool b_sanitized = false;
#endif

bool b_OnZink()
{
	const char *p_s_renderer = std::getenv("KESTRAVA_EXPECT_RENDERER");
	return p_s_renderer && std::string(p_s_renderer) == "zink";
}

void RunRounds(TProgramRun &r_run, const std::vector<std::string> &v_env, const std::vector<std::string> &v_args = {},
	const char *p_s_rounds = p_s_round_num)
{
	std::vector<std::string> v_all = {"--portable-filter", "--rounds", p_s_rounds};
	v_all.insert(v_all.end(), v_args.begin(), v_args.end());
	RunProgram(r_run, v_env, "", v_all);
}

TEST(Rounds, BadCountsAreRefusedWithTheUsage)
{
	const std::vector<std::vector<std::string> > v_case_list = {{"--rounds", "0"}, {"--rounds", "-3"},
		{"--rounds", "2.5"}, {"--rounds", "ten"}, {"--rounds", ""}, {"--rounds", "1000001"},
		{"--rounds", "99999999999999999999"}, {"--rounds", " 4"}, {"--rounds"}};
	for(const std::vector<std::string> &r_args : v_case_list) {
		TProgramRun t_run;
		RunProgram(t_run, {}, "", r_args);
		const std::string s_case = r_args.back();
		EXPECT_EQ(2, t_run.n_status) << s_case;
		EXPECT_EQ("", t_run.s_stdout) << s_case;
		const std::vector<std::string> v_lines = v_Lines(t_run.s_stderr);
		ASSERT_GE(v_lines.size(), 2u) << s_case;
		EXPECT_EQ(0u, v_lines[0].find("error: ")) << s_case;
		EXPECT_EQ(0u, v_lines[1].find("usage: ")) << s_case << ": " << t_run.s_stderr;
		EXPECT_TRUE(t_run.v_Files().empty()) << s_case;
	}
}

TEST(Rounds, RoundOneAsTodayThenTheAccountAndAFlatVerdict)
{
	TProgramRun t_run;
	// 30 rounds: llvmpipe's resident set (its threads' heaps) still settles
	// in the first ten or so, on a loaded machine for longer
	RunRounds(t_run, {}, {"--check-state"}, "30");
	// with --check-state the stage lines carry the checks' lines; round 1's
	// lines, then the account's, nothing of the later rounds
	const std::vector<std::string> v_lines = v_Lines(t_run.s_stdout);
	const std::vector<std::string> v_expected_start = {"create state guard", "create empty texture"};
	ASSERT_GT(v_lines.size(), 20u) << t_run.s_stdout;
	EXPECT_EQ(v_expected_start[0], v_lines[0]);
	size_t n_cleanup = 0;
	for(size_t i = 0; i < v_lines.size(); ++ i)
		n_cleanup += v_lines[i] == "cleanup";
	EXPECT_EQ(1u, n_cleanup) << t_run.s_stdout;
	const std::vector<std::string> v_files(p_s_run_file_list, p_s_run_file_list + n_run_file_num);
	EXPECT_EQ(v_files, t_run.v_Files());
	for(const TFileVerdict &r_verdict : v_VerifyFiles(t_ReadRunFiles(t_run.s_dir)))
		EXPECT_EQ(verdict_Consistent, r_verdict.n_verdict) << s_FormatVerdict(r_verdict);
	const std::string &s_out = t_run.s_stdout;
	EXPECT_NE(std::string::npos, s_out.find("\tall 10 OpenGL objects released\nrounds: 30, 1 to 10 warming up\n")) << s_out;
	EXPECT_NE(std::string::npos, s_out.find("objects per round: 3 textures, 2 frame buffers, 2 render buffers, "
		"2 GLSL programs, 1 assembly programs, all made and released in every round\n")) << s_out;
	EXPECT_NE(std::string::npos, s_out.find("readbacks: 8 per round, all 232 of rounds 2 to 30 identical to round 1's\n"));
	EXPECT_TRUE(std::regex_search(s_out, std::regex("\ntime per round: median [0-9.]+ ms, fastest [0-9.]+ ms, "
		"slowest [0-9.]+ ms\ntime per stage \\(median\\): textures [0-9.]+ ms, clock [0-9.]+ ms, multiple render "
		"target [0-9.]+ ms, box filter [0-9.]+ ms, cleanup [0-9.]+ ms\n$"))) << s_out;
	if(b_sanitized) {
		EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
		EXPECT_NE(std::string::npos, s_out.find("\nmemory: not judged (built with AddressSanitizer, whose allocator "
			"keeps freed memory)\n")) << s_out;
	} else if(b_OnZink()) {
		// the truth on zink: its own memory, kept in every round that draws a
		// fragment-only GLSL program and then an assembly fragment program,
		// which is the box filter stage
		EXPECT_EQ(255, t_run.n_status);
		EXPECT_TRUE(std::regex_search(s_out, std::regex("\nheap per round: \\+[0-9.]+ MiB over rounds 11 to 30, "
			"grows, in the box filter stage\n"))) << s_out;
		EXPECT_TRUE(std::regex_match(t_run.s_stderr, std::regex("error: memory grows: heap \\+[0-9.]+ MiB per "
			"round over rounds 11 to 30, in the box filter stage\n"))) << t_run.s_stderr;
	} else {
		EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
		EXPECT_EQ("", t_run.s_stderr);
		EXPECT_TRUE(std::regex_search(s_out, std::regex("\nheap per round: [-+][0-9.]+ K?i?B over rounds 11 to 30, "
			"flat\nresident set per round: [-+][0-9.]+ [KM]?i?B over rounds 11 to 30, flat\n"))) << s_out;
	}
}

TEST(Rounds, OneRoundIsTheRunWithoutTheOption)
{
	TProgramRun t_run;
	RunProgram(t_run, {}, "", {"--portable-filter", "--rounds", "1"});
	EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
	EXPECT_EQ(s_RunProgress(n_run_progress_num), t_run.s_stdout); // no account
	EXPECT_EQ("", t_run.s_stderr);
	EXPECT_EQ(std::vector<std::string>(p_s_run_file_list, p_s_run_file_list + n_run_file_num), t_run.v_Files());
}

TEST(Rounds, FewerThanTenRoundsAreNotJudged)
{
	TProgramRun t_run;
	RunProgram(t_run, {}, "", {"--portable-filter", "--rounds", "3"});
	EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
	const std::string s_reason = (b_sanitized)? "built with AddressSanitizer, whose allocator keeps freed memory" :
		"fewer than 10 rounds";
	EXPECT_NE(std::string::npos, t_run.s_stdout.find("\ncleanup\nrounds: 3, 1 to 3 warming up\n"
		"memory: not judged (" + s_reason + ")\n")) << t_run.s_stdout;
}

TEST(Rounds, AFaultNamesItsRound)
{
	// per round: three textures deleted, eight readbacks, the fourth the clock's
	const struct {
		const char *p_s_fault;
		const char *p_s_error; ///< a regular expression for all of standard error
		int n_file_num;        ///< round 1's files, up to its failure
	} p_case_list[] = {
		{"KESTRAVA_FAULT_DROP_DELETE_TEXTURES=4",
			"error: round 2: OpenGL object left after the cleanup: texture [0-9]+\n", n_run_file_num},
		{"KESTRAVA_FAULT_DROP_DELETE_TEXTURES=2",
			"error: round 1: OpenGL object left after the cleanup: texture [0-9]+\n", n_run_file_num},
		{"KESTRAVA_FAULT_READBACK_BYTE=20",
			"error: round 3: 3_clock\\.tga read back differs from round 1: 1 pixel, the first at \\(0, 0\\)\n",
			n_run_file_num},
		// a stage's own failure: its message as a run without rounds prints
		// it in round 1, naming its round later, its second line kept
		{"KESTRAVA_FAULT_READBACK_ERROR=3",
			"error: error saving texture to file\n\t2_noise\\.tga: OpenGL error 0x0500 in the readback\n", 2},
		{"KESTRAVA_FAULT_READBACK_ERROR=13",
			"error: round 2: error reading back texture\n\t4_left\\.tga: OpenGL error 0x0500 in the readback\n",
			n_run_file_num},
		{"KESTRAVA_FAULT_READBACK_BYTE=23",
			"error: round 3: 6_clock_box_arbfp\\.tga read back differs from round 1: 1 pixel, the first at \\(0, 0\\)\n",
			n_run_file_num},
	};
	for(const auto &r_case : p_case_list) {
		TProgramRun t_run;
		RunRounds(t_run, v_FaultEnv(r_case.p_s_fault));
		EXPECT_EQ(255, t_run.n_status) << r_case.p_s_fault;
		EXPECT_TRUE(std::regex_match(t_run.s_stderr, std::regex(r_case.p_s_error)))
			<< r_case.p_s_fault << ": " << t_run.s_stderr;
		// round 1's lines and files only (up to its failure), no account
		EXPECT_EQ(r_case.n_file_num, int(t_run.v_Files().size())) << r_case.p_s_fault;
		EXPECT_EQ(std::string::npos, t_run.s_stdout.find("rounds:")) << r_case.p_s_fault;
	}
}

// The stage that binds textures most: the textures stage, 5 of the 11
// glBindTexture calls of a round (the box filter makes 4, the MRT stage 2).
// A whole MiB per call (11 MiB per round, give or take the driver's own): the drivers free some of one stage's memory in
// another's (llvmpipe frees about 850 KiB that the box filter made when the
// cleanup deletes the clock's frame buffer), which shifts the stages' own
// deltas by up to that much every round.
TEST(Rounds, HeapKeptOnEveryTextureBindIsFoundInTheStageThatBindsMost)
{
	if(b_sanitized)
		GTEST_SKIP() << "the sanitizer build judges no memory";
	if(b_OnZink())
		GTEST_SKIP() << "zink's own growth in the box filter stage is as large as the planted one";
	TProgramRun t_run;
	RunRounds(t_run, v_FaultEnv("KESTRAVA_FAULT_KEEP_ON_BIND=1048576"));
	EXPECT_EQ(255, t_run.n_status);
	EXPECT_TRUE(std::regex_match(t_run.s_stderr, std::regex("error: memory grows: heap \\+1[01]\\.[0-9] MiB per round "
		"over rounds 5 to 12, in the textures stage\n"))) << t_run.s_stderr;
}

TEST(Rounds, ProgressLineOnlyOnATerminalAndClearedAtTheEnd)
{
	// standard error on a terminal (a pseudo-terminal's other end read here)
	int n_master = -1, n_slave = -1;
	ASSERT_EQ(0, openpty(&n_master, &n_slave, nullptr, nullptr, nullptr));
	TProgramRun t_run;
	t_run.s_dir = s_NewRunDirectory();
	ASSERT_FALSE(t_run.s_dir.empty());
	const pid_t n_pid = n_StartProgram(t_run.s_dir, [&]() {
		const int n_null = open("/dev/null", O_RDWR);
		dup2(n_null, STDIN_FILENO);
		dup2(n_null, STDOUT_FILENO);
		dup2(n_slave, STDERR_FILENO);
		close(n_master);
	}, {"--portable-filter", "--rounds", "3"});
	close(n_slave);
	std::string s_terminal;
	char p_buffer[4096];
	for(ssize_t n_read; (n_read = read(n_master, p_buffer, sizeof(p_buffer))) > 0; )
		s_terminal.append(p_buffer, size_t(n_read)); // ends in EIO once the program has gone
	close(n_master);
	const int n_status = n_WaitProgram(n_pid);
	EXPECT_TRUE(WIFEXITED(n_status) && WEXITSTATUS(n_status) == 0) << "wait status " << n_status;
	// shown after round 1 (the first), not after the last, cleared before the
	// account; then nothing (but the sanitizer build's leak report at exit)
	std::smatch t_match;
	EXPECT_TRUE(std::regex_search(s_terminal, t_match, std::regex("\rround 1 of 3, 2 left, heap [0-9]+\\.[0-9] MiB, "
		"about [0-9]+ s left\033\\[K(\rround 2 of 3, 1 left, heap [0-9]+\\.[0-9] MiB, about [0-9]+ s left"
		"\033\\[K)?\r\033\\[K"), std::regex_constants::match_continuous)) << s_terminal;
	if(!b_sanitized) {
		EXPECT_EQ(s_terminal.size(), size_t(t_match.length())) << s_terminal;
	}
	// and nothing on a standard error that is no terminal (a pipe here)
	TProgramRun t_piped;
	RunProgram(t_piped, {}, "", {"--portable-filter", "--rounds", "3"});
	EXPECT_EQ(0, t_piped.n_status);
	EXPECT_EQ("", t_piped.s_stderr);
}

TEST(Rounds, TheRecordKeepsRoundOneAndTheRoundsSection)
{
	// a clean run: round 1's stages only, and every round in the section
	{
		TProgramRun t_run;
		RunProgram(t_run, {}, "", {"--portable-filter", "--rounds", "3", "--record", "record.json"});
		EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
		const nlohmann::json t_record = nlohmann::json::parse(s_ReadFile(t_run.s_dir + "/record.json"), nullptr, false);
		ASSERT_TRUE(t_record.is_object());
		EXPECT_EQ(6u, t_record["stages"].size());
		EXPECT_TRUE(t_record["failure"].is_null());
		const nlohmann::json &r_rounds = t_record["rounds"];
		EXPECT_EQ(3, r_rounds["rounds_done"]);
		EXPECT_EQ(std::vector<int>({1, 2, 3}), r_rounds["series"]["first_round"].get<std::vector<int> >());
		EXPECT_EQ(3u, r_rounds["series"]["heap"]["last"].size());
		EXPECT_EQ(16u, r_rounds["readbacks"]["compared"]);
		EXPECT_TRUE(r_rounds["readbacks"]["failed"].is_null()) << "no readback failed";
		EXPECT_FALSE(r_rounds["verdicts"]["judged"]);
	}
	// a later round's failure is the record's, with its round
	TProgramRun t_run;
	RunRounds(t_run, v_FaultEnv("KESTRAVA_FAULT_READBACK_BYTE=20"), {"--record", "record.json"});
	EXPECT_EQ(255, t_run.n_status);
	const nlohmann::json t_record = nlohmann::json::parse(s_ReadFile(t_run.s_dir + "/record.json"), nullptr, false);
	ASSERT_TRUE(t_record.is_object());
	EXPECT_EQ("round", t_record["failure"]["kind"]);
	EXPECT_EQ("round 3: 3_clock.tga read back differs from round 1: 1 pixel, the first at (0, 0)",
		t_record["failure"]["message"]);
	EXPECT_EQ(2, t_record["rounds"]["rounds_done"]);
	// and the readback that failed, as data for the pages (which never parse the message)
	EXPECT_EQ((nlohmann::json{{"round", 3}, {"file", "3_clock.tga"}}), t_record["rounds"]["readbacks"]["failed"]);
}

} // namespace
