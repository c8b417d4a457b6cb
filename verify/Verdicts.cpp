// The verdicts of a run, see Verdicts.h.
#include "verify/Verdicts.h"
#include "verify/ClockCheck.h"
#include "verify/FilterCheck.h"
#include "verify/Noise.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

const char *const p_s_left_reason = "left from an earlier run";

const std::vector<std::string> &r_v_VerifyFileNames()
{
	static const std::vector<std::string> v_names(p_s_run_file_list, p_s_run_file_list + n_run_file_num);
	return v_names;
}

namespace {

const int n_size = n_verify_image_size;

/** The colour of a render target's file (blue, green, red, alpha), or null. */
const unsigned char *p_SolidColour(size_t n_file)
{
	static const unsigned char p_green[4] = {0x00, 0xff, 0x00, 0xff}, p_red[4] = {0x00, 0x00, 0xff, 0xff};
	return (n_file == file_Left)? p_green : (n_file == file_Right)? p_red : nullptr;
}

size_t n_FileIndex(const std::string &s_name)
{
	const std::vector<std::string> &r_v_names = r_v_VerifyFileNames();
	return size_t(std::find(r_v_names.begin(), r_v_names.end(), s_name) - r_v_names.begin());
}

/**
 * How far one filtered image lies from the filter of the clock, summed over
 * the bytes where it differs from the other pass by more than rounding.
 */
double f_DisagreementError(const TVerifyImage &r_image, const TVerifyImage &r_other,
	const std::vector<float> &r_v_expected)
{
	double f_sum = 0;
	for(size_t i = 0; i < r_image.v_bgra.size() && i < r_v_expected.size(); ++ i) {
		if(std::abs(r_image.v_bgra[i] - r_other.v_bgra[i]) > 1)
			f_sum += std::fabs(r_image.v_bgra[i] - r_v_expected[i]);
	}
	return f_sum;
}

/**
 * Whether a file is not the run's: the very file that stood there before it,
 * whatever its time (a clock stepped back dates earlier files in the future),
 * or older than the run (its time known, and strictly before p_since).
 */
bool b_IsLeft(const TVerifyInput &r_input, const struct timespec *p_since)
{
	if(r_input.b_earlier)
		return true;
	if(!p_since || !r_input.b_has_modified)
		return false;
	const struct timespec &r_t = r_input.t_modified;
	return r_t.tv_sec < p_since->tv_sec || (r_t.tv_sec == p_since->tv_sec && r_t.tv_nsec < p_since->tv_nsec);
}

/** The clock against the noise, then its hands against the time of the run where known. */
bool b_JudgeClock(const TVerifyImage &r_image, const TVerifyInput &r_input, const TClockTime *p_given_time,
	std::string &r_s_reason)
{
	TClockHands t_hands;
	if(!b_CheckClock(r_image, t_NoiseImage(), r_s_reason, &t_hands))
		return false;
	if(p_given_time)
		return b_CheckClockTime(t_hands, *p_given_time, clock_time_Given, r_s_reason);
	if(r_input.b_has_time)
		return b_CheckClockTime(t_hands, r_input.t_written, clock_time_Written, r_s_reason);
	return true;
}

} // namespace

