// The clock's possible colours, see ClockModel.h.
#include "verify/ClockModel.h"

#include "run/ClockGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const float f_pixels_per_unit = 128;
const int n_image_size = 256;
const int n_mark_num = 12;
const int n_ring_vertex_num = 360 / n_ring_step_degrees;
const int n_face_vertex_num = 360 / n_face_step_degrees;

/** Lines reach 2 pixels from their axis; beyond 3.5 no line of the clock can touch a pixel. */
const float f_reach = 3.5f / f_pixels_per_unit;
/** Allowance of the coverage bounds for how an implementation smooths, in pixels. */
const float f_smoothing_margin = 0.25f;
/**
 * Pixels of the face's edge either way within which the centre of a pixel may
 * be rasterised as on either side (vertices are snapped to a sub-pixel grid).
 */
const float f_face_edge_margin = 0.1f;

/** The grey of the face, 0.75 of 255 as the implementation rounds it: 191 or 192. */
const float f_face_grey = 191;

float f_Clamp01(float f_value)
{
	return std::min(std::max(f_value, 0.0f), 1.0f);
}

/**
 * Coverage of a smoothed line at a point f_across pixels from its axis and
 * f_beyond pixels past its nearer end (negative inside): full up to one pixel
 * from the axis, fading out over the next and over half a pixel past the
 * ends, everything moved out by f_margin pixels (in by a negative one).
 */
float f_SmoothCoverage(float f_across, float f_beyond, float f_margin)
{
	return f_Clamp01(2 + f_margin - f_across) * f_Clamp01(0.5f + f_margin - f_beyond);
}

float f_Degrees(int n_degrees)
{
	return float(n_degrees) * f_clock_pi * f_one_180th;
}

TClockLine t_Line(float f_x0, float f_y0, float f_x1, float f_y1, float f_b, float f_g, float f_r, int n_part,
	float f_slack = 0)
{
	TClockLine t_line;
	t_line.f_x0 = f_x0;
	t_line.f_y0 = f_y0;
	t_line.f_x1 = f_x1;
	t_line.f_y1 = f_y1;
	t_line.p_bgr[0] = f_b * 255;
	t_line.p_bgr[1] = f_g * 255;
	t_line.p_bgr[2] = f_r * 255;
	t_line.n_part = n_part;
	t_line.f_slack = f_slack;
	return t_line;
}

/** Direction of a point from the centre, 0 to 2 pi: 0 along +y, growing towards +x. */
float f_Direction(float f_x, float f_y)
{
	const float f_angle = std::atan2(f_x, f_y);
	return (f_angle < 0)? f_angle + 2 * f_clock_pi : f_angle;
}

/** Signed distance of a point from the line through two points, positive on the centre's side. */
float f_EdgeDistance(float f_x, float f_y, float f_x0, float f_y0, float f_x1, float f_y1)
{
	const float f_dx = f_x1 - f_x0, f_dy = f_y1 - f_y0;
	const float f_cross = f_dx * (f_y - f_y0) - f_dy * (f_x - f_x0);
	const float f_centre = f_dx * (0 - f_y0) - f_dy * (0 - f_x0);
	const float f_distance = std::fabs(f_cross) / f_Length(f_dx, f_dy);
	return ((f_cross < 0) == (f_centre < 0))? f_distance : -f_distance;
}

/**
 * Whether blending the layers from n_first on over p_under (four floats,
 * 0 to 255) can give p_pixel within f_tolerance on every byte. The first of
 * several layers is tried at coverages a 255th apart (a byte's step); the
 * last is solved: each colour byte bounds its coverage linearly, and alpha,
 * blended as a * a + (1 - a) * alpha, must reach its byte somewhere within.
 */
/**
 * The steps [r_n_begin, r_n_end] of the coverage of r_first (n_step_num
 * steps from its low to its high bound) at which blending r_first, then
 * r_last, over p_under can give p_pixel's colour bytes within f_tolerance:
 * at the others b_Blends fails. Each colour byte, for a coverage a of the
 * first layer, ranges linearly between its values at the last layer's
 * bounds, which are linear in a with slopes of one sign; the byte must lie
 * within the tolerance of that range, and a wide allowance more (a 20th of
 * a unit, where the blends' rounding comes to a ten-thousandth), which
 * bounds a on one side or the other. One step more is kept either way.
 * All steps where anything is not a finite number or the bounds coincide.
 */
