// The filter's checks, see FilterCheck.h.
#include "verify/FilterCheck.h"
#include "verify/Reasons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const int n_size = n_verify_image_size;

/**
 * The filter of r_clock into r_v_result. The sums and the rows go through
 * buffers kept per thread: a sanitizer's build maps fresh pages for every
 * large allocation, which cost more than the filter itself.
 */
void ComputeFilter(const TVerifyImage &r_clock, std::vector<float> &r_v_result)
{
	// A tap one level-1 texel from a target pixel's centre falls a quarter
	// of a texel off a texel's centre, so that each bilinear sample weighs
	// two texels by 1/4 and 3/4 on each axis, and the kernel is 1 2 1 on
	// each: the filter is an integer kernel per axis over the 2 x 2 sums of
	// the image, divided by 1024. Every value of it is a multiple of 1/1024
	// below 256, held exactly by a float however it is summed.
	const int n_half = n_size / 2;
	// per target row or column, its six weighted texels (taps -1, 0, 1, two
	// texels each), which fall on four texels in a row: their weights summed
	// per texel, the same for every clock, worked out once
	struct TTaps {
		unsigned p_texel[4], p_weight[4];
	};
	static const std::vector<TTaps> v_taps = []() {
		std::vector<TTaps> v_table(static_cast<size_t>(n_size));
		for(int n = 0; n < n_size; ++ n) {
			TTaps &r_taps = v_table[size_t(n)];
			int n_tap_num = 0;
			for(int n_d = -1; n_d <= 1; ++ n_d) {
				// the tap's position in level-1 texels, times 4: (n + 0.5) / 2 - 0.5 + d
				const int n_pos4 = 2 * n - 1 + 4 * n_d;
				const int n_floor = (n_pos4 >= 0)? n_pos4 / 4 : -((3 - n_pos4) / 4);
				const int n_frac4 = n_pos4 - 4 * n_floor;
				const int n_kernel = 2 - std::abs(n_d);
				const int n_t0 = ((n_floor % n_half) + n_half) % n_half, n_t1 = (n_t0 + 1) % n_half;
				const int p_texel[2] = {n_t0, n_t1}, p_weight[2] = {n_kernel * (4 - n_frac4), n_kernel * n_frac4};
				for(int k = 0; k < 2; ++ k) {
					int n_at = 0;
					while(n_at < n_tap_num && r_taps.p_texel[n_at] != unsigned(p_texel[k]))
						++ n_at;
					if(n_at == n_tap_num) {
						r_taps.p_texel[n_tap_num ++] = unsigned(p_texel[k]);
						r_taps.p_weight[n_at] = 0;
					}
					r_taps.p_weight[n_at] += unsigned(p_weight[k]);
				}
			}
			for(; n_tap_num < 4; ++ n_tap_num) // none on so small an image; a texel of no weight
				r_taps.p_texel[n_tap_num] = r_taps.p_texel[0], r_taps.p_weight[n_tap_num] = 0;
		}
		return v_table;
	}();
	// the 2 x 2 sums of the image (four times level 1), then the horizontal
	// pass over them, then the vertical one; unsigned, summed in a register
	// and through plain pointers, as the sanitizers' builds check every
	// load, store and signed step
	thread_local std::vector<unsigned> v_sums, v_rows;
	v_sums.resize(size_t(n_half) * n_half * 4);
	v_rows.resize(size_t(n_half) * n_size * 4);
	r_v_result.resize(size_t(n_size) * n_size * 4);
	const unsigned char *p_clock = r_clock.v_bgra.data();
	const size_t n_stride = size_t(n_size) * 4;
	unsigned *p_sum = v_sums.data();
	for(int n_y = 0; n_y < n_half; ++ n_y) {
		const unsigned char *p_top = p_clock + size_t(2 * n_y) * n_stride, *p_bottom = p_top + n_stride;
		for(size_t i = 0; i < size_t(n_half) * 4; ++ i, ++ p_sum) {
			const size_t n_byte = (i / 4) * 8 + i % 4;
			*p_sum = unsigned(p_top[n_byte]) + p_top[n_byte + 4] + p_bottom[n_byte] + p_bottom[n_byte + 4];
		}
	}
	unsigned *p_row = v_rows.data();
	for(int n_y = 0; n_y < n_half; ++ n_y) {
		const unsigned *p_sum_row = v_sums.data() + size_t(n_y) * n_half * 4;
		for(int n_x = 0; n_x < n_size; ++ n_x) {
			const TTaps &r_taps = v_taps[size_t(n_x)];
			const unsigned *p_a = p_sum_row + r_taps.p_texel[0] * 4, *p_b = p_sum_row + r_taps.p_texel[1] * 4;
			const unsigned *p_c = p_sum_row + r_taps.p_texel[2] * 4, *p_d = p_sum_row + r_taps.p_texel[3] * 4;
			for(int n_c = 0; n_c < 4; ++ n_c) {
				*p_row ++ = r_taps.p_weight[0] * p_a[n_c] + r_taps.p_weight[1] * p_b[n_c] +
					r_taps.p_weight[2] * p_c[n_c] + r_taps.p_weight[3] * p_d[n_c];
			}
		}
	}
	float *p_result = r_v_result.data();
	for(int n_y = 0; n_y < n_size; ++ n_y) {
		const TTaps &r_taps = v_taps[size_t(n_y)];
		const unsigned *p_a = v_rows.data() + r_taps.p_texel[0] * n_stride;
		const unsigned *p_b = v_rows.data() + r_taps.p_texel[1] * n_stride;
		const unsigned *p_c = v_rows.data() + r_taps.p_texel[2] * n_stride;
		const unsigned *p_d = v_rows.data() + r_taps.p_texel[3] * n_stride;
		const unsigned n_wa = r_taps.p_weight[0], n_wb = r_taps.p_weight[1];
		const unsigned n_wc = r_taps.p_weight[2], n_wd = r_taps.p_weight[3];
		for(size_t i = 0; i < n_stride; ++ i)
			*p_result ++ = float(n_wa * p_a[i] + n_wb * p_b[i] + n_wc * p_c[i] + n_wd * p_d[i]) / 1024;
	}
}

} // namespace

