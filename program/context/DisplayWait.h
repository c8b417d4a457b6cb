// The bounded wait for the display: an X server that accepts the connection
// and never answers would otherwise keep the program waiting for ever in
// glutInit (or in the window's creation).
#ifndef KESTRAVA_PROGRAM_DISPLAYWAIT_H
#define KESTRAVA_PROGRAM_DISPLAYWAIT_H

#include <string>

/** Seconds the program waits for the display by default. */
const unsigned n_display_wait_seconds = 60;

/**
 * Starts the wait, before glutInit: when the window does not exist after
 * n_display_wait_seconds (or the positive number of seconds in the
 * environment variable KESTRAVA_DISPLAY_TIMEOUT), the program prints
 * "error: the display "NAME" did not answer within N seconds" on standard
 * error and exits with status 255. NAME is that of GLUT's option -display
 * NAME when the arguments hold one, otherwise $DISPLAY. An alarm the
 * program was started with that is due sooner is left to end it instead.
 */
void StartDisplayWait(int n_arg_num, const char *const *p_arg_list);

/** The name GLUT connects to: its option -display NAME (before glutInit takes it), else $DISPLAY, else "". */
const char *p_s_DisplayName(int n_arg_num, const char *const *p_arg_list);

/** Ends the wait once the window exists; an alarm the program was started with runs on. */
void EndDisplayWait();

/** The wait's error line without "error: " and its line feed, once StartDisplayWait made it. */
std::string s_DisplayWaitMessage();

/**
 * --record: when the wait ends the program, s_text (the run's record as it
 * stands then, made now: the handler may only write it) replaces the file
 * p_s_filename first; a record that cannot be written makes the status 2
 * after the line "error: cannot write the record FILE: REASON", as always.
 * Both stay in use until the program ends.
 */
void SetDisplayWaitRecord(const char *p_s_filename, const std::string &s_text);

#endif // KESTRAVA_PROGRAM_DISPLAYWAIT_H