void GetStepsThatMayBlend(const float p_under[4], const TClockLayer &r_first, const TClockLayer &r_last,
	const unsigned char *p_pixel, float f_tolerance, int n_step_num, int &r_n_begin, int &r_n_end)
{
	r_n_begin = 0;
	r_n_end = n_step_num;
	const double f_l1 = r_first.f_low, f_h1 = r_first.f_high;
	const double p_a2[2] = {r_last.f_low, r_last.f_high};
	bool b_finite = std::isfinite(f_l1) && std::isfinite(f_h1) && std::isfinite(p_a2[0]) && std::isfinite(p_a2[1]) &&
		std::isfinite(f_tolerance) && f_h1 > f_l1;
	for(int n_c = 0; n_c < 3; ++ n_c) {
		b_finite &= std::isfinite(p_under[n_c]) && std::isfinite(r_first.p_line->p_bgr[n_c]) &&
			std::isfinite(r_last.p_line->p_bgr[n_c]);
	}
	if(!b_finite)
		return;
	const double f_allowance = double(f_tolerance) + 0.05;
	double f_a_low = f_l1, f_a_high = f_h1; // of the first layer's coverage
	for(int n_c = 0; n_c < 3; ++ n_c) {
		const double f_under = p_under[n_c], f_c1 = r_first.p_line->p_bgr[n_c], f_c2 = r_last.p_line->p_bgr[n_c];
		const double f_byte = p_pixel[n_c];
		// the byte at the last layer's bound e: f_base[e] + f_slope[e] a
		double p_base[2], p_slope[2];
		for(int e = 0; e < 2; ++ e) {
			p_base[e] = p_a2[e] * f_c2 + (1 - p_a2[e]) * f_under;
			p_slope[e] = (1 - p_a2[e]) * (f_c1 - f_under);
		}
		if((p_slope[0] < 0 && p_slope[1] > 0) || (p_slope[0] > 0 && p_slope[1] < 0))
			continue; // no coverage of the last layer beyond 1 gives this; no bound then
		// some bound's value reaches up to byte - allowance, and some bound's
		// down to byte + allowance: each a half-line of a, the looser bound's
		for(int n_side = 0; n_side < 2; ++ n_side) {
			const double f_target = (n_side)? f_byte + f_allowance : f_byte - f_allowance;
			bool b_all = false;
			double f_from = 1e30, f_to = -1e30; // a >= from (slope up) or a <= to (slope down)
			for(int e = 0; e < 2; ++ e) {
				// n_side 0: base + slope a >= target; 1: base + slope a <= target
				const double f_slope = (n_side)? -p_slope[e] : p_slope[e];
				const double f_need = (n_side)? p_base[e] - f_target : f_target - p_base[e]; // slope a >= need
				if(f_slope == 0) {
					b_all |= f_need <= 0;
					continue;
				}
				if(f_slope > 0)
					f_from = std::min(f_from, f_need / f_slope);
				else
					f_to = std::max(f_to, f_need / f_slope);
			}
			if(b_all)
				continue;
			if(f_from < 1e30)
				f_a_low = std::max(f_a_low, f_from);
			if(f_to > -1e30)
				f_a_high = std::min(f_a_high, f_to);
		}
	}
	const double f_per_step = (f_h1 - f_l1) / n_step_num;
	r_n_begin = int(std::max(0.0, std::floor((f_a_low - f_l1) / f_per_step) - 1));
	r_n_end = int(std::min(double(n_step_num), std::ceil((f_a_high - f_l1) / f_per_step) + 1));
}

bool b_Blends(const float p_under[4], const TClockLayer *p_layers, size_t n_layer_num, size_t n_first,
	const unsigned char *p_pixel, float f_tolerance)
{
	const TClockLayer &r_layer = p_layers[n_first];
	const float *p_colour = r_layer.p_line->p_bgr;
	if(n_first + 1 < n_layer_num) {
		const int n_step_num = std::max(1, int(std::ceil((r_layer.f_high - r_layer.f_low) * 255)));
		int n_begin = 0, n_end = n_step_num;
		if(n_first + 2 == n_layer_num) // the next layer is the last: only the steps that may pass
			GetStepsThatMayBlend(p_under, r_layer, p_layers[n_first + 1], p_pixel, f_tolerance, n_step_num, n_begin, n_end);
		auto b_Step = [&](int i) {
			const float f_a = r_layer.f_low + (r_layer.f_high - r_layer.f_low) * float(i) / float(n_step_num);
			float p_over[4];
			for(int n_c = 0; n_c < 3; ++ n_c)
				p_over[n_c] = f_a * p_colour[n_c] + (1 - f_a) * p_under[n_c];
			p_over[3] = f_a * f_a * 255 + (1 - f_a) * p_under[3];
			return b_Blends(p_over, p_layers, n_layer_num, n_first + 1, p_pixel, f_tolerance);
		};
		// every step once, from the middle of the range outwards: a pixel the
		// lines can make is mostly made near the middle, and which step passes
		// first does not change whether one does
		int n_down = n_begin + (n_end - n_begin) / 2, n_up = n_down + 1;
		while(n_down >= n_begin || n_up <= n_end) {
			if(n_down >= n_begin && b_Step(n_down --))
				return true;
			if(n_up <= n_end && b_Step(n_up ++))
				return true;
		}
		return false;
	}
	float f_low = r_layer.f_low, f_high = r_layer.f_high;
	for(int n_c = 0; n_c < 3; ++ n_c) {
		const float f_span = p_colour[n_c] - p_under[n_c];
		const float f_off = float(p_pixel[n_c]) - p_under[n_c];
		if(std::fabs(f_span) < 1e-3f) {
			if(std::fabs(f_off) > f_tolerance)
				return false;
			continue;
		}
		float f_a0 = (f_off - f_tolerance) / f_span, f_a1 = (f_off + f_tolerance) / f_span;
		if(f_a0 > f_a1)
			std::swap(f_a0, f_a1);
		f_low = std::max(f_low, f_a0);
		f_high = std::min(f_high, f_a1);
		if(f_low > f_high)
			return false;
	}
	// alpha over [low, high]: convex, least at a = alpha / 510
	auto Alpha = [p_under](float f_a) { return f_a * f_a * 255 + (1 - f_a) * p_under[3]; };
	const float f_least_at = std::min(std::max(p_under[3] / 510, f_low), f_high);
	const float f_least = Alpha(f_least_at), f_most = std::max(Alpha(f_low), Alpha(f_high));
	return float(p_pixel[3]) >= f_least - f_tolerance && float(p_pixel[3]) <= f_most + f_tolerance;
}

