// The signals that end a run from outside: a lost reader of the progress
// lines, and an interruption or termination in the middle of a file write.
#ifndef KESTRAVA_PROGRAM_SIGNALS_H
#define KESTRAVA_PROGRAM_SIGNALS_H

/**
 * SIGPIPE is ignored: a reader of standard output that goes away (as
 * "kestrava-bench | head -n 1" does) costs the progress lines only, never a
 * file; the run keeps its own exit status. SIGINT, SIGTERM and SIGHUP first
 * remove the temporary file of the write in progress, then end the program
 * by the same signal's default action, so that the parent sees it killed by
 * that signal. A signal that the program was started with ignored (nohup,
 * a background job) stays ignored.
 */
void InstallSignalHandlers();

#endif // KESTRAVA_PROGRAM_SIGNALS_H
