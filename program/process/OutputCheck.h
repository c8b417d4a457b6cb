// The check that an answer printed on standard output (the usage of --help,
// the lines of --gl-info) reached it: there the output is what was asked
// for, so losing it (a full disk, a closed pipe) is a failure.
#ifndef KESTRAVA_PROGRAM_OUTPUTCHECK_H
#define KESTRAVA_PROGRAM_OUTPUTCHECK_H

/** Exit status when the answer could not be written. */
const int n_lost_output_status = 2;

/**
 * Returns n_status when everything printed on standard output was written
 * (flushing it first). Otherwise prints "error: cannot write to standard
 * output" on standard error and returns n_lost_output_status, or n_status
 * when that already tells of a failure.
 */
int n_CheckOutput(int n_status);

/**
 * Notes that standard output was closed when the program started (and is now
 * /dev/null): no answer can reach the caller, so n_CheckOutput fails as for a
 * failed write.
 */
void StandardOutputWasClosed();

#endif // KESTRAVA_PROGRAM_OUTPUTCHECK_H