/** Rounding allowed on each byte: one blend rounds by a unit, each blend before it adds a little. */
float f_Tolerance(size_t n_layer_num)
{
	return 1.0f + 0.5f * float(n_layer_num - 1);
}

/** Coverage of a hand from the centre in direction (sin, cos) as an implementation nominally smooths it. */
inline float f_NominalCoverage(float f_x, float f_y, float f_sin, float f_cos, float f_length)
{
	const float f_across = std::fabs(f_x * f_cos - f_y * f_sin) * f_pixels_per_unit;
	const float f_along = (f_x * f_sin + f_y * f_cos) * f_pixels_per_unit;
	const float f_beyond = std::max(-f_along, f_along - f_length * f_pixels_per_unit);
	return f_SmoothCoverage(f_across, f_beyond, 0);
}

/**
 * For four directions (sin, cos) at once, the pixel's grey less the face's
 * under a hand in that direction nominally smoothed, f_NominalCoverage's
 * arithmetic step by step on vectors of four floats (the same operations on
 * each, in the same order, with std::fabs, std::max and std::min as they are
 * defined): the difference each term of a hand measure squares.
 */
inline void NominalDifferences(float f_x, float f_y, float f_grey, float f_other, const float *p_sin,
	const float *p_cos, float f_length, float p_diff[4])
{
	typedef float TFloat4 __attribute__((vector_size(16)));
	typedef int TInt4 __attribute__((vector_size(16)));
	TFloat4 t_sin, t_cos;
	std::memcpy(&t_sin, p_sin, sizeof(t_sin));
	std::memcpy(&t_cos, p_cos, sizeof(t_cos));
	const TFloat4 t_zero = {0, 0, 0, 0}, t_one = {1, 1, 1, 1};
	auto Max = [](TFloat4 a, TFloat4 b) { return (a < b)? b : a; }; // std::max(a, b)
	auto Min = [](TFloat4 a, TFloat4 b) { return (b < a)? b : a; }; // std::min(a, b)
	auto Clamp01 = [&](TFloat4 t_value) { return Min(Max(t_value, t_zero), t_one); };
	TFloat4 t_across_signed = f_x * t_cos - f_y * t_sin;
	t_across_signed = (TFloat4)((TInt4)t_across_signed & 0x7fffffff); // std::fabs: the sign bit cleared
	const TFloat4 t_across = t_across_signed * f_pixels_per_unit;
	const TFloat4 t_along = (f_x * t_sin + f_y * t_cos) * f_pixels_per_unit;
	const TFloat4 t_beyond = Max(-t_along, t_along - f_length * f_pixels_per_unit);
	const TFloat4 t_coverage = Clamp01((2 + 0.0f) - t_across) * Clamp01((0.5f + 0.0f) - t_beyond);
	const TFloat4 t_diff = f_grey - f_face_grey * f_other * (1 - t_coverage);
	std::memcpy(p_diff, &t_diff, sizeof(t_diff));
}

/** A face pixel that only the hands can reach, its grey, and what the other hand leaves of it. */
struct THandPixel {
	float f_x, f_y;
	float f_grey;  ///< mean of the colour bytes
	float f_other; ///< 1 less the other hand's nominal coverage
};

} // namespace

