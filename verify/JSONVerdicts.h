// The verdicts of a run in a form that programs read: one JSON object.
#ifndef KESTRAVA_VERIFY_JSONVERDICTS_H
#define KESTRAVA_VERIFY_JSONVERDICTS_H

#include "verify/Verify.h"

#include <string>
#include <vector>

/**
 * {"directory": DIR, "files": [{"name": NAME, "verdict": "consistent" |
 * "inconsistent" | "missing" | "left", "reason": REASON or null, "expected":
 * PATH or null}, ...]}, one entry per verdict in their order, ending in a
 * line feed. REASON is the text the line form prints after "inconsistent: ",
 * or "left from an earlier run" for a left file; PATH is
 * r_v_expected_paths[i] where that is not empty. Text that is not UTF-8 (a
 * directory name can be any bytes) has its bad bytes replaced by U+FFFD.
 */
std::string s_VerdictsJSON(const std::string &s_dir, const std::vector<TFileVerdict> &r_v_verdicts,
	const std::vector<std::string> &r_v_expected_paths);

#endif // KESTRAVA_VERIFY_JSONVERDICTS_H
