// --debug-output as a user sees it: the driver's own words for an invalid
// call planted from outside the library (tests/shim, preloaded),
// under the stage that made it; nothing of the kind in a clean run; the
// repeats counted and each kind capped; the warning where the context has
// neither extension; the groups, labels and the debug context in a trace.
#include "ProgramRun.h"
#include "tests/support/RemoveTree.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string s_shim = std::string("LD_PRELOAD=") + KESTRAVA_INVALID_CALL_SHIM;
/** The shim's version and extension string of a context with GL_ARB_debug_output only. */
const std::vector<std::string> v_arb_only_env = {s_shim, "KESTRAVA_SHIM_VERSION=4.2",
	"KESTRAVA_SHIM_HIDE_EXTENSIONS=GL_KHR_debug"};

/** The "debug: " lines of a run's standard error. */
std::vector<std::string> v_DebugLines(const std::string &s_stderr)
{
	std::vector<std::string> v_lines;
	for(const std::string &s_line : v_Lines(s_stderr)) {
		if(!s_line.compare(0, 7, "debug: "))
			v_lines.push_back(s_line);
	}
	return v_lines;
}

/** The "debug: " lines of messages of type error. */
std::vector<std::string> v_ErrorLines(const std::string &s_stderr)
{
	static const std::regex t_error("debug: [^:]+: [a-zA-Z ]+ error, severity [a-z]+, id [0-9]+: .*");
	std::vector<std::string> v_lines;
	for(const std::string &s_line : v_DebugLines(s_stderr)) {
		if(std::regex_match(s_line, t_error))
			v_lines.push_back(s_line);
	}
	return v_lines;
}

/** Standard error without its "debug: " lines. */
std::string s_WithoutDebugLines(const std::string &s_stderr)
{
	std::string s_rest;
	for(const std::string &s_line : v_Lines(s_stderr)) {
		if(s_line.compare(0, 7, "debug: "))
			s_rest += s_line + "\n";
	}
	return s_rest;
}

/** Mesa's words for the shim's call number i (the value 0x10000 + i). */
std::string s_MesaText(int i)
{
	char p_s_text[64];
	std::snprintf(p_s_text, sizeof(p_s_text), "GL_INVALID_ENUM in glEnable(0x%x)", 0x10000 + i);
	return p_s_text;
}

TEST(DebugOutput, AnInvalidCallIsReportedInItsStageInTheDriversWords)
{
	const struct {
		const char *p_s_context;
		std::vector<std::string> v_env;
	} p_case_list[] = {
		{"GL_KHR_debug", {s_shim}},
		{"GL_ARB_debug_output alone", v_arb_only_env},
		// GLX cannot make the debug context GLUT is asked for: the window
		// gets an ordinary one instead of an X error, GL_KHR_debug is turned on
		{"OpenGL 2.1", {s_shim, "MESA_GL_VERSION_OVERRIDE=2.1"}},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_context);
		TProgramRun t_run;
		RunProgram(t_run, r_case.v_env, "", {"--debug-output", "--portable-filter"});
		EXPECT_EQ(t_run.n_status, 0) << t_run.s_stderr;
		const std::regex t_line("debug: clock: API error, severity high, id [0-9]+: (.*)");
		const std::vector<std::string> v_errors = v_ErrorLines(t_run.s_stderr);
		ASSERT_EQ(v_errors.size(), 1u) << t_run.s_stderr;
		std::smatch t_match;
		ASSERT_TRUE(std::regex_match(v_errors[0], t_match, t_line)) << v_errors[0];
		EXPECT_EQ(t_match[1].str(), s_MesaText(0));
		EXPECT_TRUE(std::regex_search(t_run.s_stdout, std::regex("\ndebug output: messages [0-9]+ \\(high 1, "
			"medium [0-9]+, low [0-9]+, notification [0-9]+\\), kept [0-9]+ \\([0-9]+ with their repeats\\), "
			"counted only 0\n$"))) << t_run.s_stdout;
	}
}

TEST(DebugOutput, ACleanRunReportsNoErrorAndKeepsItsOutput)
{
	TProgramRun t_plain, t_debug;
	RunProgram(t_plain, {}, "", {"--portable-filter"});
	RunProgram(t_debug, {}, "", {"--debug-output", "--portable-filter"});
	EXPECT_EQ(t_debug.n_status, 0);
	EXPECT_EQ(v_ErrorLines(t_debug.s_stderr), std::vector<std::string>());
	// the progress lines are the plain run's, then the account
	ASSERT_EQ(t_debug.s_stdout.compare(0, t_plain.s_stdout.size(), t_plain.s_stdout), 0) << t_debug.s_stdout;
	EXPECT_TRUE(std::regex_match(t_debug.s_stdout.substr(t_plain.s_stdout.size()),
		std::regex("debug output: messages [0-9]+ \\(high 0, medium [0-9]+, low [0-9]+, notification [0-9]+\\), "
			"kept [0-9]+ \\([0-9]+ with their repeats\\), counted only 0\n"))) << t_debug.s_stdout;
	EXPECT_EQ(s_WithoutDebugLines(t_debug.s_stderr), t_plain.s_stderr);
	EXPECT_EQ(t_debug.v_Files(), t_plain.v_Files());
}

