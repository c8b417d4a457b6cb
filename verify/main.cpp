// kestrava-verify: checks the images a benchmark run wrote into a directory.
#include "verify/ExpectedImages.h"
#include "verify/JSONVerdicts.h"
#include "verify/Verify.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char *const p_s_usage =
	"usage: kestrava-verify [--json] [--expected-dir EDIR] [--time HH:MM[:SS]] [DIR]\n"
	"Checks the TGA files that a run of kestrava-bench wrote into DIR (default: the\n"
	"current directory), from 0_empty.tga to 7_clock_box_glsl.tga, against what a\n"
	"correct run must show, and prints one line per file: \"NAME: consistent\",\n"
	"\"NAME: inconsistent: REASON\" or \"NAME: missing\".\n"
	"A failed run writes fewer files; missing files alone do not fail the check.\n"
	"The hands of 3_clock.tga must show the local time at which the file was last\n"
	"modified, within a minute either way, or the time given with --time.\n"
	"  --json              print the verdicts as one JSON object instead:\n"
	"                      {\"directory\": DIR, \"files\": [{\"name\", \"verdict\", \"reason\",\n"
	"                      \"expected\"}, ...]}, the eight files in the run's order\n"
	"  --expected-dir EDIR for each inconsistent file whose pixels are known (the\n"
	"                      noise, the two solid colours, the filtered clock), write\n"
	"                      them as EDIR/NAME.expected.tga (the JSON's \"expected\")\n"
	"  --time HH:MM[:SS]   the time of day the clock must show\n"
	"Exit status: 0 when no present file is inconsistent, 1 when one is, 2 when\n"
	"the command line or DIR is unusable, or the verdicts or an expected image\n"
	"cannot be written.\n";

struct TOptions {
	bool b_json = false;
	const char *p_s_expected_dir = nullptr;
	bool b_time = false;
	TClockTime t_time;
	const char *p_s_dir = ".";
};

/** Reads the command line; returns -1 to go on, or the exit status. */
int n_ReadOptions(int n_arg_num, char **p_arg_list, TOptions &r_options)
{
	bool b_have_dir = false, b_options_end = false;
	for(int i = 1; i < n_arg_num; ++ i) {
		const char *p_s_arg = p_arg_list[i];
		const bool b_option = !b_options_end && p_s_arg[0] == '-' && p_s_arg[1];
		const bool b_value = i + 1 < n_arg_num;
		if(b_option && (!std::strcmp(p_s_arg, "-h") || !std::strcmp(p_s_arg, "--help"))) {
			std::fputs(p_s_usage, stdout);
			return 0;
		} else if(b_option && !std::strcmp(p_s_arg, "--")) {
			b_options_end = true;
		} else if(b_option && !std::strcmp(p_s_arg, "--json")) {
			r_options.b_json = true;
		} else if(b_option && !b_value && (!std::strcmp(p_s_arg, "--expected-dir") ||
		   !std::strcmp(p_s_arg, "--time"))) {
			std::fprintf(stderr, "kestrava-verify: option '%s' needs a value\n%s", p_s_arg, p_s_usage);
			return 2;
		} else if(b_option && !std::strcmp(p_s_arg, "--expected-dir")) {
			r_options.p_s_expected_dir = p_arg_list[++ i];
		} else if(b_option && !std::strcmp(p_s_arg, "--time")) {
			r_options.b_time = true;
			if(!b_ParseClockTime(p_arg_list[++ i], r_options.t_time)) {
				std::fprintf(stderr, "kestrava-verify: --time takes HH:MM or HH:MM:SS, not '%s'\n",
					p_arg_list[i]);
				return 2;
			}
		} else if(b_option) {
			std::fprintf(stderr, "kestrava-verify: unknown option '%s'\n%s", p_s_arg, p_s_usage);
			return 2;
		} else if(b_have_dir) {
			std::fputs(p_s_usage, stderr);
			return 2;
		} else {
			r_options.p_s_dir = p_s_arg;
			b_have_dir = true;
		}
	}
	return -1;
}

/**
 * Flushes and closes standard output: verdicts that did not reach it (a full
 * disk, a closed pipe) must not pass for a check that ran.
 */
int n_FinishOutput(int n_status)
{
	const bool b_failed = std::fflush(stdout) != 0 || std::ferror(stdout);
	const int n_error = errno;
	if(std::fclose(stdout) != 0 || b_failed) {
		std::fprintf(stderr, "kestrava-verify: cannot write the verdicts: %s\n",
			std::strerror((b_failed)? n_error : errno));
		return 2;
	}
	return n_status;
}

int n_Verify(const TOptions &r_options)
{
	struct stat t_stat;
	if(stat(r_options.p_s_dir, &t_stat) != 0 || !S_ISDIR(t_stat.st_mode)) {
		// otherwise a mistyped directory would pass as a run that wrote nothing
		std::fprintf(stderr, "kestrava-verify: %s is not a directory\n", r_options.p_s_dir);
		return 2;
	}
	const std::map<std::string, TVerifyInput> t_files = t_ReadRunFiles(r_options.p_s_dir);
	const std::vector<TFileVerdict> v_verdicts =
		v_VerifyFiles(t_files, (r_options.b_time)? &r_options.t_time : nullptr);
	int n_status = 0;
	for(const TFileVerdict &r_verdict : v_verdicts) {
		if(r_verdict.n_verdict == verdict_Inconsistent)
			n_status = 1;
	}
	std::vector<std::string> v_expected_paths;
	if(r_options.p_s_expected_dir) {
		std::string s_errors;
		v_expected_paths = v_WriteExpectedImages(r_options.p_s_expected_dir, t_files, v_verdicts, s_errors);
		if(!s_errors.empty()) {
			std::fprintf(stderr, "kestrava-verify: %s", s_errors.c_str());
			n_status = 2;
		}
	}
	if(r_options.b_json)
		std::fputs(s_VerdictsJSON(r_options.p_s_dir, v_verdicts, v_expected_paths).c_str(), stdout);
	else {
		for(const TFileVerdict &r_verdict : v_verdicts)
			std::printf("%s\n", s_FormatVerdict(r_verdict).c_str());
	}
	return n_status;
}

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	// a closed pipe on standard output is then a failed write, not a silent death
	std::signal(SIGPIPE, SIG_IGN);
	TOptions t_options;
	const int n_status = n_ReadOptions(n_arg_num, p_arg_list, t_options);
	return n_FinishOutput((n_status >= 0)? n_status : n_Verify(t_options));
}
