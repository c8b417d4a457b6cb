// The images a run's inconsistent files should have shown, written beside
// the verdicts for a person (or a report) to compare with.
#ifndef KESTRAVA_VERIFY_EXPECTEDIMAGES_H
#define KESTRAVA_VERIFY_EXPECTEDIMAGES_H

#include "verify/Verify.h"

#include <map>
#include <string>
#include <vector>

/**
 * For each inconsistent verdict whose file's pixels the verifier knows
 * (b_ExpectedImage), writes them as s_dir/STEM.expected.tga (STEM: the name
 * without ".tga"), in the run's own file format, and puts that path at the
 * verdict's index in the result; the other entries stay empty. s_dir is made
 * when it does not exist. Each failure adds a line to r_s_errors.
 */
std::vector<std::string> v_WriteExpectedImages(const std::string &s_dir,
	const std::map<std::string, TVerifyInput> &r_files, const std::vector<TFileVerdict> &r_v_verdicts,
	std::string &r_s_errors);

#endif // KESTRAVA_VERIFY_EXPECTEDIMAGES_H