float f_MeasureHand(const unsigned char *p_bgra, int n_hand, float f_direction, const float *p_f_other,
	int n_search_degrees)
{
	const bool b_minute = n_hand == clock_part_MinuteHand;
	const float f_length = (b_minute)? f_minute_hand : f_hour_hand;
	const float f_other_length = (b_minute)? f_hour_hand : f_minute_hand;
	const float f_nearest = (p_f_other)? 0 : f_hour_hand + f_reach;
	const float f_face_inside = f_face_radius * std::cos(f_Degrees(n_face_step_degrees) / 2) - f_reach;
	const float f_search = f_Degrees(n_search_degrees);
	// every pixel the hand may cover anywhere in the search
	const float f_tip = f_length * f_pixels_per_unit + 4;
	const float f_width = f_tip * std::sin(f_search) + 4;
	const float f_sin = std::sin(f_direction), f_cos = std::cos(f_direction);
	const float f_other_sin = (p_f_other)? std::sin(*p_f_other) : 0, f_other_cos = (p_f_other)? std::cos(*p_f_other) : 0;
	// the rows and columns of the band searched, with two pixels to spare
	int p_box[2][2] = {{n_image_size, -1}, {n_image_size, -1}}; // x, y: first, last
	const bool b_boxed = f_width < n_image_size && std::isfinite(f_sin) && std::isfinite(f_cos);
	for(float f_along : {-4.0f, f_tip}) {
		if(!b_boxed)
			break;
		for(float f_across : {-f_width, f_width}) {
			const float p_corner[2] = {(f_along * f_sin + f_across * f_cos) / f_pixels_per_unit,
				(f_along * f_cos - f_across * f_sin) / f_pixels_per_unit};
			for(int n_axis = 0; n_axis < 2; ++ n_axis) {
				const float f_index = (p_corner[n_axis] + 1) * f_pixels_per_unit - 0.5f;
				p_box[n_axis][0] = std::min(p_box[n_axis][0], int(std::max(std::floor(f_index) - 2, 0.0f)));
				p_box[n_axis][1] = std::max(p_box[n_axis][1],
					int(std::min(std::ceil(f_index) + 2, float(n_image_size - 1))));
			}
		}
	}
	if(!b_boxed) // a search too wide, or a direction that is not a number: every pixel
		p_box[0][0] = p_box[1][0] = 0, p_box[0][1] = p_box[1][1] = n_image_size - 1;
	std::vector<THandPixel> v_pixels;
	for(int n_y = p_box[1][0]; n_y <= p_box[1][1]; ++ n_y) {
		for(int n_x = p_box[0][0]; n_x <= p_box[0][1]; ++ n_x) {
			const float f_x = f_PixelCentre(n_x), f_y = f_PixelCentre(n_y);
			const float f_along = (f_x * f_sin + f_y * f_cos) * f_pixels_per_unit;
			const float f_across = std::fabs(f_x * f_cos - f_y * f_sin) * f_pixels_per_unit;
			if(f_along < -4 || f_along > f_tip || f_across > f_width)
				continue;
			const float f_radius = f_Length(f_x, f_y);
			if(f_radius < f_nearest || f_radius > f_face_inside ||
			   (f_radius > f_mark_inner - f_reach && f_radius < f_mark_outer + f_reach))
				continue;
			const unsigned char *p_pixel = p_bgra + (size_t(n_y) * n_image_size + size_t(n_x)) * 4;
			const float f_other = (p_f_other)? f_NominalCoverage(f_x, f_y, f_other_sin, f_other_cos, f_other_length) : 0;
			v_pixels.push_back(THandPixel{f_x, f_y, (float(p_pixel[0]) + p_pixel[1] + p_pixel[2]) / 3, 1 - f_other});
		}
	}
	// the error of every direction of a step at once: one sum per direction,
	// each adding the pixels in the same order as alone
	std::vector<float> v_sin, v_cos;
	std::vector<double> v_sum;
	const float f_far = 2.1f / f_pixels_per_unit;
	// r_v_angles: the centre, then the search from its first to its last direction in order
	auto Errors = [&](const std::vector<float> &r_v_angles) {
		const size_t n_angle_num = r_v_angles.size();
		// four directions at a time: the tables run on to a whole number of
		// fours with the last direction, whose extra sums are not looked at
		const size_t n_padded_num = (n_angle_num + 3) / 4 * 4;
		v_sin.resize(n_padded_num);
		v_cos.resize(n_padded_num);
		for(size_t k = 0; k < n_padded_num; ++ k) {
			const float f_angle = r_v_angles[std::min(k, n_angle_num - 1)];
			v_sin[k] = std::sin(f_angle);
			v_cos[k] = std::cos(f_angle);
		}
		v_sum.assign(n_padded_num, 0.0);
		const float *p_sin = v_sin.data(), *p_cos = v_cos.data();
		double *p_sum = v_sum.data();
		for(const THandPixel &r_p : v_pixels) {
			// two pixels or more off a direction's axis the hand leaves the
			// face as it is: the term that its coverage of 0 gives
			const float f_bare_diff = r_p.f_grey - f_face_grey * r_p.f_other * (1 - 0.0f);
			const double f_bare = double(f_bare_diff) * f_bare_diff;
			// the pixel's distance from the axis changes monotonously over a
			// search of a few degrees where the pixel lies ahead of the
			// centre: a tenth of a pixel beyond at the first and the last
			// direction, on one side, it is beyond at every direction
			const size_t n_first = (n_angle_num > 1)? 1 : 0, n_last = n_angle_num - 1;
			const float f_first_across = r_p.f_x * p_cos[n_first] - r_p.f_y * p_sin[n_first];
			const float f_last_across = r_p.f_x * p_cos[n_last] - r_p.f_y * p_sin[n_last];
			if(r_p.f_x * p_sin[n_first] + r_p.f_y * p_cos[n_first] > 0 &&
			   r_p.f_x * p_sin[n_last] + r_p.f_y * p_cos[n_last] > 0 &&
			   ((f_first_across >= f_far && f_last_across >= f_far) ||
			   (f_first_across <= -f_far && f_last_across <= -f_far))) {
				for(size_t k = 0; k < n_padded_num; ++ k)
					p_sum[k] += f_bare;
				continue;
			}
			// the nominal coverage at every direction, four at a time; two
			// pixels or more off the axis it is 0 and the term the bare one
			for(size_t k = 0; k < n_padded_num; k += 4) {
				float p_diff[4];
				NominalDifferences(r_p.f_x, r_p.f_y, r_p.f_grey, r_p.f_other, p_sin + k, p_cos + k, f_length, p_diff);
				for(int j = 0; j < 4; ++ j)
					p_sum[k + size_t(j)] += double(p_diff[j]) * p_diff[j];
			}
		}
		return v_sum;
	};
	// a tenth of a degree over the whole search, then a hundredth around the best
	float f_best = f_direction;
	std::vector<float> v_angles;
	for(float f_step : {f_Degrees(1) / 10, f_Degrees(1) / 100}) {
		const float f_centre = f_best;
		const int n_step_num = (f_step > f_Degrees(1) / 50)? 10 * n_search_degrees : 10;
		v_angles.assign(1, f_centre);
		for(int i = -n_step_num; i <= n_step_num; ++ i)
			v_angles.push_back(f_centre + float(i) * f_step);
		const std::vector<double> &r_v_error = Errors(v_angles);
		double f_least = r_v_error[0];
		for(size_t k = 1; k < v_angles.size(); ++ k) {
			if(r_v_error[k] < f_least) {
				f_least = r_v_error[k];
				f_best = v_angles[k];
			}
		}
	}
	return f_best;
}