std::vector<TFileVerdict> v_VerifyFiles(const std::map<std::string, TVerifyInput> &r_files,
	const TClockTime *p_given_time, const struct timespec *p_written_since)
{
	const std::vector<std::string> &r_v_names = r_v_VerifyFileNames();
	const size_t n_file_num = r_v_names.size();
	std::vector<TFileVerdict> v_verdicts(n_file_num);
	// a file that has the bytes of one decoded before (one file at several
	// names) is decoded once: its image is the same; a file's image is null
	// where it was not decoded
	std::vector<TVerifyImage> v_decoded_images(n_file_num);
	std::vector<const TVerifyImage *> v_images(n_file_num, nullptr);
	for(size_t i = 0; i < n_file_num; ++ i) {
		TFileVerdict &r_verdict = v_verdicts[i];
		r_verdict.s_name = r_v_names[i];
		const auto p_found = r_files.find(r_v_names[i]);
		if(p_found == r_files.end()) {
			r_verdict.n_verdict = verdict_Missing;
			continue;
		}
		if(b_IsLeft(p_found->second, p_written_since)) {
			r_verdict.n_verdict = verdict_Left;
			r_verdict.s_reason = p_s_left_reason;
			continue;
		}
		r_verdict.n_verdict = verdict_Inconsistent;
		if(!p_found->second.b_read_ok)
			r_verdict.s_reason = p_found->second.s_read_error;
		else {
			const TVerifyInput &r_input = p_found->second;
			for(size_t j = 0; j < i && !v_images[i]; ++ j) {
				const auto p_earlier = r_files.find(r_v_names[j]);
				if(v_images[j] && p_earlier->second.n_Size() == r_input.n_Size() &&
				   p_earlier->second.v_bytes == r_input.v_bytes)
					v_images[i] = v_images[j];
			}
			if(v_images[i] || b_DecodeTGA(r_input, v_decoded_images[i], r_verdict.s_reason)) {
				if(!v_images[i])
					v_images[i] = &v_decoded_images[i];
				r_verdict.n_verdict = verdict_Consistent;
			}
		}
	}

	static const std::vector<float> v_no_filter;
	const std::vector<float> *p_filtered = &v_no_filter; // the filter of the clock, computed once for both passes
	for(size_t i = 0; i < n_file_num; ++ i) {
		if(!v_images[i])
			continue;
		std::string &r_s_reason = v_verdicts[i].s_reason;
		const TVerifyImage &r_image = *v_images[i];
		// the same image at a second name of the same check has its verdict
		const size_t n_same_check = (i == file_Empty1)? size_t(file_Empty0) : (i == file_GLSL)? size_t(file_ARBfp) : i;
		if(n_same_check != i && v_images[n_same_check] == v_images[i]) {
			v_verdicts[i].n_verdict = v_verdicts[n_same_check].n_verdict;
			r_s_reason = v_verdicts[n_same_check].s_reason;
			continue;
		}
		bool b_ok = true;
		if(i == file_Empty0 || i == file_Empty1)
			b_ok = b_CheckZero(r_image, r_s_reason);
		else if(i == file_Noise)
			b_ok = b_CheckNoise(r_image, r_s_reason);
		else if(i == file_Clock)
			b_ok = b_JudgeClock(r_image, r_files.at(r_v_names[i]), p_given_time, r_s_reason);
		else if(p_SolidColour(i))
			b_ok = b_CheckSolid(r_image, p_SolidColour(i), r_s_reason);
		else if(!v_images[file_Clock]) {
			// a run that wrote a filtered file wrote the clock before it
			r_s_reason = (v_verdicts[file_Clock].n_verdict == verdict_Missing)?
				"3_clock.tga, the filter's source, is missing" :
				(v_verdicts[file_Clock].n_verdict == verdict_Left)?
				std::string("3_clock.tga, the filter's source, is ") + p_s_left_reason :
				"3_clock.tga, the filter's source, cannot be decoded";
			b_ok = false;
		} else {
			if(p_filtered->empty())
				p_filtered = &r_v_FilterOnCPU(*v_images[file_Clock]);
			b_ok = b_CheckFiltered(r_image, *p_filtered, r_s_reason);
		}
		if(!b_ok)
			v_verdicts[i].n_verdict = verdict_Inconsistent;
	}
	// both passes compute the same filter; compared only when each matches it,
	// so that one broken pass does not blame the other
	if(v_verdicts[file_ARBfp].n_verdict == verdict_Consistent &&
	   v_verdicts[file_GLSL].n_verdict == verdict_Consistent) {
		std::string s_reason;
		const TVerifyImage &r_arbfp = *v_images[file_ARBfp], &r_glsl = *v_images[file_GLSL];
		if(&r_arbfp != &r_glsl && !b_CheckAgreement(r_arbfp, r_glsl, s_reason)) { // one image agrees with itself
			// the one farther from the filter where they differ is the one at fault
			const double f_arbfp = f_DisagreementError(r_arbfp, r_glsl, *p_filtered);
			const double f_glsl = f_DisagreementError(r_glsl, r_arbfp, *p_filtered);
			if(f_arbfp >= f_glsl) {
				v_verdicts[file_ARBfp].n_verdict = verdict_Inconsistent;
				v_verdicts[file_ARBfp].s_reason = "differs from " + r_v_names[file_GLSL] + ": " + s_reason;
			}
			if(f_glsl >= f_arbfp) {
				// its own pixel first, as in the other file's reason
				b_CheckAgreement(r_glsl, r_arbfp, s_reason);
				v_verdicts[file_GLSL].n_verdict = verdict_Inconsistent;
				v_verdicts[file_GLSL].s_reason = "differs from " + r_v_names[file_ARBfp] + ": " + s_reason;
			}
		}
	}
	return v_verdicts;
}

