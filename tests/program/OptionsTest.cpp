// The program's options, run as a user runs them: the complete run with the
// portable filter, the run with its checks, the context's strings, the usage
// and the refused command lines.
#include "ProgramRun.h"
#include "tests/support/RunOutput.h"
#include "verify/Verify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> v_all_files(p_s_run_file_list, p_s_run_file_list + n_run_file_num);

/** The run's eight files, each judged consistent by the verifier's code. */
void ExpectEveryFileConsistent(const TProgramRun &r_run)
{
	EXPECT_EQ(v_all_files, r_run.v_Files());
	for(const TFileVerdict &r_verdict : v_VerifyFiles(t_ReadRunFiles(r_run.s_dir)))
		EXPECT_EQ(verdict_Consistent, r_verdict.n_verdict) << s_FormatVerdict(r_verdict);
}

TEST(Options, PortableFilterCompletesTheRun)
{
	TProgramRun t_run;
	RunProgram(t_run, {}, "", {"--portable-filter"});
	EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
	EXPECT_EQ(s_RunProgress(n_run_progress_num), t_run.s_stdout); // ends in "cleanup"
	EXPECT_EQ("", t_run.s_stderr);
	ExpectEveryFileConsistent(t_run);
}

TEST(Options, CheckStateAddsOneLinePerStageAndTheReleasedLine)
{
	TProgramRun t_run;
	RunProgram(t_run, {}, "", {"--check-state", "--portable-filter"});
	EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
	EXPECT_EQ("", t_run.s_stderr);
	// after the state guard and textures (3 progress lines), the clock (5),
	// the MRT stage (7), each box filter pass (9, 10); after the cleanup (11)
	// the objects: 3 textures, 2 frame buffers with a depth render buffer
	// each, the MRT program and the programs of the two passes
	const std::string s_consistent; // stands for the consistency line
	std::vector<std::string> v_expected;
	for(int i = 0; i < n_run_progress_num; ++ i) {
		const std::string s_line = p_s_run_progress_list[i];
		v_expected.push_back(s_line.substr(0, s_line.size() - 1));
		if(i + 1 == 3 || i + 1 == 5 || i + 1 == 7 || i + 1 == 9 || i + 1 == 10)
			v_expected.push_back(s_consistent);
	}
	v_expected.push_back("\tall 10 OpenGL objects released");
	// the values compared, the same on each of Mesa's drivers: every one the
	// record keeps on each of the 8 texture units, less the two blend
	// equations from the clock stage on (its blend function leaves them
	// unknown to the record)
	const int p_value_num[] = {210, 208, 208, 208, 208};
	const int *p_next_value_num = p_value_num;
	const std::vector<std::string> v_lines = v_Lines(t_run.s_stdout);
	ASSERT_EQ(v_expected.size(), v_lines.size()) << t_run.s_stdout;
	EXPECT_EQ('\n', t_run.s_stdout.back());
	for(size_t i = 0; i < v_lines.size(); ++ i) {
		if(v_expected[i] == s_consistent) {
			EXPECT_TRUE(b_IsConsistentStateLine(v_lines[i])) << "line " << i + 1 << ": " << v_lines[i];
			EXPECT_EQ("\tstate record consistent with OpenGL (" + std::to_string(*p_next_value_num ++) + " values)",
				v_lines[i]) << "line " << i + 1;
		} else
			EXPECT_EQ(v_expected[i], v_lines[i]) << "line " << i + 1;
	}
	ExpectEveryFileConsistent(t_run);
}

/** The driver workarounds that each of Mesa's drivers needs, by the start of GL_RENDERER. */
std::vector<std::string> v_WorkaroundLines(const std::string &s_renderer_line)
{
	const struct {
		const char *p_s_renderer;
		std::vector<std::string> v_lines;
	} p_driver_list[] = {
		{"GL_RENDERER: llvmpipe", {}},
		{"GL_RENDERER: softpipe",
			{"workaround: GENERATE_MIPMAP_TWICE", "workaround: ZERO_EMPTY_TEXTURES_SOFTPIPE"}},
		{"GL_RENDERER: zink", {"workaround: ZERO_EMPTY_TEXTURES_ZINK"}},
	};
	for(const auto &r_driver : p_driver_list) {
		if(!s_renderer_line.compare(0, std::strlen(r_driver.p_s_renderer), r_driver.p_s_renderer))
			return r_driver.v_lines;
	}
	ADD_FAILURE() << "a driver the test does not know: " << s_renderer_line;
	return {};
}

