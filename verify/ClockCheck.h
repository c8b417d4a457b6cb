// The check of "3_clock.tga": its hands measured from the image, then every
// pixel against the colours the clock model (ClockModel.h) makes there.
#ifndef KESTRAVA_VERIFY_CLOCKCHECK_H
#define KESTRAVA_VERIFY_CLOCKCHECK_H

#include "verify/ClockTime.h"
#include "verify/VerifyImage.h"

#include <cstddef>
#include <string>
#include <vector>

/**
 * "3_clock.tga": every pixel a colour the clock stage can make at its place
 * (see ClockModel.h): the noise exactly where nothing is drawn, the flat grey
 * face, and blends of the marks, the hands and the ring over either. The
 * hands point anywhere: every non-grey face pixel must lie on one of at most
 * two dark hands from the centre, whose directions are measured from the
 * image; the twelve green marks and the red ring must be present. When it
 * passes and p_hands is given, the directions of the hands go there.
 */
bool b_CheckClock(const TVerifyImage &r_image, const TVerifyImage &r_noise,
	std::string &r_s_reason, TClockHands *p_hands = nullptr);

/**
 * The pixels of a clock image (indices in file order) that are no colour the
 * clock makes at their place when its hands point as r_hands says (as
 * b_CheckClock measures them); b_CheckClock fails on the first of them.
 */
std::vector<size_t> v_ImpossibleClockPixels(const TVerifyImage &r_image, const TVerifyImage &r_noise,
	const TClockHands &r_hands);

#endif // KESTRAVA_VERIFY_CLOCKCHECK_H
