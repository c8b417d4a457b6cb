// kestrava-verify: checks the images a benchmark run wrote into a directory.
#include "verify/ExpectedImages.h"
#include "verify/JSONVerdicts.h"
#include "verify/Verify.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

const char *const p_s_usage =
	"usage: kestrava-verify [--json] [--expected-dir EDIR] [--time HH:MM[:SS]]\n"
	"                       [--written-since FILE] [--earlier EARLIER] [DIR]\n"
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
	"  --written-since FILE  a file last modified before FILE was not written by\n"
	"                      this run: \"NAME: left from an earlier run\" (JSON: verdict\n"
	"                      \"left\"), not judged, and like a missing file it does not\n"
	"                      fail the check\n"
	"  --earlier EARLIER   a file that is the very file (device and inode) at\n"
	"                      EARLIER/NAME, hard links made before the run, was not\n"
	"                      written by this run either, whatever its time\n"
	"Exit status: 0 when no present file is inconsistent, 1 when one is, 2 when\n"
	"the command line, DIR or FILE is unusable, memory runs out, or the verdicts\n"
	"or an expected image cannot be written.\n";

struct TOptions {
	bool b_json = false;
	const char *p_s_expected_dir = nullptr;
	bool b_time = false;
	TClockTime t_time;
	const char *p_s_written_since = nullptr;
	const char *p_s_earlier = nullptr;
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
		   !std::strcmp(p_s_arg, "--time") || !std::strcmp(p_s_arg, "--written-since") ||
		   !std::strcmp(p_s_arg, "--earlier"))) {
			std::fprintf(stderr, "kestrava-verify: option '%s' needs a value\n%s", p_s_arg, p_s_usage);
			return 2;
		} else if(b_option && !std::strcmp(p_s_arg, "--expected-dir")) {
			r_options.p_s_expected_dir = p_arg_list[++ i];
		} else if(b_option && !std::strcmp(p_s_arg, "--written-since")) {
			r_options.p_s_written_since = p_arg_list[++ i];
		} else if(b_option && !std::strcmp(p_s_arg, "--earlier")) {
			r_options.p_s_earlier = p_arg_list[++ i];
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

/** The modification time of the --written-since file; false after a message. */
bool b_WrittenSince(const char *p_s_file, struct timespec &r_since)
{
	struct stat t_stat;
	if(stat(p_s_file, &t_stat) != 0) {
		std::fprintf(stderr, "kestrava-verify: --written-since %s: %s\n", p_s_file, std::strerror(errno));
		return false;
	}
	if(!S_ISREG(t_stat.st_mode)) {
		// most likely the directory, given where the file was meant
		std::fprintf(stderr, "kestrava-verify: --written-since %s: not a regular file\n", p_s_file);
		return false;
	}
	r_since = t_stat.st_mtim;
	return true;
}

/**
 * Marks the files that are the very files (device and inode) at
 * EARLIER/NAME; false after a message when EARLIER is no directory.
 */
bool b_MarkEarlier(const char *p_s_earlier, std::map<std::string, TVerifyInput> &r_files)
{
	struct stat t_stat;
	if(stat(p_s_earlier, &t_stat) != 0 || !S_ISDIR(t_stat.st_mode)) {
		std::fprintf(stderr, "kestrava-verify: --earlier %s is not a directory\n", p_s_earlier);
		return false;
	}
	for(auto &r_file : r_files) {
		const std::string s_path = std::string(p_s_earlier) + "/" + r_file.first;
		r_file.second.b_earlier = r_file.second.b_has_modified && lstat(s_path.c_str(), &t_stat) == 0 &&
			t_stat.st_dev == r_file.second.n_device && t_stat.st_ino == r_file.second.n_inode;
	}
	return true;
}

int n_Verify(const TOptions &r_options)
{
	struct stat t_stat;
	if(stat(r_options.p_s_dir, &t_stat) != 0 || !S_ISDIR(t_stat.st_mode)) {
		// otherwise a mistyped directory would pass as a run that wrote nothing
		std::fprintf(stderr, "kestrava-verify: %s is not a directory\n", r_options.p_s_dir);
		return 2;
	}
	struct timespec t_since = {};
	if(r_options.p_s_written_since && !b_WrittenSince(r_options.p_s_written_since, t_since))
		return 2;
	std::map<std::string, TVerifyInput> t_files;
	std::string s_error;
	if(!b_ReadRunDirectory(r_options.p_s_dir, t_files, s_error)) {
		// eight verdicts of files that cannot be read would blame the files
		std::fprintf(stderr, "kestrava-verify: %s\n", s_error.c_str());
		return 2;
	}
	if(r_options.p_s_earlier && !b_MarkEarlier(r_options.p_s_earlier, t_files))
		return 2;
	const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files,
		(r_options.b_time)? &r_options.t_time : nullptr,
		(r_options.p_s_written_since)? &t_since : nullptr);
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
	// made whole before a byte goes out: running out of memory half-way
	// leaves no half list of verdicts behind
	std::string s_output;
	if(r_options.b_json)
		s_output = s_VerdictsJSON(r_options.p_s_dir, v_verdicts, v_expected_paths);
	else {
		for(const TFileVerdict &r_verdict : v_verdicts)
			s_output += s_FormatVerdict(r_verdict) + "\n";
	}
	std::fputs(s_output.c_str(), stdout);
	return n_status;
}

/** n_Verify, with memory exhaustion as a failure of the check rather than an abort. */
int n_VerifyInMemory(const TOptions &r_options)
{
	try {
		return n_Verify(r_options);
	} catch(const std::bad_alloc &) {
		std::fputs("kestrava-verify: not enough memory\n", stderr);
		return 2;
	}
}

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	// a closed pipe on standard output is then a failed write, not a silent death
	std::signal(SIGPIPE, SIG_IGN);
	TOptions t_options;
	const int n_status = n_ReadOptions(n_arg_num, p_arg_list, t_options);
	return n_FinishOutput((n_status >= 0)? n_status : n_VerifyInMemory(t_options));
}