TEST(Options, GLInfoPrintsTheContextsThreeStringsItsWorkaroundsAndThePlatformAndRunsNoStage)
{
	struct TCase {
		std::vector<std::string> v_env;
		std::vector<std::string> v_args;
		bool b_switched_off; ///< every workaround switched off: none is listed
	};
	std::vector<TCase> v_case_list = {
		{{}, {"--gl-info"}, false},
		{{}, {"--gl-info", "--check-state"}, false},        // no stage runs, so none is checked
		{{"KESTRAVA_NO_WORKAROUND_GENERATE_MIPMAP_TWICE=1", "KESTRAVA_NO_WORKAROUND_ZERO_EMPTY_TEXTURES_ZINK=1",
			"KESTRAVA_NO_WORKAROUND_ZERO_EMPTY_TEXTURES_SOFTPIPE=1"}, {"--gl-info"}, true},
	};
	if(!b_ProgramOnEGL()) {
		const char *p_s_display = std::getenv("DISPLAY");
		ASSERT_NE(nullptr, p_s_display);
		v_case_list.push_back({{}, {"-display", p_s_display, "--gl-info"}, false}); // GLUT's own option still goes to GLUT
	}
	// the platform's lines after the strings and the workaround lines
	const std::vector<std::string> v_platform_lines = (b_ProgramOnEGL())?
		std::vector<std::string>{"platform: egl", "device: 0: software (EGL_MESA_device_software)"} :
		std::vector<std::string>{"platform: glx"};
	for(const TCase &r_case : v_case_list) {
		SCOPED_TRACE(r_case.v_args.back() + ((r_case.b_switched_off)? ", every workaround switched off" : ""));
		TProgramRun t_run;
		RunProgram(t_run, r_case.v_env, "", r_case.v_args);
		EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
		EXPECT_EQ("", t_run.s_stderr);
		const std::vector<std::string> v_lines = v_Lines(t_run.s_stdout);
		ASSERT_LE(3u, v_lines.size()) << t_run.s_stdout;
		const std::vector<std::string> v_workarounds = (r_case.b_switched_off)? std::vector<std::string>() :
			v_WorkaroundLines(v_lines[1]);
		ASSERT_EQ(3u + v_workarounds.size() + v_platform_lines.size(), v_lines.size()) << t_run.s_stdout;
		EXPECT_EQ(v_workarounds, std::vector<std::string>(v_lines.begin() + 3, v_lines.begin() + 3 +
			std::ptrdiff_t(v_workarounds.size())));
		const char *const p_s_head_list[3] = {"GL_VENDOR: ", "GL_RENDERER: ", "GL_VERSION: "};
		for(int i = 0; i < 3; ++ i) {
			const std::string s_head = p_s_head_list[i];
			EXPECT_EQ(s_head, v_lines[i].substr(0, s_head.size()));
			EXPECT_LT(s_head.size(), v_lines[i].size()) << "no text after " << s_head;
		}
		const std::vector<std::string> v_tail(v_lines.end() - std::ptrdiff_t(v_platform_lines.size()), v_lines.end());
		EXPECT_EQ(v_platform_lines, v_tail) << t_run.s_stdout;
		EXPECT_EQ('\n', t_run.s_stdout.back());
		EXPECT_EQ(std::vector<std::string>(), t_run.v_Files());
	}
}

TEST(Options, AMisspeltWorkaroundSwitchWarnsOnceAndChangesNothingElse)
{
	TProgramRun t_plain;
	RunProgram(t_plain);
	// a name with a letter lost, the common start of two names, and a known
	// name with a value that switches nothing (which is no warning)
	TProgramRun t_run;
	RunProgram(t_run, {"KESTRAVA_NO_WORKAROUND_GENERATE_MIPMAP_TWCE=1", "KESTRAVA_NO_WORKAROUND_ZERO_EMPTY_TEXTURES=1",
		"KESTRAVA_NO_WORKAROUND_GENERATE_MIPMAP_TWICE=0"});
	const std::string s_warnings = "warning: unknown driver workaround 'GENERATE_MIPMAP_TWCE'\n"
		"warning: unknown driver workaround 'ZERO_EMPTY_TEXTURES'\n";
	// the environment's order is the order given, which need not be so: compare as lines
	std::vector<std::string> v_expected = v_Lines(s_warnings + t_plain.s_stderr);
	std::vector<std::string> v_stderr = v_Lines(t_run.s_stderr);
	std::sort(v_expected.begin(), v_expected.end());
	std::sort(v_stderr.begin(), v_stderr.end());
	EXPECT_EQ(v_expected, v_stderr) << t_run.s_stderr;
	EXPECT_EQ(0u, t_run.s_stderr.find("warning: unknown driver workaround")) << "before anything else";
	EXPECT_EQ(t_plain.n_status, t_run.n_status);
	EXPECT_EQ(t_plain.s_stdout, t_run.s_stdout);
	EXPECT_EQ(t_plain.v_Files(), t_run.v_Files());
	for(const std::string &s_name : t_plain.v_Files()) {
		if(s_name != "3_clock.tga") { // the clock shows the time of its run
			EXPECT_EQ(t_plain.v_File(s_name), t_run.v_File(s_name)) << s_name;
		}
	}
}

