// The box filter of the clock computed on the processor, and the checks of the two filtered files.
#ifndef KESTRAVA_VERIFY_FILTERCHECK_H
#define KESTRAVA_VERIFY_FILTERCHECK_H

#include "verify/VerifyImage.h"

#include <string>
#include <vector>

/**
 * The box filter computed from the clock image: binomial 3 by 3 kernel over
 * the level-1 mipmap (the 2 x 2 box average of the image), sampled bilinearly
 * with repeating edges at the centres of the pixels of a same-size target,
 * taps one level-1 texel apart. Four floats per pixel, in file order and
 * byte order (blue, green, red, alpha), in units of the 8-bit channel.
 */
std::vector<float> v_FilterOnCPU(const TVerifyImage &r_clock);

/**
 * The same without a copy: the filter of the last clock given on this
 * thread, valid until the next call with another clock.
 */
const std::vector<float> &r_v_FilterOnCPU(const TVerifyImage &r_clock);

/**
 * A filtered file against the filter of the clock image: every pixel within
 * a few units on every channel, so that rounding does not fail it while an
 * unfiltered, shifted or differently filtered image, or a single pixel of
 * another colour, does.
 */
bool b_CheckFiltered(const TVerifyImage &r_filtered, const TVerifyImage &r_clock,
	std::string &r_s_reason);

/** The same against the filter already computed (v_FilterOnCPU of the clock). */
bool b_CheckFiltered(const TVerifyImage &r_filtered, const std::vector<float> &r_v_expected,
	std::string &r_s_reason);

/**
 * The two filtered files of a run: every channel of every pixel within 1.
 * Where they differ by more, v_VerifyFiles blames the one farther from the
 * filter of the clock there (both when they are as far).
 */
bool b_CheckAgreement(const TVerifyImage &r_first, const TVerifyImage &r_second,
	std::string &r_s_reason);

#endif // KESTRAVA_VERIFY_FILTERCHECK_H