const std::vector<float> &r_v_FilterOnCPU(const TVerifyImage &r_clock)
{
	// the filter of the last clock, kept: a run's verdicts and its expected
	// images ask for the same clock's filter up to three times
	thread_local std::vector<unsigned char> v_last_clock;
	thread_local std::vector<float> v_last_filter;
	if(v_last_filter.empty() || v_last_clock != r_clock.v_bgra) {
		// the filter last, so that one left unfinished (out of memory) is
		// empty and never stands for the clock
		v_last_filter.clear();
		v_last_clock = r_clock.v_bgra;
		ComputeFilter(r_clock, v_last_filter);
	}
	return v_last_filter;
}

std::vector<float> v_FilterOnCPU(const TVerifyImage &r_clock)
{
	return r_v_FilterOnCPU(r_clock);
}

bool b_CheckFiltered(const TVerifyImage &r_filtered, const TVerifyImage &r_clock,
	std::string &r_s_reason)
{
	if(!b_CheckSize(r_clock, "clock", r_s_reason))
		return false;
	return b_CheckFiltered(r_filtered, r_v_FilterOnCPU(r_clock), r_s_reason);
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
	// through plain pointers: the sanitizers' builds check every indexed step
	const unsigned char *p_pixel = r_filtered.v_bgra.data();
	const float *p_filter = v_expected.data();
	for(int i = 0; i < n_size * n_size; ++ i, p_pixel += 4, p_filter += 4) {
		float f_diff = 0;
		for(int n_c = 0; n_c < 4; ++ n_c) {
			const float f_channel = std::fabs(p_pixel[n_c] - p_filter[n_c]);
			f_diff = (f_diff < f_channel)? f_channel : f_diff; // std::max by value, no temporary in memory
		}
		// without branches: selects, not jumps, in the pass over every pixel
		n_bad_num += (f_diff > f_tolerance)? 1 : 0;
		const bool b_worse = f_diff > f_worst;
		f_worst = (b_worse)? f_diff : f_worst;
		n_worst = (b_worse)? i : n_worst;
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