bool b_ExpectedImage(const std::string &s_name, const std::map<std::string, TVerifyInput> &r_files,
	TVerifyImage &r_expected)
{
	const size_t n_file = n_FileIndex(s_name);
	if(n_file == file_Noise) {
		r_expected = t_NoiseImage();
		return true;
	}
	if(const unsigned char *p_colour = p_SolidColour(n_file)) {
		r_expected.Resize(n_size, n_size);
		for(size_t i = 0; i < r_expected.v_bgra.size(); ++ i)
			r_expected.v_bgra[i] = p_colour[i % 4];
		return true;
	}
	if(n_file != file_ARBfp && n_file != file_GLSL)
		return false;
	const auto p_clock = r_files.find(r_v_VerifyFileNames()[file_Clock]);
	// decoded into a buffer kept per thread: a sanitizer's build maps fresh
	// pages for every image-sized allocation
	thread_local TVerifyImage t_clock;
	std::string s_reason;
	if(p_clock == r_files.end() || !p_clock->second.b_read_ok || !b_DecodeTGA(p_clock->second, t_clock, s_reason))
		return false;
	const std::vector<float> &r_v_filtered = r_v_FilterOnCPU(t_clock);
	r_expected.Resize(n_size, n_size);
	// every value of the filter is a multiple of 1/1024 from 0 to 255: a half
	// added to it is exact, and truncating the sum rounds it as std::lround
	const float *p_filter = r_v_filtered.data();
	for(unsigned char *p_byte = r_expected.v_bgra.data(), *p_end = p_byte + r_v_filtered.size(); p_byte != p_end;) {
		const float f_value = *p_filter ++;
		const float f_low = (f_value < 0)? 0.0f : f_value; // std::max and std::min by value
		*p_byte ++ = (unsigned char)(((255 < f_low)? 255.0f : f_low) + 0.5f);
	}
	return true;
}

const char *p_s_VerdictWord(int n_verdict)
{
	switch(n_verdict) {
	case verdict_Consistent:
		return "consistent";
	case verdict_Inconsistent:
		return "inconsistent";
	case verdict_Left:
		return "left";
	default:
		return "missing";
	}
}

std::string s_FormatVerdict(const TFileVerdict &r_verdict)
{
	if(r_verdict.n_verdict == verdict_Left)
		return r_verdict.s_name + ": " + p_s_left_reason;
	const std::string s_line = r_verdict.s_name + ": " + p_s_VerdictWord(r_verdict.n_verdict);
	return (r_verdict.n_verdict == verdict_Inconsistent)? s_line + ": " + r_verdict.s_reason : s_line;
}
