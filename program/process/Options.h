// The program's own command-line options. GLUT's options (single-dash words
// such as -display NAME) go to glutInit; the program's are all long options.
#ifndef KESTRAVA_PROGRAM_OPTIONS_H
#define KESTRAVA_PROGRAM_OPTIONS_H

#include "platform/PlatformChoice.h"

#include <cstdio>

struct TOptions {
	bool b_Help = false;           ///< --help: the usage, no window
	bool b_GLInfo = false;         ///< --gl-info: vendor, renderer and version of the context, no stage
	bool b_PortableFilter = false; ///< --portable-filter: pass 0 of the box filter in plain ARBfp1.0
	bool b_CheckState = false;     ///< --check-state: record against OpenGL per stage, objects released
	bool b_DebugOutput = false;    ///< --debug-output: a debug context, the driver's messages per stage, groups and labels
	bool b_ListDevices = false;    ///< --list-devices: one line per EGL device, no stage (EGL only)
	EPlatform n_Platform = platform_GLX; ///< --platform glx|egl: where the context comes from
	int n_Device = 0;              ///< --device N: the EGL device of that index (EGL only)
	bool b_DeviceGiven = false;    ///< --device was on the command line
	int n_Rounds = 1;              ///< --rounds N: the whole run N times in the one context (docs/rounds.md)
	const char *p_s_Record = nullptr; ///< --record FILE: the run's record (RunRecord.h) goes to FILE; null for none
};

/** The most rounds --rounds takes. */
const int n_max_round_num = 1000000;

/** Exit status of a command line that is refused. */
const int n_usage_status = 2;

/**
 * Reads the program's options from the arguments after the program name.
 * With b_long_only, only arguments beginning with "--" are read (the others
 * may still be GLUT's: this pass runs before glutInit, so that a refused
 * line needs no display); otherwise every argument beginning with "-" is
 * (the pass after glutInit, which has removed GLUT's own). Arguments not
 * beginning with "-" are ignored, except the value that follows --platform,
 * --device, --record (an empty file name is refused as a bad value) or --rounds. An unknown option prints "error: unknown option 'X'", a bad
 * or missing value "error: ..." saying which, each with the usage on standard
 * error, and returns false; so does --device or --list-devices without
 * --platform egl (all three are long options: the first pass sees them).
 */
bool b_ReadOptions(int n_arg_num, const char *const *p_arg_list, bool b_long_only, TOptions &r_options);

/** The name --platform takes for n_platform ("glx" or "egl"), as the record and --gl-info print it. */
const char *p_s_PlatformName(EPlatform n_platform);

/** The usage text, on p_stream. */
void PrintUsage(std::FILE *p_stream);

#endif // KESTRAVA_PROGRAM_OPTIONS_H
