// The filter's checks, see FilterCheck.h.
#include "verify/FilterCheck.h"
#include "verify/Reasons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const int n_size = n_verify_image_size;

std::vector<float> v_ComputeFilter(const TVerifyImage &r_clock)
{
	// A tap one level-1 texel from a target pixel's centre falls a quarter
	// of a texel off a texel's centre, so that each bilinear sample weighs
	// two texels by 1/4 and 3/4 on each axis, and the kernel is 1 2 1 on
	// each: the filter is an integer kernel per axis over the 2 x 2 sums of
	// the image, divided by 1024. Every value of it is a multiple of 1/1024
	// below 256, held exactly by a float however it is summed.
	const int n_half = n_size / 2;
	struct TTap {
		int n_texel, n_weight;
	};
	// per target row or column, its six weighted texels (taps -1, 0, 1, two texels each)
	std::vector<TTap> v_taps(size_t(n_size) * 6);
	for(int n = 0; n < n_size; ++ n) {
		for(int n_d = -1; n_d <= 1; ++ n_d) {
			// the tap's position in level-1 texels, times 4: (n + 0.5) / 2 - 0.5 + d
			const int n_pos4 = 2 * n - 1 + 4 * n_d;
			const int n_floor = (n_pos4 >= 0)? n_pos4 / 4 : -((3 - n_pos4) / 4);
			const int n_frac4 = n_pos4 - 4 * n_floor;
			const int n_kernel = 2 - std::abs(n_d);
			const int n_t0 = ((n_floor % n_half) + n_half) % n_half, n_t1 = (n_t0 + 1) % n_half;
			v_taps[size_t(n) * 6 + size_t(2 * (n_d + 1))] = TTap{n_t0, n_kernel * (4 - n_frac4)};
			v_taps[size_t(n) * 6 + size_t(2 * (n_d + 1) + 1)] = TTap{n_t1, n_kernel * n_frac4};
		}
	}
	// the 2 x 2 sums of the image (four times level 1), then the horizontal pass over them
	std::vector<int> v_sums(size_t(n_half) * n_half * 4);
	for(int n_y = 0; n_y < n_half; ++ n_y) {
		for(int n_x = 0; n_x < n_half; ++ n_x) {
			for(int n_c = 0; n_c < 4; ++ n_c) {
				v_sums[(size_t(n_y) * n_half + size_t(n_x)) * 4 + size_t(n_c)] =
					r_clock.p_Pixel(2 * n_x, 2 * n_y)[n_c] + r_clock.p_Pixel(2 * n_x + 1, 2 * n_y)[n_c] +
					r_clock.p_Pixel(2 * n_x, 2 * n_y + 1)[n_c] + r_clock.p_Pixel(2 * n_x + 1, 2 * n_y + 1)[n_c];
			}
		}
	}
	std::vector<int> v_rows(size_t(n_half) * n_size * 4, 0);
	for(int n_y = 0; n_y < n_half; ++ n_y) {
		const int *p_sum_row = &v_sums[size_t(n_y) * n_half * 4];
		for(int n_x = 0; n_x < n_size; ++ n_x) {
			int *p_out = &v_rows[(size_t(n_y) * n_size + size_t(n_x)) * 4];
			for(int k = 0; k < 6; ++ k) {
				const TTap &r_tap = v_taps[size_t(n_x) * 6 + size_t(k)];
				const int *p_in = p_sum_row + r_tap.n_texel * 4;
				for(int n_c = 0; n_c < 4; ++ n_c)
					p_out[n_c] += r_tap.n_weight * p_in[n_c];
			}
		}
	}
	std::vector<int> v_total(size_t(n_size) * n_size * 4, 0);
	for(int n_y = 0; n_y < n_size; ++ n_y) {
		int *p_out = &v_total[size_t(n_y) * n_size * 4];
		for(int k = 0; k < 6; ++ k) {
			const TTap &r_tap = v_taps[size_t(n_y) * 6 + size_t(k)];
			const int *p_in = &v_rows[size_t(r_tap.n_texel) * n_size * 4];
			for(int i = 0; i < n_size * 4; ++ i)
				p_out[i] += r_tap.n_weight * p_in[i];
		}
	}
	std::vector<float> v_result(v_total.size());
	for(size_t i = 0; i < v_total.size(); ++ i)
		v_result[i] = float(v_total[i]) / 1024;
	return v_result;
}

} // namespace