/** The usage, as --help prints it without any display. */
std::string s_Usage()
{
	TProgramRun t_run;
	RunProgram(t_run, {"DISPLAY="}, "", {"--help"});
	EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
	EXPECT_EQ("", t_run.s_stderr);
	EXPECT_EQ(std::vector<std::string>(), t_run.v_Files());
	return t_run.s_stdout;
}

TEST(Options, HelpPrintsTheUsageWithoutAWindow)
{
	const std::string s_usage = s_Usage();
	EXPECT_EQ(0u, s_usage.find("usage: kestrava-bench")) << s_usage;
	for(const char *p_s_option : {"--portable-filter", "--check-state", "--gl-info", "--help", "--platform", "--device",
		"--list-devices", "--rounds"})
		EXPECT_NE(std::string::npos, s_usage.find(p_s_option)) << p_s_option << " missing from\n" << s_usage;
}

TEST(Options, AnAnswerThatCannotBeWrittenIsStatus2WithOneErrorLine)
{
	// the usage and the context's strings are what was asked for: lost on
	// a full disk or to a reader that went away, they are a failure
	const struct {
		std::vector<std::string> v_env;
		std::vector<std::string> v_args;
	} p_answer_list[] = {{{"DISPLAY="}, {"--help"}}, {{}, {"--gl-info"}},
		{{"DISPLAY="}, {"--platform", "egl", "--list-devices"}}};
	const struct {
		int n_stdout;
		const char *p_s_output;
	} p_output_list[] = {{out_DevFull, "/dev/full"}, {out_ClosedPipe, "a pipe closed at the other end"}};
	for(const auto &r_answer : p_answer_list) {
		for(const auto &r_output : p_output_list) {
			SCOPED_TRACE(r_answer.v_args.back() + " into " + r_output.p_s_output);
			TProgramRun t_run;
			RunProgram(t_run, r_answer.v_env, "", r_answer.v_args, r_output.n_stdout);
			EXPECT_EQ(2, t_run.n_status);
			EXPECT_EQ("error: cannot write to standard output\n", t_run.s_stderr);
			EXPECT_EQ(std::vector<std::string>(), t_run.v_Files());
		}
	}
}

TEST(Options, UnknownOptionIsRefusedWithTheUsageAndStatus2)
{
	const std::string s_usage = s_Usage();
	const struct {
		std::vector<std::string> v_env;
		std::vector<std::string> v_args;
		const char *p_s_refused;
	} p_case_list[] = {
		// refused before any display is needed: no window can be opened
		{{"DISPLAY="}, {"--bogus"}, "--bogus"},
		{{"DISPLAY="}, {"--portable-filter", "--check-states"}, "--check-states"},
		{{"DISPLAY="}, {"--help", "--gl-infos"}, "--gl-infos"},
		{{"DISPLAY="}, {"--"}, "--"},
		// a single-dash word may be GLUT's: refused once GLUT has taken its own
		{{}, {"-x"}, "-x"},
		{{}, {"--gl-info", "-check-state"}, "-check-state"},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_refused);
		TProgramRun t_run;
		RunProgram(t_run, r_case.v_env, "", r_case.v_args);
		EXPECT_EQ(2, t_run.n_status);
		EXPECT_EQ("", t_run.s_stdout);
		EXPECT_EQ("error: unknown option '" + std::string(r_case.p_s_refused) + "'\n" + s_usage, t_run.s_stderr);
		EXPECT_EQ(std::vector<std::string>(), t_run.v_Files());
	}
}

} // namespace
