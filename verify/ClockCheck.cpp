// The check of the clock, see ClockCheck.h.
#include "verify/ClockCheck.h"
#include "verify/ClockModel.h"
#include "verify/Reasons.h"

#include "run/ClockGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

const int n_size = n_verify_image_size;

/*
 * Clock geometry, in normalised device coordinates of the 256 by 256 target:
 * one pixel is 1/128, pixel (x, y) of the file has its centre at
 * ((x + 0.5) / 128 - 1, (y + 0.5) / 128 - 1). The marks and the ring are
 * symmetric, so the file's top-to-bottom mirroring does not matter to them.
 */
const float f_px = 1.0f / 128;
/** Smoothed 3-pixel lines reach about 2.5 pixels from their axis. */
const float f_margin = 4 * f_px;
/** Largest distance of a hand pixel from the hand's axis. */
const float f_hand_reach = 3.5f * f_px;

struct TPoint {
	float f_x, f_y;
};

TPoint t_PixelCentre(int n_x, int n_y)
{
	return TPoint{f_PixelCentre(n_x), f_PixelCentre(n_y)};
}

/** Distance of p from the segment from radius f_from to f_to in direction f_angle. */
float f_SegmentDistance(TPoint t_p, float f_angle, float f_from, float f_to)
{
	const float f_dx = std::sin(f_angle), f_dy = std::cos(f_angle);
	const float f_along = std::min(std::max(t_p.f_x * f_dx + t_p.f_y * f_dy, f_from), f_to);
	return f_Length(t_p.f_x - f_along * f_dx, t_p.f_y - f_along * f_dy);
}

/** Distance of p from the segment from the origin to f_length in direction f_angle. */
float f_RayDistance(TPoint t_p, float f_angle, float f_length)
{
	return f_SegmentDistance(t_p, f_angle, 0, f_length);
}

/** Distance of p from hour mark k (from its inner to its outer end at k times 30 degrees). */
float f_MarkDistance(TPoint t_p, int n_mark)
{
	return f_SegmentDistance(t_p, n_mark * f_clock_pi / 6, f_mark_inner, f_mark_outer);
}

/** Whether each pixel (file order) lies within f_margin of an hour mark: the same in every image, worked out once. */
const std::vector<unsigned char> &r_NearMarkTable()
{
	static const std::vector<unsigned char> v_near = []() {
		std::vector<unsigned char> v_table(size_t(n_size) * n_size, 0);
		for(int n_row = 0; n_row < n_size; ++ n_row) {
			for(int n_col = 0; n_col < n_size; ++ n_col) {
				const TPoint t_p = t_PixelCentre(n_col, n_row);
				const float f_r = f_Length(t_p.f_x, t_p.f_y);
				bool b_near_mark = false;
				for(int n_mark = 0; n_mark < 12 && !b_near_mark && f_r > f_mark_inner - f_margin; ++ n_mark)
					b_near_mark = f_MarkDistance(t_p, n_mark) <= f_margin;
				v_table[size_t(n_row) * n_size + size_t(n_col)] = (b_near_mark)? 1 : 0;
			}
		}
		return v_table;
	}();
	return v_near;
}

/**
 * Whether each pixel (file order) is one of the face that only the hands may
 * darken: nearer the centre than f_face_inside (below) and not near a mark.
 * The same in every image, worked out once.
 */
const std::vector<unsigned char> &r_HandAreaTable()
{
	static const std::vector<unsigned char> v_hand_area = []() {
		// the face is a polygon of circumradius f_face_radius: its edges come
		// to f_face_radius times the cosine of half its step
		const float f_half_step = float(n_face_step_degrees) / 2 * f_clock_pi / 180;
		const float f_face_inside = f_face_radius * std::cos(f_half_step) - f_margin;
		const unsigned char *p_near_mark = r_NearMarkTable().data();
		std::vector<unsigned char> v_table(size_t(n_size) * n_size, 0);
		for(int n_row = 0; n_row < n_size; ++ n_row) {
			for(int n_col = 0; n_col < n_size; ++ n_col) {
				const TPoint t_p = t_PixelCentre(n_col, n_row);
				const size_t n_index = size_t(n_row) * n_size + size_t(n_col);
				v_table[n_index] = (f_Length(t_p.f_x, t_p.f_y) < f_face_inside && !p_near_mark[n_index])? 1 : 0;
			}
		}
		return v_table;
	}();
	return v_hand_area;
}