std::vector<TClockLine> v_ClockLines(const THandDirections &r_hands)
{
	std::vector<TClockLine> v_lines;
	for(int k = 0; k < n_mark_num; ++ k) {
		const float f_angle = float(k) * f_clock_pi * f_one_6th;
		v_lines.push_back(t_Line(f_mark_outer * std::sin(f_angle), f_mark_outer * std::cos(f_angle),
			f_mark_inner * std::sin(f_angle), f_mark_inner * std::cos(f_angle), 0, 1, 0, clock_part_Mark));
	}
	v_lines.push_back(t_Line(0, 0, f_hour_hand * std::sin(r_hands.f_hour), f_hour_hand * std::cos(r_hands.f_hour),
		0, 0, 0, clock_part_HourHand, r_hands.f_hour_slack));
	v_lines.push_back(t_Line(0, 0, f_minute_hand * std::sin(r_hands.f_minute),
		f_minute_hand * std::cos(r_hands.f_minute), 0, 0, 0, clock_part_MinuteHand, r_hands.f_minute_slack));
	for(int j = 0; j < n_ring_vertex_num; ++ j) {
		const float f_a0 = f_Degrees(n_ring_step_degrees * j),
			f_a1 = f_Degrees(n_ring_step_degrees * ((j + 1) % n_ring_vertex_num));
		v_lines.push_back(t_Line(f_face_radius * std::sin(f_a0), f_face_radius * std::cos(f_a0),
			f_face_radius * std::sin(f_a1), f_face_radius * std::cos(f_a1), 0, 0, 1, clock_part_Ring));
	}
	return v_lines;
}

bool b_LineCoverage(const TClockLine &r_line, float f_x, float f_y, float &r_f_low, float &r_f_high)
{
	const float f_dx = r_line.f_x1 - r_line.f_x0, f_dy = r_line.f_y1 - r_line.f_y0;
	const float f_length = f_Length(f_dx, f_dy);
	if(!(f_length > 0))
		return false;
	const float f_ux = f_dx / f_length, f_uy = f_dy / f_length;
	const float f_qx = f_x - r_line.f_x0, f_qy = f_y - r_line.f_y0;
	// in pixels: across the axis, and beyond the nearer end (negative inside)
	const float f_across = std::fabs(f_qx * f_uy - f_qy * f_ux) * f_pixels_per_unit;
	const float f_along = (f_qx * f_ux + f_qy * f_uy) * f_pixels_per_unit;
	const float f_beyond = std::max(-f_along, f_along - f_length * f_pixels_per_unit);
	const float f_margin = f_smoothing_margin + r_line.f_slack;
	r_f_high = f_SmoothCoverage(f_across, f_beyond, f_margin);
	if(!(r_f_high > 0))
		return false;
	r_f_low = f_SmoothCoverage(f_across, f_beyond, -f_margin);
	return true;
}

namespace {

int n_FaceCovers(int n_x, int n_y)
{
	const float f_x = f_PixelCentre(n_x), f_y = f_PixelCentre(n_y);
	const int n_sector = int(f_Direction(f_x, f_y) / f_Degrees(n_face_step_degrees)) % n_face_vertex_num;
	bool b_inside = true;
	float f_nearest = 1e9f;
	for(int n_edge = n_sector - 1; n_edge <= n_sector + 1; ++ n_edge) {
		const int n_from = (n_edge + n_face_vertex_num) % n_face_vertex_num, n_to = (n_from + 1) % n_face_vertex_num;
		const float f_a0 = f_Degrees(n_face_step_degrees * n_from), f_a1 = f_Degrees(n_face_step_degrees * n_to);
		const float f_distance = f_EdgeDistance(f_x, f_y, f_face_radius * std::sin(f_a0), f_face_radius * std::cos(f_a0),
			f_face_radius * std::sin(f_a1), f_face_radius * std::cos(f_a1)) * f_pixels_per_unit;
		b_inside &= f_distance > 0;
		f_nearest = std::min(f_nearest, std::fabs(f_distance));
	}
	if(f_nearest < f_face_edge_margin)
		return clock_under_Either;
	return (b_inside)? clock_under_Face : clock_under_Noise;
}

} // namespace

