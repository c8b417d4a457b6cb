// The program's command-line options (see Options.h).
#include "driver/Options.h"

#include <cstring>

namespace {

// One row drives both the parsing and the help text; the member pointer names the flag that the
// option sets.
struct TOptionName {
	const char *p_s_name;
	bool TOptions::*p_flag;
	const char *p_s_help;
};

const TOptionName p_option_list[] = {
	{"--portable-filter", &TOptions::b_PortableFilter,
		"pass 0 of the box filter in plain ARBfp1.0, for OpenGL\n"
		"                      without NV_fragment_program2"},
	{"--check-state", &TOptions::b_CheckState,
		"after each stage, compare the state record with OpenGL;\n"
		"                      after the cleanup, ask for every OpenGL object made"},
	{"--gl-info", &TOptions::b_GLInfo,
		"print the context's GL_VENDOR, GL_RENDERER and GL_VERSION\n"
		"                      and run no stage"},
	{"--help", &TOptions::b_Help, "print this text"},
};

} // namespace

// Flags are only ever set here, so the caller supplies the defaults, and those set before an
// unknown option stay set when this returns false.
bool b_ReadOptions(int n_arg_num, const char *const *p_arg_list, bool b_long_only, TOptions &r_options)
{
	for(int i = 1; i < n_arg_num; ++ i) {
		const char *p_s_arg = p_arg_list[i];
		// Words without a dash are skipped, such as the NAME after -display. With b_long_only, so
		// are single-dash options, which are GLUT's. Reading the second character is in bounds,
		// since after a dash there is at least the terminator.
		if(p_s_arg[0] != '-' || (b_long_only && p_s_arg[1] != '-'))
			continue;
		bool b_known = false;
		for(const TOptionName &r_option : p_option_list) {
			if(!std::strcmp(p_s_arg, r_option.p_s_name)) {
				r_options.*r_option.p_flag = true;
				b_known = true;
			}
		}
		if(!b_known) {
			std::fprintf(stderr, "error: unknown option '%s'\n", p_s_arg);
			PrintUsage(stderr);
			return false;
		}
	}
	return true;
}

void PrintUsage(std::FILE *p_stream)
{
	std::fprintf(p_stream, "usage: kestrava-bench [GLUT OPTIONS] [OPTIONS]\n"
		"Runs the stages in a 1 by 1 GLUT window and writes 0_empty.tga to\n"
		"7_clock_box_glsl.tga into the working directory; status 0 after a\n"
		"complete run, 255 after a failure.\n"
		"options:\n");
	// Two spaces and a 20-column name put the help in column 22, which the continuation lines in
	// the table match with their own spaces.
	for(const TOptionName &r_option : p_option_list)
		std::fprintf(p_stream, "  %-20s%s\n", r_option.p_s_name, r_option.p_s_help);
	std::fprintf(p_stream, "GLUT's own options (such as -display NAME) go to GLUT.\n");
}