/** Black blended over the grey face: equal channels, not brighter than the face. */
bool b_IsHandShade(const unsigned char *p_pixel)
{
	const int n_lo = std::min({p_pixel[0], p_pixel[1], p_pixel[2]});
	const int n_hi = std::max({p_pixel[0], p_pixel[1], p_pixel[2]});
	return n_hi - n_lo <= 1 && n_hi <= 192;
}

/** The mean direction of points seen from the centre (angle 0 along +y, growing towards +x). */
float f_MeanDirection(const std::vector<TPoint> &r_v_points)
{
	double f_x = 0, f_y = 0;
	for(const TPoint &r_p : r_v_points) {
		const float f_r = f_Length(r_p.f_x, r_p.f_y);
		if(f_r > 0) {
			f_x += r_p.f_x / f_r;
			f_y += r_p.f_y / f_r;
		}
	}
	return float(std::atan2(f_x, f_y));
}

/** Whether some pixel of the 3 by 3 block around a point satisfies the test. */
template <class TTest>
bool b_FindNear(const TVerifyImage &r_image, float f_radius, float f_angle, TTest t_test)
{
	const int n_cx = int(std::lround((f_radius * std::sin(f_angle) + 1) * 128 - 0.5f));
	const int n_cy = int(std::lround((f_radius * std::cos(f_angle) + 1) * 128 - 0.5f));
	for(int n_y = n_cy - 1; n_y <= n_cy + 1; ++ n_y) {
		for(int n_x = n_cx - 1; n_x <= n_cx + 1; ++ n_x) {
			if(n_x >= 0 && n_y >= 0 && n_x < n_size && n_y < n_size &&
			   t_test(r_image.p_Pixel(n_x, n_y)))
				return true;
		}
	}
	return false;
}

/**
 * How far (pixels) a measured hand may lie off its true line: the measure
 * is good to a few hundredths of a degree, which the length of each hand
 * turns into this much at its tip, with room to spare.
 */
const float f_hour_slack = 0.15f;
const float f_minute_slack = 0.15f;

/** The hands as the model draws them, from the angles of the run. */
THandDirections t_Directions(const TClockHands &r_hands)
{
	// the run draws (sin, -cos) of its angle: in the file's (sin, cos), pi less it
	THandDirections t_directions;
	t_directions.f_hour = f_clock_pi - r_hands.f_hour_angle;
	t_directions.f_minute = f_clock_pi - r_hands.f_minute_angle;
	t_directions.f_hour_slack = f_hour_slack;
	t_directions.f_minute_slack = f_minute_slack;
	return t_directions;
}

/**
 * Every pixel against the colours the clock can make there. Pixels that no
 * line reaches outside the face must be the noise itself, and are told apart
 * (a cleared or a shifted target shows there first).
 */
