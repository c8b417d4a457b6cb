// The verdicts of a run: each of its eight files judged by the check of its
// stage, the two filter passes against each other, and the verdicts' words.
#ifndef KESTRAVA_VERIFY_VERDICTS_H
#define KESTRAVA_VERIFY_VERDICTS_H

#include "verify/ClockTime.h"
#include "verify/RunFiles.h"
#include "verify/VerifyImage.h"

#include <map>
#include <string>
#include <vector>

enum {
	verdict_Consistent,
	verdict_Inconsistent,
	verdict_Missing,
	verdict_Left ///< present, but older than the run: not judged
};

/** The reason of every verdict_Left. */
extern const char *const p_s_left_reason;

struct TFileVerdict {
	std::string s_name;
	int n_verdict = verdict_Missing;
	std::string s_reason; ///< for verdict_Inconsistent, and p_s_left_reason for verdict_Left
};

/** The eight file names of a run, in the order the run writes them. */
const std::vector<std::string> &r_v_VerifyFileNames();

/**
 * Checks a run's files; r_files holds the files that exist, by name. Returns
 * one verdict per file name, in the order of r_v_VerifyFileNames(). The
 * hands of "3_clock.tga" must show p_given_time when given, otherwise the
 * time its file was written when that is known (b_has_time). With
 * p_written_since, a file last modified strictly before it is not the run's:
 * verdict_Left, and a filtered file whose clock is such a file is
 * inconsistent (a run writes the clock before the filter).
 */
std::vector<TFileVerdict> v_VerifyFiles(const std::map<std::string, TVerifyInput> &r_files,
	const TClockTime *p_given_time = nullptr, const struct timespec *p_written_since = nullptr);

/**
 * The pixels a file of the run should hold where the verifier knows them:
 * the noise, the solid colours of the two render targets, and the filtered
 * clock (rounded to bytes) for the two filter passes when "3_clock.tga" is
 * in r_files and decodes. False for the other files: what a fresh texture
 * holds, and where the hands of the clock point, are the implementation's.
 */
bool b_ExpectedImage(const std::string &s_name, const std::map<std::string, TVerifyInput> &r_files,
	TVerifyImage &r_expected);

/** The verdict's word: "consistent", "inconsistent", "missing" or "left". */
const char *p_s_VerdictWord(int n_verdict);

/**
 * "NAME: consistent", "NAME: inconsistent: REASON", "NAME: missing" or
 * "NAME: left from an earlier run".
 */
std::string s_FormatVerdict(const TFileVerdict &r_verdict);

#endif // KESTRAVA_VERIFY_VERDICTS_H