TEST(DebugOutput, WithoutTheOptionTheDriverIsNotAsked)
{
	TProgramRun t_plain, t_shim;
	RunProgram(t_plain, {}, "", {"--portable-filter"});
	RunProgram(t_shim, {s_shim}, "", {"--portable-filter"});
	EXPECT_EQ(t_shim.n_status, 0);
	EXPECT_EQ(t_shim.s_stdout, t_plain.s_stdout);
	EXPECT_EQ(t_shim.s_stderr, t_plain.s_stderr);
}

TEST(DebugOutput, RepeatsAreCountedAndEachKindKeepsAHundredTexts)
{
	// 1000 calls of 200 values: each value five times; the first 100 values
	// are kept with five each, the other 500 messages only counted
	TProgramRun t_run;
	RunProgram(t_run, {s_shim, "KESTRAVA_SHIM_INVALID_CALLS=1000"}, "", {"--debug-output", "--portable-filter"});
	EXPECT_EQ(t_run.n_status, 0) << t_run.s_stderr;
	const std::vector<std::string> v_errors = v_ErrorLines(t_run.s_stderr);
	ASSERT_EQ(v_errors.size(), 100u);
	const std::string s_head = "debug: clock: API error, severity high, id ";
	for(int i = 0; i < 100; ++ i) {
		const std::string &r_s_line = v_errors[size_t(i)], s_end = ": " + s_MesaText(i);
		EXPECT_EQ(r_s_line.compare(0, s_head.size(), s_head), 0) << r_s_line;
		EXPECT_EQ(r_s_line.substr(r_s_line.size() - s_end.size()), s_end);
	}
	std::smatch t_match;
	ASSERT_TRUE(std::regex_search(t_run.s_stdout, t_match, std::regex("debug output: messages ([0-9]+) \\(high 1000, "
		"medium [0-9]+, low [0-9]+, notification [0-9]+\\), kept ([0-9]+) \\(([0-9]+) with their repeats\\), "
		"counted only 500\n"))) << t_run.s_stdout;
	// the driver's other messages (softpipe's shader notices) each once
	const int n_others = std::atoi(t_match[1].str().c_str()) - 1000;
	EXPECT_EQ(std::atoi(t_match[2].str().c_str()), 100 + n_others);
	EXPECT_EQ(std::atoi(t_match[3].str().c_str()), 500 + n_others);
}

TEST(DebugOutput, WithNeitherExtensionOneWarningAndTheRunGoesOn)
{
	TProgramRun t_plain, t_run;
	RunProgram(t_plain, {}, "", {"--portable-filter"});
	RunProgram(t_run, {s_shim, "KESTRAVA_SHIM_VERSION=4.2",
		"KESTRAVA_SHIM_HIDE_EXTENSIONS=GL_KHR_debug GL_ARB_debug_output"}, "", {"--debug-output", "--portable-filter"});
	EXPECT_EQ(t_run.n_status, 0);
	EXPECT_EQ(t_run.s_stderr, "warning: --debug-output: the context offers neither GL_KHR_debug nor "
		"GL_ARB_debug_output; the run goes on without the driver's messages\n" + t_plain.s_stderr);
	EXPECT_EQ(t_run.s_stdout, t_plain.s_stdout);
	EXPECT_EQ(t_run.v_Files(), t_plain.v_Files());
}