bool b_CheckClockPixels(const TVerifyImage &r_image, const TVerifyImage &r_noise, const TClockHands &r_hands,
	std::string &r_s_reason)
{
	const std::vector<size_t> v_impossible = v_ImpossibleClockPixels(r_image, r_noise, r_hands);
	if(v_impossible.empty())
		return true;
	const CClockModel t_model(t_Directions(r_hands));
	std::vector<TClockLayer> v_layers;
	size_t n_noise_num = 0, n_noise_first = 0;
	for(const size_t n_index : v_impossible) {
		t_model.GetLayers(int(n_index % n_size), int(n_index / n_size), v_layers);
		if(v_layers.empty() && n_ClockUnder(int(n_index % n_size), int(n_index / n_size)) == clock_under_Noise) {
			if(!n_noise_num ++)
				n_noise_first = n_index;
		}
	}
	if(n_noise_num) {
		const int n_x = int(n_noise_first % n_size), n_y = int(n_noise_first / n_size);
		r_s_reason = s_Printf("%zu pixels outside the face differ from the noise, first at (%d, %d): %s, "
			"expected %s", n_noise_num, n_x, n_y, s_PixelText(r_image.p_Pixel(n_x, n_y)).c_str(),
			s_PixelText(r_noise.p_Pixel(n_x, n_y)).c_str());
		return false;
	}
	// only pixels the clock draws on, or the face: the first is the first of all
	const int n_x = int(v_impossible.front() % n_size), n_y = int(v_impossible.front() / n_size);
	t_model.GetLayers(n_x, n_y, v_layers);
	r_s_reason = s_Printf("%zu pixels are no colour the clock makes there, first at (%d, %d): %s, "
		"where it shows %s", v_impossible.size(), n_x, n_y, s_PixelText(r_image.p_Pixel(n_x, n_y)).c_str(),
		CClockModel::s_Describe(n_ClockUnder(n_x, n_y), v_layers).c_str());
	return false;
}

} // namespace