std::vector<float> v_FilterOnCPU(const TVerifyImage &r_clock)
{
	// the filter of the last clock, kept: a run's verdicts and its expected
	// images ask for the same clock's filter up to three times
	thread_local std::vector<unsigned char> v_last_clock;
	thread_local std::vector<float> v_last_filter;
	if(v_last_filter.empty() || v_last_clock != r_clock.v_bgra) {
		std::vector<float> v_filter = v_ComputeFilter(r_clock);
		std::vector<unsigned char> v_clock = r_clock.v_bgra;
		v_last_filter.swap(v_filter); // both or neither, should a copy run out of memory
		v_last_clock.swap(v_clock);
	}
	return v_last_filter;
}

bool b_CheckFiltered(const TVerifyImage &r_filtered, const TVerifyImage &r_clock,
	std::string &r_s_reason)
{
	if(!b_CheckSize(r_clock, "clock", r_s_reason))
		return false;
	return b_CheckFiltered(r_filtered, v_FilterOnCPU(r_clock), r_s_reason);
}

bool b_CheckFiltered(const TVerifyImage &r_filtered, const std::vector<float> &v_expected,
	std::string &r_s_reason)
{
	if(!b_CheckSize(r_filtered, "image", r_s_reason))
		return false;
	if(v_expected.size() != size_t(n_size) * n_size * 4) {
		r_s_reason = "the filtered clock is not 256 by 256 pixels";
		return false;
	}
	// rounding of the mipmap and of the sampler costs a unit or two on each
	// driver (under 2 on llvmpipe, softpipe and zink); one pixel beyond that
	// is a fault of this file
	const float f_tolerance = 3.5f;
	int n_bad_num = 0, n_worst = 0;
	float f_worst = 0;
	for(int i = 0; i < n_size * n_size; ++ i) {
		float f_diff = 0;
		for(int n_c = 0; n_c < 4; ++ n_c)
			f_diff = std::max(f_diff, std::fabs(r_filtered.v_bgra[4 * i + n_c] - v_expected[4 * i + n_c]));
		if(f_diff > f_tolerance)
			++ n_bad_num;
		if(f_diff > f_worst) {
			f_worst = f_diff;
			n_worst = i;
		}
	}
	if(!n_bad_num)
		return true;
	const float *p_expected = &v_expected[4 * n_worst];
	r_s_reason = s_Printf("%d of %d pixels differ from the filtered clock by more than 3, the most at "
		"(%d, %d): %s, expected %.1f %.1f %.1f %.1f", n_bad_num, n_size * n_size, n_worst % n_size,
		n_worst / n_size, s_PixelText(&r_filtered.v_bgra[4 * n_worst]).c_str(), p_expected[0],
		p_expected[1], p_expected[2], p_expected[3]);
	return false;
}

bool b_CheckAgreement(const TVerifyImage &r_first, const TVerifyImage &r_second,
	std::string &r_s_reason)
{
	if(!b_CheckSize(r_first, "image", r_s_reason) || !b_CheckSize(r_second, "other image", r_s_reason))
		return false;
	size_t n_diff_num = 0;
	int n_first = 0;
	for(int i = 0; i < n_size * n_size; ++ i) {
		for(int n_c = 0; n_c < 4; ++ n_c) {
			if(std::abs(r_first.v_bgra[4 * i + n_c] - r_second.v_bgra[4 * i + n_c]) > 1) {
				if(!n_diff_num ++)
					n_first = i;
				break;
			}
		}
	}
	if(!n_diff_num)
		return true;
	r_s_reason = s_Printf("%zu pixels differ by more than 1, first at (%d, %d): %s against %s",
		n_diff_num, n_first % n_size, n_first / n_size, s_PixelText(&r_first.v_bgra[4 * n_first]).c_str(),
		s_PixelText(&r_second.v_bgra[4 * n_first]).c_str());
	return false;
}
