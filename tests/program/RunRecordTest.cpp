// The run's record of --record FILE: the same run with and without it prints
// the same lines, ends with the same status and writes the same images; the
// record holds what the run met and did, on a complete run, on the failed
// stage of the default run and on ends before any stage.
#include "ProgramRun.h"
#include "tests/support/RunOutput.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TJSON = nlohmann::json;

const char *const p_s_record_name = "run.json";

/** The record a run wrote into its directory; a null value (and a failure) when it is no JSON. */
TJSON t_Record(const TProgramRun &r_run)
{
	const std::string s_text = s_ReadFile(r_run.s_dir + "/" + p_s_record_name);
	TJSON t_record = TJSON::parse(s_text, nullptr, false);
	EXPECT_FALSE(t_record.is_discarded()) << s_text;
	return (t_record.is_discarded())? TJSON() : t_record;
}

/** The command line RunProgram gives the program for v_args. */
std::vector<std::string> v_CommandLine(const std::vector<std::string> &v_args)
{
	std::vector<std::string> v_line;
	if(b_ProgramOnEGL())
		v_line = {"--platform", "egl"};
	v_line.insert(v_line.end(), v_args.begin(), v_args.end());
	return v_line;
}

/** Names of the record's entries of r_list (stages or files), in order. */
std::vector<std::string> v_Names(const TJSON &r_list)
{
	std::vector<std::string> v_names;
	for(const TJSON &r_entry : r_list)
		v_names.push_back(r_entry.value("name", std::string("(no name)")));
	return v_names;
}

/** The value of a line "KEY: VALUE" of s_text, or "(none)". */
std::string s_LineValue(const std::string &s_text, const std::string &s_key)
{
	for(const std::string &s_line : v_Lines(s_text)) {
		if(!s_line.compare(0, s_key.size() + 2, s_key + ": "))
			return s_line.substr(s_key.size() + 2);
	}
	return "(none)";
}

TEST(RunRecord, TheRecordChangesNoLineStatusOrFileAndHoldsTheRun)
{
	const std::vector<std::string> v_all_stages(p_s_run_stage_list, p_s_run_stage_list + stage_Count);
	const struct {
		const char *p_s_case;
		std::vector<std::string> v_args;
		int n_files;                  ///< files of the run, from the first
		int n_stages;                 ///< stages begun, from the first
		bool b_last_ended;            ///< the last stage begun also ended
		const char *p_s_failed_stage; ///< null: no failure
	} p_case_list[] = {
		// Mesa refuses the option of the assembly program: pass 0 fails
		{"default run", {}, 6, 4, false, "box filter pass 0"},
		{"portable filter, checked", {"--portable-filter", "--check-state"}, 8, stage_Count, true, nullptr},
		{"checked only", {"--check-state"}, 6, 4, false, "box filter pass 0"},
		{"context strings only", {"--gl-info"}, 0, 0, false, nullptr}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		std::vector<std::string> v_recorded_args = r_case.v_args;
		v_recorded_args.insert(v_recorded_args.end(), {"--record", p_s_record_name});
		TProgramRun t_plain, t_recorded;
		RunProgram(t_plain, {}, "", r_case.v_args);
		RunProgram(t_recorded, {}, "", v_recorded_args);
		EXPECT_EQ(t_plain.s_stdout, t_recorded.s_stdout);
		EXPECT_EQ(t_plain.s_stderr, t_recorded.s_stderr);
		EXPECT_EQ(t_plain.n_status, t_recorded.n_status);
		std::vector<std::string> v_names = t_recorded.v_Files();
		v_names.erase(std::remove(v_names.begin(), v_names.end(), p_s_record_name), v_names.end());
		EXPECT_EQ(t_plain.v_Files(), v_names);
		EXPECT_EQ(t_plain.v_File(p_s_run_file_list[file_Noise]), t_recorded.v_File(p_s_run_file_list[file_Noise]));

		const TJSON t_record = t_Record(t_recorded);
		ASSERT_TRUE(t_record.is_object());
		EXPECT_EQ(1, t_record.value("format", 0));
		EXPECT_EQ(TJSON(t_plain.n_status), t_record["status"]);
		EXPECT_EQ(TJSON((b_ProgramOnEGL())? "egl" : "glx"), t_record["platform"]);
		EXPECT_EQ(TJSON(v_CommandLine(v_recorded_args)), t_record["options"]);
		// the options as the program read them
		const TJSON &r_settings = t_record["settings"];
		EXPECT_EQ(t_record["platform"], r_settings["platform"]);
		const struct {
			const char *p_s_key, *p_s_option;
		} p_flag_list[] = {{"portable_filter", "--portable-filter"}, {"check_state", "--check-state"},
			{"gl_info", "--gl-info"}, {"list_devices", "--list-devices"}};
		for(const auto &r_flag : p_flag_list) {
			EXPECT_EQ(TJSON(std::count(r_case.v_args.begin(), r_case.v_args.end(), r_flag.p_s_option) > 0),
				r_settings[r_flag.p_s_key]) << r_flag.p_s_key;
		}
		EXPECT_EQ(TJSON(p_s_record_name), r_settings["record"]);
		EXPECT_TRUE(t_record["workarounds"].is_array());
		// the context's strings, as --gl-info prints them
		const std::string s_renderer = t_record["gl"].value("GL_RENDERER", std::string());
		EXPECT_FALSE(s_renderer.empty());
		if(r_case.v_args == std::vector<std::string>{"--gl-info"}) {
			for(const char *p_s_key : {"GL_VENDOR", "GL_RENDERER", "GL_VERSION"})
				EXPECT_EQ(s_LineValue(t_plain.s_stdout, p_s_key), t_record["gl"].value(p_s_key, "(none)"));
		}

		// the files in the order written, each at its time; the stages likewise
		EXPECT_EQ(std::vector<std::string>(p_s_run_file_list, p_s_run_file_list + r_case.n_files),
			v_Names(t_record["files"]));
		EXPECT_EQ(std::vector<std::string>(v_all_stages.begin(), v_all_stages.begin() + r_case.n_stages),
			v_Names(t_record["stages"]));
		double f_last = 0;
		for(const TJSON &r_stage : t_record["stages"]) {
			const double f_begun = r_stage["begun"].value("seconds", -1.0);
			EXPECT_LE(f_last, f_begun);
			f_last = f_begun;
			const bool b_last = &r_stage == &t_record["stages"].back();
			EXPECT_EQ(!b_last || r_case.b_last_ended, !r_stage["ended"].is_null()) << r_stage.dump();
			if(!r_stage["ended"].is_null()) {
				EXPECT_LE(f_begun, r_stage["ended"].value("seconds", -1.0));
			}
		}

		const TJSON &r_failure = t_record["failure"];
		if(!r_case.p_s_failed_stage) {
			EXPECT_TRUE(r_failure.is_null()) << r_failure.dump();
			continue;
		}
		ASSERT_TRUE(r_failure.is_object());
		EXPECT_EQ(r_case.p_s_failed_stage, r_failure.value("stage", ""));
		EXPECT_EQ("compile", r_failure.value("kind", ""));
		EXPECT_EQ("ARB assembly program", r_failure.value("back_end", ""));
		// the driver's log, as standard error shows it after the error line
		const std::string s_log = r_failure.value("log", "");
		EXPECT_EQ(0u, s_log.find("=== fragment program (ARB) ===\n")) << s_log;
		EXPECT_NE(std::string::npos, t_plain.s_stderr.find("error: error compiling shader:\n" + s_log));
	}
}

