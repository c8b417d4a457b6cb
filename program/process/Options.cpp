// The program's command-line options (see Options.h).
#include "program/process/Options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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
	{"--debug-output", &TOptions::b_DebugOutput,
		"a debug context: the driver's messages per stage on\n"
		"                      standard error, their account last; groups and labels"},
	{"--list-devices", &TOptions::b_ListDevices,
		"with --platform egl: print EGL's devices and run no stage"},
	{"--help", &TOptions::b_Help, "print this text"},
};

/**
 * A decimal number from n_min to n_max into r_n_value; false when p_s_value
 * is anything else (strtol alone would also take a sign and leading white
 * space).
 */
bool b_ReadDecimal(const char *p_s_value, long n_min, long n_max, int &r_n_value)
{
	char *p_s_end = nullptr;
	errno = 0;
	const long n_value = std::strtol(p_s_value, &p_s_end, 10);
	if(!(*p_s_value >= '0' && *p_s_value <= '9') || *p_s_end || errno || n_value < n_min || n_value > n_max)
		return false;
	r_n_value = int(n_value);
	return true;
}

/** The value of --platform; false (after the message) when it is neither name. */
bool b_ReadPlatform(const char *p_s_value, TOptions &r_options)
{
	for(EPlatform n_platform : {platform_GLX, platform_EGL}) {
		if(!std::strcmp(p_s_value, p_s_PlatformName(n_platform))) {
			r_options.n_Platform = n_platform;
			return true;
		}
	}
	std::fprintf(stderr, "error: unknown platform '%s' (glx or egl)\n", p_s_value);
	return false;
}

/** The value of --device: a decimal number from 0; false (after the message) otherwise. */
bool b_ReadDevice(const char *p_s_value, TOptions &r_options)
{
	if(!b_ReadDecimal(p_s_value, 0, INT_MAX, r_options.n_Device)) {
		std::fprintf(stderr, "error: bad device number '%s'\n", p_s_value);
		return false;
	}
	r_options.b_DeviceGiven = true;
	return true;
}

/** The value of --rounds: a decimal number from 1 to n_max_round_num; false (after the message) otherwise. */
bool b_ReadRounds(const char *p_s_value, TOptions &r_options)
{
	if(!b_ReadDecimal(p_s_value, 1, n_max_round_num, r_options.n_Rounds)) {
		std::fprintf(stderr, "error: bad number of rounds '%s' (1 to %d)\n", p_s_value, n_max_round_num);
		return false;
	}
	return true;
}

/** The value of --record: any file name but the empty one; false (after the message) for that. */
bool b_ReadRecord(const char *p_s_value, TOptions &r_options)
{
	if(!*p_s_value) {
		std::fprintf(stderr, "error: bad record file name ''\n");
		return false;
	}
	r_options.p_s_Record = p_s_value;
	return true;
}

/** The options that take the next argument as their value, each with its reader. */
const struct TValuedOptionName {
	const char *p_s_name;
	const char *p_s_value; ///< what the usage calls the value
	bool (*p_read)(const char *p_s_value, TOptions &r_options); ///< false after its message for a bad value
	const char *p_s_help;
} p_valued_option_list[] = {
	{"--platform", "NAME", &b_ReadPlatform, "glx (the default): the context of a GLUT window on an\n"
		"                      X server; egl: a context from EGL, no window, no X server"},
	{"--device", "N", &b_ReadDevice, "with --platform egl: EGL's device N (default 0)"},
	{"--record", "FILE", &b_ReadRecord, "write the run's record (JSON) to FILE, however the run ends"},
	{"--rounds", "N", &b_ReadRounds, "the whole run N times (1 to 1000000, default 1); the later\n"
		"                      rounds' images are compared with the first's, the objects\n"
		"                      and the memory of every round followed (docs/rounds.md)"},
};

/**
 * Reads p_s_arg, a known option, into r_options, taking the value of a
 * valued one from p_arg_list[r_i + 1]; 0 when p_s_arg is no option of the
 * program's, -1 after a message, 1 when read.
 */
int n_ReadOption(int n_arg_num, const char *const *p_arg_list, int &r_i, TOptions &r_options)
{
	const char *p_s_arg = p_arg_list[r_i];
	for(const TOptionName &r_option : p_option_list) {
		if(!std::strcmp(p_s_arg, r_option.p_s_name)) {
			r_options.*r_option.p_flag = true;
			return 1;
		}
	}
	for(const TValuedOptionName &r_option : p_valued_option_list) {
		if(std::strcmp(p_s_arg, r_option.p_s_name))
			continue;
		if(r_i + 1 >= n_arg_num) {
			std::fprintf(stderr, "error: option '%s' needs a value\n", p_s_arg);
			return -1;
		}
		return (r_option.p_read(p_arg_list[++ r_i], r_options))? 1 : -1;
	}
	return 0;
}

} // namespace

bool b_ReadOptions(int n_arg_num, const char *const *p_arg_list, bool b_long_only, TOptions &r_options)
{
	for(int i = 1; i < n_arg_num; ++ i) {
		const char *p_s_arg = p_arg_list[i];
		if(p_s_arg[0] != '-' || (b_long_only && p_s_arg[1] != '-'))
			continue;
		const int n_read = n_ReadOption(n_arg_num, p_arg_list, i, r_options);
		if(!n_read)
			std::fprintf(stderr, "error: unknown option '%s'\n", p_s_arg);
		if(n_read != 1) {
			PrintUsage(stderr);
			return false;
		}
	}
	if(r_options.n_Platform != platform_EGL && (r_options.b_DeviceGiven || r_options.b_ListDevices)) {
		std::fprintf(stderr, "error: --device and --list-devices need --platform egl\n");
		PrintUsage(stderr);
		return false;
	}
	return true;
}

const char *p_s_PlatformName(EPlatform n_platform)
{
	return (n_platform == platform_EGL)? "egl" : "glx";
}

void PrintUsage(std::FILE *p_stream)
{
	std::fprintf(p_stream, "usage: kestrava-bench [GLUT OPTIONS] [OPTIONS]\n"
		"Runs the stages in a 1 by 1 GLUT window (with --platform egl, in a\n"
		"context from EGL with no window) and writes 0_empty.tga to\n"
		"7_clock_box_glsl.tga into the working directory; status 0 after a\n"
		"complete run, 255 after a failure.\n"
		"options:\n");
	for(const TOptionName &r_option : p_option_list)
		std::fprintf(p_stream, "  %-20s%s\n", r_option.p_s_name, r_option.p_s_help);
	for(const TValuedOptionName &r_option : p_valued_option_list) {
		const std::string s_usage = std::string(r_option.p_s_name) + " " + r_option.p_s_value;
		std::fprintf(p_stream, "  %-20s%s\n", s_usage.c_str(), r_option.p_s_help);
	}
	std::fprintf(p_stream, "GLUT's own options (such as -display NAME) go to GLUT, on GLX only.\n");
}