bool b_CheckClock(const TVerifyImage &r_image, const TVerifyImage &r_noise,
	std::string &r_s_reason, TClockHands *p_hands)
{
	if(!b_CheckSize(r_image, "image", r_s_reason) || !b_CheckSize(r_noise, "noise", r_s_reason))
		return false;
	// the face's edge, the ring, the noise and the marks are judged below
	const unsigned char *p_hand_area = r_HandAreaTable().data();
	const unsigned char *p_bgra = r_image.v_bgra.data();
	// first, in one pass without branches, which pixels of the hand area are
	// not the face's grey; then those alone, eight bytes of the flags at a time
	std::vector<unsigned char> v_not_grey(size_t(n_size) * n_size); // a multiple of eight
	for(size_t i = 0; i < size_t(n_size) * n_size; ++ i)
		v_not_grey[i] = (unsigned char)(p_hand_area[i] & !b_IsFaceGrey(p_bgra + 4 * i));
	std::vector<TPoint> v_dark; // face pixels that only a hand can explain
	std::vector<std::pair<int, int> > v_dark_pixel;
	for(size_t n_index = 0; n_index < size_t(n_size) * n_size; ++ n_index) {
		if(n_index % 8 == 0) {
			uint64_t n_eight;
			std::memcpy(&n_eight, &v_not_grey[n_index], sizeof(n_eight));
			if(!n_eight) {
				n_index += 7;
				continue;
			}
		}
		if(!v_not_grey[n_index])
			continue;
		const int n_x = int(n_index % n_size), n_y = int(n_index / n_size);
		const unsigned char *p_pixel = p_bgra + 4 * n_index;
		const TPoint t_p = t_PixelCentre(n_x, n_y);
		if(!b_IsHandShade(p_pixel)) {
			r_s_reason = s_Printf("face pixel (%d, %d) is %s, neither the grey face nor a black hand",
				n_x, n_y, s_PixelText(p_pixel).c_str());
			return false;
		}
		v_dark.push_back(t_p);
		v_dark_pixel.push_back(std::make_pair(n_x, n_y));
	}

	// the minute hand is the only thing dark beyond the hour hand's reach
	std::vector<TPoint> v_beyond_hour;
	for(const TPoint &r_p : v_dark) {
		if(f_Length(r_p.f_x, r_p.f_y) > f_hour_hand + f_margin)
			v_beyond_hour.push_back(r_p);
	}
	if(v_beyond_hour.size() < 40) {
		r_s_reason = "no minute hand on the face";
		return false;
	}
	// a first direction from where the dark pixels lie, then measured finely
	THandDirections t_hands;
	t_hands.f_minute = f_MeasureHand(r_image.v_bgra.data(), clock_part_MinuteHand,
		f_MeanDirection(v_beyond_hour), nullptr, 3);
	std::vector<TPoint> v_rest, v_inner;
	std::vector<std::pair<int, int> > v_rest_pixel;
	for(size_t i = 0; i < v_dark.size(); ++ i) {
		if(f_Length(v_dark[i].f_x, v_dark[i].f_y) <= f_hour_hand + f_margin)
			v_inner.push_back(v_dark[i]);
		if(f_RayDistance(v_dark[i], t_hands.f_minute, f_minute_hand + f_margin) > f_hand_reach) {
			v_rest.push_back(v_dark[i]);
			v_rest_pixel.push_back(v_dark_pixel[i]);
		}
	}
	// what the minute hand does not explain must be the hour hand; one that
	// lies mostly under the minute hand leaves too thin a sliver for a first
	// direction, which the dark pixels within its length give then
	const float f_hour_first = (v_rest.size() >= 40)? f_MeanDirection(v_rest) :
		(v_inner.empty())? t_hands.f_minute : f_MeanDirection(v_inner);
	t_hands.f_hour = f_MeasureHand(r_image.v_bgra.data(), clock_part_HourHand, f_hour_first, &t_hands.f_minute, 6);
	// each again, the other now known
	t_hands.f_minute = f_MeasureHand(r_image.v_bgra.data(), clock_part_MinuteHand, t_hands.f_minute,
		&t_hands.f_hour, 1);
	t_hands.f_hour = f_MeasureHand(r_image.v_bgra.data(), clock_part_HourHand, t_hands.f_hour, &t_hands.f_minute, 1);
	size_t n_stray_num = 0, n_first = 0;
	for(size_t i = 0; i < v_rest.size(); ++ i) {
		if(f_RayDistance(v_rest[i], t_hands.f_hour, f_hour_hand + f_margin) > f_hand_reach) {
			if(!n_stray_num ++)
				n_first = i;
		}
	}
	if(n_stray_num) {
		const int n_x = v_rest_pixel[n_first].first, n_y = v_rest_pixel[n_first].second;
		r_s_reason = s_Printf("%zu face pixels are neither the grey face nor on a hand, first at "
			"(%d, %d): %s", n_stray_num, n_x, n_y, s_PixelText(r_image.p_Pixel(n_x, n_y)).c_str());
		return false;
	}

	for(int n_mark = 0; n_mark < 12; ++ n_mark) {
		// 0.87 lies on the mark and beyond the tip of the minute hand
		if(!b_FindNear(r_image, 0.87f, n_mark * f_clock_pi / 6, [](const unsigned char *p_pixel) {
			return p_pixel[1] >= 160 && p_pixel[0] <= 96 && p_pixel[2] <= 96;
		})) {
			r_s_reason = s_Printf("no green hour mark at %d degrees", n_mark * 30);
			return false;
		}
	}
	for(int n_degrees = 0; n_degrees < 360; n_degrees += 10) {
		if(!b_FindNear(r_image, f_face_radius, n_degrees * f_clock_pi / 180, [](const unsigned char *p_pixel) {
			return p_pixel[2] >= 160 && p_pixel[0] <= 96 && p_pixel[1] <= 96;
		})) {
			r_s_reason = s_Printf("no red ring at %d degrees", n_degrees);
			return false;
		}
	}
	// measured as (sin, cos) from the centre in the file's coordinates, where
	// the run draws (sin, -cos) of its angle: the angle is pi less the fit
	TClockHands t_angles;
	t_angles.f_hour_angle = f_clock_pi - t_hands.f_hour;
	t_angles.f_minute_angle = f_clock_pi - t_hands.f_minute;
	if(!b_CheckClockPixels(r_image, r_noise, t_angles, r_s_reason))
		return false;
	if(p_hands)
		*p_hands = t_angles;
	return true;
}

std::vector<size_t> v_ImpossibleClockPixels(const TVerifyImage &r_image, const TVerifyImage &r_noise,
	const TClockHands &r_hands)
{
	std::vector<size_t> v_impossible;
	std::string s_reason;
	if(!b_CheckSize(r_image, "image", s_reason) || !b_CheckSize(r_noise, "noise", s_reason))
		return v_impossible;
	CClockModel(t_Directions(r_hands)).GetImpossiblePixels(r_image.v_bgra.data(), r_noise.v_bgra.data(), v_impossible);
	return v_impossible;
}
