// What the program does once its context is current, on either platform.
#ifndef KESTRAVA_PROGRAM_PROGRAM_H
#define KESTRAVA_PROGRAM_PROGRAM_H

#include "program/process/Options.h"

/**
 * --gl-info's lines (n_PrintGLInfo's, then "platform: glx" or "platform:
 * egl" and on EGL "device: p_s_device") or the run with the options' box
 * filter and checks; returns the program's status (0, or -1 after a failure).
 * p_s_device is "N: DESCRIPTION" on EGL and null on GLX.
 */
int n_RunInContext(const TOptions &r_options, const char *p_s_device);

/**
 * The program on EGL, after the first reading of the options: reads them
 * again (a single-dash word is refused: GLUT is not there to take it), makes
 * the context on the chosen device, runs as the options say and releases the
 * context. Every failure to get the context is one line "error: ..." on
 * standard error and -1, before any file is written.
 */
int n_MainOnEGL(int n_arg_num, const char *const *p_arg_list, TOptions &r_options);

#endif // KESTRAVA_PROGRAM_PROGRAM_H
