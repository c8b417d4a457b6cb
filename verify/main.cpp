// kestrava-verify: checks the images a benchmark run wrote into a directory.
#include "verify/Verify.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

namespace {

const char *const p_s_usage =
	"usage: kestrava-verify [DIR]\n"
	"Checks the TGA files that a run of kestrava-bench wrote into DIR (default: the\n"
	"current directory), from 0_empty.tga to 7_clock_box_glsl.tga, against what a\n"
	"correct run must show, and prints one line per file: \"NAME: consistent\",\n"
	"\"NAME: inconsistent: REASON\" or \"NAME: missing\".\n"
	"A failed run writes fewer files; missing files alone do not fail the check.\n"
	"Exit status: 0 when no present file is inconsistent, 1 when one is, 2 when\n"
	"the command line or DIR is unusable.\n";

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	if(n_arg_num > 2) {
		std::fputs(p_s_usage, stderr);
		return 2;
	}
	if(n_arg_num == 2 && (!std::strcmp(p_arg_list[1], "-h") || !std::strcmp(p_arg_list[1], "--help"))) {
		std::fputs(p_s_usage, stdout);
		return 0;
	}
	const char *p_s_dir = (n_arg_num == 2)? p_arg_list[1] : ".";
	struct stat t_stat;
	if(stat(p_s_dir, &t_stat) != 0 || !S_ISDIR(t_stat.st_mode)) {
		// otherwise a mistyped directory would pass as a run that wrote nothing
		std::fprintf(stderr, "kestrava-verify: %s is not a directory\n", p_s_dir);
		return 2;
	}
	bool b_inconsistent = false;
	for(const TFileVerdict &r_verdict : v_VerifyFiles(t_ReadRunFiles(p_s_dir))) {
		std::printf("%s\n", s_FormatVerdict(r_verdict).c_str());
		b_inconsistent |= r_verdict.n_verdict == verdict_Inconsistent;
	}
	return (b_inconsistent)? 1 : 0;
}