namespace {

/** What lies beneath the lines at each pixel, in file order: the same for every image, worked out once. */
const std::vector<unsigned char> &r_UnderTable()
{
	static const std::vector<unsigned char> v_under = []() {
		std::vector<unsigned char> v_table(size_t(n_image_size) * n_image_size);
		for(int n_row = 0; n_row < n_image_size; ++ n_row) {
			for(int n_col = 0; n_col < n_image_size; ++ n_col)
				v_table[size_t(n_row) * n_image_size + size_t(n_col)] = (unsigned char)n_FaceCovers(n_col, n_row);
		}
		return v_table;
	}();
	return v_under;
}

/** A pixel that no line reaches: exactly the noise, or the face's grey. */
inline bool b_BarePossible(int n_under, const unsigned char *p_pixel, const unsigned char *p_noise)
{
	// byte by byte, not memcmp (the sanitizers' builds intercept every call,
	// 65 536 times an image), and without branches for the pass over them all
	const bool b_noise = (n_under != clock_under_Face) & (p_pixel[0] == p_noise[0]) & (p_pixel[1] == p_noise[1]) &
		(p_pixel[2] == p_noise[2]) & (p_pixel[3] == p_noise[3]);
	const bool b_face = (n_under != clock_under_Noise) & b_IsFaceGrey(p_pixel);
	return b_noise | b_face;
}

} // namespace

int n_ClockUnder(int n_x, int n_y)
{
	return r_UnderTable()[size_t(n_y) * n_image_size + size_t(n_x)];
}

namespace {

/**
 * The lines that are the same in every clock, the marks and the ring, over
 * each pixel with their coverage: worked out once per process. A pixel's
 * layers are its mark (at most one: the marks lie 30 degrees apart, far more
 * than a line's reach) then its chords of the ring, in the order drawn.
 */
class CFixedLayers {
public:
	struct TPixel {
		unsigned int n_first = 0; ///< index of its first layer in the pool
		unsigned char n_mark_num = 0, n_ring_num = 0;
	};

	std::vector<TClockLine> v_lines; ///< the lines of a clock; only the marks and the ring are pointed at
	std::vector<TClockLayer> v_pool;
	std::vector<TPixel> v_pixels; ///< in file order
	/**
	 * Per pixel in file order, what lies under it when no mark and no chord
	 * of the ring reaches it (clock_under_Face, _Noise or _Either), or
	 * n_fixed_lines where one does.
	 */
	std::vector<unsigned char> v_bare;

	CFixedLayers()
		:v_lines(v_ClockLines(THandDirections())), v_pixels(size_t(n_image_size) * n_image_size),
		v_bare(v_pixels.size())
	{
		const size_t n_ring_begin = n_mark_num + 2;
		for(int n_y = 0; n_y < n_image_size; ++ n_y) {
			for(int n_x = 0; n_x < n_image_size; ++ n_x) {
				TPixel &r_pixel = v_pixels[size_t(n_y) * n_image_size + size_t(n_x)];
				r_pixel.n_first = (unsigned int)v_pool.size();
				const float f_x = f_PixelCentre(n_x), f_y = f_PixelCentre(n_y);
				const float f_radius = f_Length(f_x, f_y);
				auto b_Add = [&](size_t n_line) {
					TClockLayer t_layer;
					t_layer.p_line = &v_lines[n_line];
					if(!b_LineCoverage(*t_layer.p_line, f_x, f_y, t_layer.f_low, t_layer.f_high))
						return false;
					v_pool.push_back(t_layer);
					return true;
				};
				const bool b_near_marks = f_radius > f_mark_inner - f_reach && f_radius < f_mark_outer + f_reach;
				const bool b_near_ring = std::fabs(f_radius - f_face_radius) < f_reach;
				const float f_direction = (b_near_marks || b_near_ring)? f_Direction(f_x, f_y) : 0;
				if(b_near_marks && b_Add(size_t(std::lround(f_direction / f_Degrees(30))) % n_mark_num))
					r_pixel.n_mark_num = 1;
				if(b_near_ring) {
					// the chord the direction falls on and its neighbours, in the order drawn
					const int n_chord = int(f_direction / f_Degrees(n_ring_step_degrees)) % n_ring_vertex_num;
					int p_chords[3] = {(n_chord + n_ring_vertex_num - 1) % n_ring_vertex_num, n_chord,
						(n_chord + 1) % n_ring_vertex_num};
					std::sort(p_chords, p_chords + 3);
					for(int n_index : p_chords)
						r_pixel.n_ring_num += (b_Add(n_ring_begin + size_t(n_index)))? 1 : 0;
				}
				v_bare[size_t(n_y) * n_image_size + size_t(n_x)] = (r_pixel.n_mark_num || r_pixel.n_ring_num)?
					n_fixed_lines : (unsigned char)n_ClockUnder(n_x, n_y);
			}
		}
	}