TEST(RunRecord, EachCheckOfTheRunIsInTheRecordWithItsStageAndCount)
{
	TProgramRun t_run;
	RunProgram(t_run, {}, "", {"--portable-filter", "--check-state", "--record", p_s_record_name});
	ASSERT_EQ(0, t_run.n_status) << t_run.s_stderr;
	// the counts the check lines print, in order
	std::vector<std::string> v_printed;
	for(const std::string &s_line : v_Lines(t_run.s_stdout)) {
		if(b_IsConsistentStateLine(s_line))
			v_printed.push_back("state " + s_line.substr(s_line.find('(') + 1, s_line.find(' ', s_line.find('(')) - s_line.find('(') - 1));
		else if(!s_line.compare(0, 5, "\tall "))
			v_printed.push_back("released " + s_line.substr(5, s_line.find(' ', 5) - 5));
	}
	const TJSON t_record = t_Record(t_run);
	std::vector<std::string> v_recorded, v_stages;
	for(const TJSON &r_check : t_record["checks"]) {
		EXPECT_EQ(TJSON(true), r_check["passed"]);
		EXPECT_TRUE(r_check["reason"].is_null());
		v_recorded.push_back(r_check.value("kind", "") + " " + std::to_string(r_check.value("count", -1)));
		v_stages.push_back(r_check.value("stage", ""));
	}
	EXPECT_EQ(v_printed, v_recorded);
	EXPECT_EQ(std::vector<std::string>(p_s_run_stage_list, p_s_run_stage_list + stage_Count), v_stages);
}

TEST(RunRecord, EndsBeforeAnyStageAreRecordedToo)
{
	const struct {
		const char *p_s_case;
		std::vector<std::string> v_env, v_args;
		int n_stdout;
		int n_status;
		TJSON t_recorded_status;  ///< the record's: null where GLUT exits on its own
		const char *p_s_stderr;   ///< null: not compared
		const char *p_s_kind;
		bool b_message_printed;   ///< the failure's message is the error line's
		bool b_glx_only;
	} p_case_list[] = {
		// the answer of --gl-info lost on a full disk
		{"lost answer", {}, {"--gl-info"}, out_DevFull, 2, 2, "error: cannot write to standard output\n", "output",
			true, false},
		{"no such device", {}, {"--platform", "egl", "--device", "99"}, out_Captured, 255, 255, nullptr, "context",
			true, false},
		// freeglut prints its own line and exits with 1 from inside glutInit
		{"no display", {"DISPLAY=:1999"}, {}, out_Captured, 1, TJSON(), nullptr, "context", false, true}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		if(r_case.b_glx_only && b_ProgramOnEGL())
			continue;
		std::vector<std::string> v_args = r_case.v_args;
		v_args.insert(v_args.end(), {"--record", p_s_record_name});
		TProgramRun t_run;
		RunProgram(t_run, r_case.v_env, "", v_args, r_case.n_stdout);
		EXPECT_EQ(r_case.n_status, t_run.n_status) << t_run.s_stderr;
		if(r_case.p_s_stderr) {
			EXPECT_EQ(r_case.p_s_stderr, t_run.s_stderr);
		}
		const TJSON t_record = t_Record(t_run);
		ASSERT_TRUE(t_record.is_object());
		EXPECT_EQ(r_case.t_recorded_status, t_record["status"]);
		ASSERT_TRUE(t_record["failure"].is_object());
		EXPECT_EQ(r_case.p_s_kind, t_record["failure"].value("kind", ""));
		if(r_case.b_message_printed) {
			EXPECT_NE(std::string::npos,
				t_run.s_stderr.find("error: " + t_record["failure"].value("message", "(none)") + "\n"));
		}
		EXPECT_TRUE(t_record["stages"].empty());
		EXPECT_TRUE(t_record["files"].empty());
	}
}

} // namespace
