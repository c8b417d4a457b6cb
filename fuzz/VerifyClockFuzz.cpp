// Fuzzes the verifier's judgement of the clock, in memory: the input, any
// bytes of any size, is decoded as a run's file and judged as 3_clock.tga
// against the run's noise (the hands measured, then every pixel against the
// clock's model). The whole run, reading the files from a directory, is
// verify_file's; this target spends its executions on the clock alone,
// the deepest judgement of the verifier, so that it is fuzzed at the rate
// of the others' hundreds a second rather than the whole run's tens.
// Checked: the input decodes exactly when it has a run file's header and
// size, and its reason is the decoding's otherwise; a clock is consistent
// exactly when it has no reason; a consistent clock's hands are directions
// within the search around where its dark pixels lie, a turn at most, and
// the same clock with its corner pixel (the noise, which no line reaches)
// changed by a unit is inconsistent for that pixel alone.
#include "fuzz/FuzzCheck.h"
#include "verify/Verify.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t n_size)
{
	// kept from one execution to the next: an image-sized allocation of a
	// sanitizer's build maps fresh pages every time, which would cost more
	// than the judgement
	static TVerifyInput t_input;
	static TVerifyImage t_image;
	t_input.v_bytes.assign(p_data, p_data + n_size);
	std::string s_reason;
	const bool b_decodes = b_DecodeTGA(t_input, t_image, s_reason);
	FUZZ_CHECK(b_decodes == (fuzz::b_HasRunHeader(p_data, n_size) && n_size == fuzz::n_run_file_size));
	FUZZ_CHECK(b_decodes == s_reason.empty());
	if(!b_decodes)
		return 0;
	TClockHands t_hands;
	t_hands.f_hour_angle = t_hands.f_minute_angle = NAN;
	const bool b_consistent = b_CheckClock(t_image, t_NoiseImage(), s_reason, &t_hands);
	FUZZ_CHECK(b_consistent == s_reason.empty());
	if(!b_consistent)
		return 0;
	// a first direction from atan2, then searched a few degrees either way
	for(const float f_angle : {t_hands.f_hour_angle, t_hands.f_minute_angle})
		FUZZ_CHECK(std::isfinite(f_angle) && f_angle > -0.25f && f_angle < 2 * 3.1415927f + 0.25f);
	// few inputs come this far: a second judgement costs little
	t_image.v_bgra[0] ^= 1;
	FUZZ_CHECK(!b_CheckClock(t_image, t_NoiseImage(), s_reason));
	FUZZ_CHECK(s_reason.rfind("1 pixels outside the face differ from the noise, first at (0, 0)", 0) == 0);
	return 0;
}