	static const unsigned char n_fixed_lines = 0xff;
};

const CFixedLayers &r_FixedLayers()
{
	static const CFixedLayers t_layers;
	return t_layers;
}

/**
 * The columns [begin, end) of each row where a line may cover a pixel: within
 * its reach of the segment (across and past the ends, as b_LineCoverage
 * bounds it, with a pixel to spare); all of them where the reach is not a
 * number, none for a line of no length.
 */
void LineSpans(const TClockLine &r_line, short p_spans[][2])
{
	const float f_margin = f_smoothing_margin + r_line.f_slack;
	const float f_reach_px = f_Length(2 + f_margin, 0.5f + f_margin) + 1;
	const float f_dx = r_line.f_x1 - r_line.f_x0, f_dy = r_line.f_y1 - r_line.f_y0;
	const bool b_none = !(f_Length(f_dx, f_dy) > 0);
	const bool b_all = !(f_reach_px >= 0 && f_reach_px < 2 * n_image_size);
	const float f_reach_ndc = f_reach_px / f_pixels_per_unit;
	for(int n_y = 0; n_y < n_image_size; ++ n_y) {
		p_spans[n_y][0] = 0;
		p_spans[n_y][1] = (b_none)? 0 : short(n_image_size);
		if(b_none || b_all)
			continue;
		// the part of the segment within reach of the row, as t from 0 to 1
		const float f_row = f_PixelCentre(n_y);
		float f_t0 = 0, f_t1 = 1;
		if(std::fabs(f_dy) > 1e-6f) {
			f_t0 = (f_row - f_reach_ndc - r_line.f_y0) / f_dy;
			f_t1 = (f_row + f_reach_ndc - r_line.f_y0) / f_dy;
			if(f_t0 > f_t1)
				std::swap(f_t0, f_t1);
			f_t0 = std::max(f_t0, 0.0f);
			f_t1 = std::min(f_t1, 1.0f);
		} else if(std::fabs(f_row - r_line.f_y0) > f_reach_ndc)
			f_t1 = -1;
		if(!(f_t0 <= f_t1)) {
			p_spans[n_y][1] = 0;
			continue;
		}
		const float f_xa = r_line.f_x0 + f_t0 * f_dx, f_xb = r_line.f_x0 + f_t1 * f_dx;
		const float f_low = (std::min(f_xa, f_xb) - f_reach_ndc + 1) * f_pixels_per_unit - 0.5f;
		const float f_high = (std::max(f_xa, f_xb) + f_reach_ndc + 1) * f_pixels_per_unit - 0.5f;
		p_spans[n_y][0] = short(std::min(std::max(std::floor(f_low) - 1, 0.0f), float(n_image_size)));
		p_spans[n_y][1] = short(std::min(std::max(std::ceil(f_high) + 2, 0.0f), float(n_image_size)));
	}
}

} // namespace

CClockModel::CClockModel(const THandDirections &r_hands)
	:m_v_lines(v_ClockLines(r_hands)), m_n_mark_end(n_mark_num), m_n_ring_begin(n_mark_num + 2)
{
	r_FixedLayers(); // before the first pixel
	LineSpans(m_v_lines[m_n_mark_end], m_p_hand_spans[0]);
	LineSpans(m_v_lines[m_n_mark_end + 1], m_p_hand_spans[1]);
}

void CClockModel::GetLayers(int n_x, int n_y, std::vector<TClockLayer> &r_v_layers) const
{
	r_v_layers.clear();
	const CFixedLayers &r_fixed = r_FixedLayers();
	const CFixedLayers::TPixel &r_pixel = r_fixed.v_pixels[size_t(n_y) * n_image_size + size_t(n_x)];
	const TClockLayer *p_fixed = r_fixed.v_pool.data() + r_pixel.n_first;
	if(r_pixel.n_mark_num)
		r_v_layers.push_back(*p_fixed ++);
	for(int n_hand = 0; n_hand < 2; ++ n_hand) {
		if(n_x < m_p_hand_spans[n_hand][n_y][0] || n_x >= m_p_hand_spans[n_hand][n_y][1])
			continue;
		TClockLayer t_layer;
		t_layer.p_line = &m_v_lines[m_n_mark_end + size_t(n_hand)];
		if(b_LineCoverage(*t_layer.p_line, f_PixelCentre(n_x), f_PixelCentre(n_y), t_layer.f_low, t_layer.f_high))
			r_v_layers.push_back(t_layer);
	}
	r_v_layers.insert(r_v_layers.end(), p_fixed, p_fixed + r_pixel.n_ring_num);
}

namespace {

/** b_Possible for the layers given over what lies under the pixel. */
bool b_PossibleUnder(int n_under, const TClockLayer *p_layers, size_t n_layer_num, const unsigned char *p_pixel,
	const unsigned char *p_noise)
{
	if(!n_layer_num)
		return b_BarePossible(n_under, p_pixel, p_noise);
	const float f_tolerance = f_Tolerance(n_layer_num);
	if(n_under != clock_under_Noise) {
		const float p_grey[4] = {f_face_grey, f_face_grey, f_face_grey, 255};
		if(b_Blends(p_grey, p_layers, n_layer_num, 0, p_pixel, f_tolerance))
			return true;
	}
	if(n_under != clock_under_Face) {
		const float p_under[4] = {float(p_noise[0]), float(p_noise[1]), float(p_noise[2]), float(p_noise[3])};
		if(b_Blends(p_under, p_layers, n_layer_num, 0, p_pixel, f_tolerance))
			return true;
	}
	return false;
}

} // namespace

