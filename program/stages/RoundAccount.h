// The run's account after the last round of --rounds, and the verdict's
// error line (the lines are documented in docs/rounds.md).
#ifndef KESTRAVA_PROGRAM_ROUNDACCOUNT_H
#define KESTRAVA_PROGRAM_ROUNDACCOUNT_H

#include "program/stages/RoundSeries.h"

#include <string>

/** "+1.0 KiB", "-12 B", "+3.5 MiB": a signed byte figure. */
std::string s_SignedBytes(double f_bytes);

/** The account's lines on standard output (after Judge). */
void PrintAccount(const TRoundsData &r_data);

/**
 * "error: memory grows: heap +4.0 KiB per round over rounds 21 to 60, in
 * the clock stage" for the heap, else the resident set, on standard error;
 * false after it, true when neither grows.
 */
bool b_PrintGrowthVerdict(const TRoundsData &r_data);

/** That line's text after "error: " (empty when nothing grows). */
std::string s_GrowthMessage(const TRoundsData &r_data);

#endif // KESTRAVA_PROGRAM_ROUNDACCOUNT_H