TEST(DebugOutput, TheRecordKeepsTheMessagesUnderTheStagesItNames)
{
	// the default run: Mesa refuses the box filter's assembly program, and says why
	TProgramRun t_run;
	t_run.s_dir = s_NewRunDirectory();
	ASSERT_FALSE(t_run.s_dir.empty());
	RunProgram(t_run, {s_shim}, t_run.s_dir, {"--debug-output", "--record", "record.json"});
	EXPECT_EQ(t_run.n_status, 255);
	const nlohmann::json t_record = nlohmann::json::parse(s_ReadFile(t_run.s_dir + "/record.json"), nullptr, false);
	RemoveTree(t_run.s_dir);
	ASSERT_TRUE(t_record.is_object());
	std::set<std::string> t_stages;
	for(const nlohmann::json &r_stage : t_record.at("stages"))
		t_stages.insert(r_stage.at("name").get<std::string>());
	const nlohmann::json &r_debug = t_record.at("debug_output");
	EXPECT_EQ(r_debug.at("interface"), "GL_KHR_debug");
	EXPECT_EQ(r_debug.at("counts").at("high"), 2);
	std::vector<std::string> v_errors;
	for(const nlohmann::json &r_message : r_debug.at("messages")) {
		EXPECT_EQ(t_stages.count(r_message.at("stage").get<std::string>()), 1u) << r_message.dump();
		if(r_message.at("type") == "error")
			v_errors.push_back(r_message.at("stage").get<std::string>() + ": " + r_message.at("text").get<std::string>());
	}
	EXPECT_EQ(v_errors, std::vector<std::string>({"clock: " + s_MesaText(0), "box filter pass 0: "
		"GL_INVALID_OPERATION in glProgramStringARB(invalid ARB fragment program option)"}));
	EXPECT_EQ(r_debug.at("counted_only"), nlohmann::json::array());
}

TEST(DebugOutput, AnApitraceTraceShowsTheDebugContextTheGroupsAndTheLabels)
{
	if(std::system("command -v apitrace >/dev/null 2>&1"))
		GTEST_SKIP() << "apitrace is not installed (scripts/test-packages.txt)";
	const std::string s_dir = s_NewRunDirectory();
	ASSERT_FALSE(s_dir.empty());
	const std::string s_command = "cd '" + s_dir + "' && apitrace trace " + ((b_ProgramOnEGL())? "-a egl " : "") +
		"-o run.trace '" KESTRAVA_BENCH_PATH "' " + ((b_ProgramOnEGL())? "--platform egl " : "") +
		"--debug-output --portable-filter >out.txt 2>err.txt </dev/null && "
		"apitrace dump --color=never --multiline=no run.trace >dump.txt 2>/dev/null";
	const int n_status = std::system(s_command.c_str());
	const std::string s_dump = s_ReadFile(s_dir + "/dump.txt");
	const std::string s_err = s_ReadFile(s_dir + "/err.txt");
	RemoveTree(s_dir);
	ASSERT_EQ(n_status, 0) << s_err;

	// the groups in the order of the run, each closed
	std::vector<std::string> v_groups;
	int n_depth = 0, n_max_depth = 0;
	std::set<std::string> t_labels;
	bool b_debug_context = false;
	const std::regex t_push("glPushDebugGroup\\(source = GL_DEBUG_SOURCE_APPLICATION, id = 0, length = -1, "
		"message = \"([^\"]*)\"\\)");
	const std::regex t_label("glObjectLabel\\(identifier = (GL_[A-Z]+), name = [1-9][0-9]*, length = -1, "
		"label = \"([^\"]*)\"\\)");
	for(const std::string &s_line : v_Lines(s_dump)) {
		std::smatch t_match;
		if(std::regex_search(s_line, t_match, t_push)) {
			v_groups.push_back(t_match[1].str());
			n_max_depth = std::max(n_max_depth, ++ n_depth);
		} else if(s_line.find("glPopDebugGroup()") != std::string::npos)
			-- n_depth;
		else if(std::regex_search(s_line, t_match, t_label))
			t_labels.insert(t_match[1].str() + " " + t_match[2].str());
		else if(s_line.find((b_ProgramOnEGL())? "eglCreateContext(" : "glXCreateContextAttribsARB(") != std::string::npos) {
			b_debug_context = s_line.find((b_ProgramOnEGL())? "EGL_CONTEXT_FLAGS_KHR, EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR" :
				"GLX_CONTEXT_FLAGS_ARB, GLX_CONTEXT_DEBUG_BIT_ARB") != std::string::npos;
		}
	}
	EXPECT_TRUE(b_debug_context);
	EXPECT_EQ(v_groups, std::vector<std::string>({"state guard and textures", "clock", "multiple render targets",
		"box filter", "box filter pass 0", "box filter pass 1", "cleanup", "cleanup"}));
	EXPECT_EQ(n_depth, 0);
	EXPECT_EQ(n_max_depth, 2);
	EXPECT_EQ(t_labels, std::set<std::string>({"GL_TEXTURE texture 0", "GL_TEXTURE texture 1",
		"GL_TEXTURE clock texture", "GL_FRAMEBUFFER clock frame buffer",
		"GL_RENDERBUFFER clock frame buffer depth buffer", "GL_FRAMEBUFFER multiple render targets frame buffer",
		"GL_RENDERBUFFER multiple render targets frame buffer depth buffer",
		"GL_PROGRAM multiple render targets shader", "GL_PROGRAM box filter pass 1"}));
}

} // namespace