bool CClockModel::b_Possible(int n_x, int n_y, const unsigned char *p_pixel, const unsigned char *p_noise,
	std::vector<TClockLayer> &r_v_scratch) const
{
	GetLayers(n_x, n_y, r_v_scratch);
	return b_PossibleUnder(n_ClockUnder(n_x, n_y), r_v_scratch.data(), r_v_scratch.size(), p_pixel, p_noise);
}

void CClockModel::GetImpossiblePixels(const unsigned char *p_bgra, const unsigned char *p_noise,
	std::vector<size_t> &r_v_impossible) const
{
	r_v_impossible.clear();
	const CFixedLayers &r_fixed = r_FixedLayers();
	const unsigned char *p_bare = r_fixed.v_bare.data(), *p_under = r_UnderTable().data();
	std::vector<TClockLayer> v_scratch;
	// first, in one pass without branches, the pixels that need a closer
	// look where no hand reaches: under a mark or the ring, or bare and
	// neither the noise nor the face; the runs no hand reaches skip the
	// others eight at a time
	const size_t n_pixel_num = size_t(n_image_size) * n_image_size; // a multiple of eight
	std::vector<unsigned char> v_look(n_pixel_num);
	for(size_t i = 0; i < n_pixel_num; ++ i) {
		const int n_bare = p_bare[i];
		v_look[i] = (unsigned char)((n_bare == CFixedLayers::n_fixed_lines) |
			!b_BarePossible(n_bare, p_bgra + 4 * i, p_noise + 4 * i));
	}
	for(int n_y = 0; n_y < n_image_size; ++ n_y) {
		// the row in runs: those no hand reaches (only the fixed layers there,
		// from the process's pool) and those a hand may reach (whole pixels)
		const short *p_span0 = m_p_hand_spans[0][n_y], *p_span1 = m_p_hand_spans[1][n_y];
		const size_t n_row = size_t(n_y) * n_image_size;
		for(int n_x = 0; n_x < n_image_size;) {
			const bool b_hand = (n_x >= p_span0[0] && n_x < p_span0[1]) || (n_x >= p_span1[0] && n_x < p_span1[1]);
			// the end of this run: the next column where a span begins or ends
			int n_run_end = n_image_size;
			for(const short *p_span : {p_span0, p_span1}) {
				for(int n_bound : {int(p_span[0]), int(p_span[1])}) {
					if(n_bound > n_x && n_bound < n_run_end && p_span[0] < p_span[1])
						n_run_end = n_bound;
				}
			}
			for(; n_x < n_run_end; ++ n_x) {
				const size_t n_index = n_row + size_t(n_x);
				if(!b_hand && n_index % 8 == 0 && n_x + 8 <= n_run_end) {
					uint64_t n_eight;
					std::memcpy(&n_eight, &v_look[n_index], sizeof(n_eight));
					if(!n_eight) {
						n_x += 7;
						continue;
					}
				}
				if(!b_hand && !v_look[n_index])
					continue;
				const unsigned char *p_pixel = p_bgra + 4 * n_index, *p_noise_pixel = p_noise + 4 * n_index;
				const int n_bare = p_bare[n_index];
				bool b_possible;
				if(b_hand)
					b_possible = b_Possible(n_x, n_y, p_pixel, p_noise_pixel, v_scratch);
				else if(n_bare != CFixedLayers::n_fixed_lines)
					b_possible = b_BarePossible(n_bare, p_pixel, p_noise_pixel);
				else {
					// GetLayers without a hand: the pixel's mark, then its chords, as they lie in the pool
					const CFixedLayers::TPixel &r_pixel = r_fixed.v_pixels[n_index];
					b_possible = b_PossibleUnder(p_under[n_index], r_fixed.v_pool.data() + r_pixel.n_first,
						size_t(r_pixel.n_mark_num) + r_pixel.n_ring_num, p_pixel, p_noise_pixel);
				}
				if(!b_possible)
					r_v_impossible.push_back(n_index);
			}
		}
	}
}

std::string CClockModel::s_Describe(int n_under, const std::vector<TClockLayer> &r_v_layers)
{
	std::string s_text = (n_under == clock_under_Face)? "the face" : (n_under == clock_under_Noise)? "the noise" :
		"the face or the noise";
	const char *const p_s_parts[] = {"a mark", "the hour hand", "the minute hand", "the ring"};
	int n_last_part = -1;
	for(size_t i = 0; i < r_v_layers.size(); ++ i) {
		const int n_part = r_v_layers[i].p_line->n_part;
		if(n_part == n_last_part)
			continue; // two chords of the ring are the ring once
		s_text += (n_last_part < 0)? " under " : " and ";
		s_text += p_s_parts[n_part];
		n_last_part = n_part;
	}
	return s_text;
}
