// The checks of the output verifier, see Verify.h.
#include "verify/Verify.h"
#include "verify/ClockModel.h"

#include "run/ClockGeometry.h"

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <stdlib.h> // initstate_r, random_r

const char *const p_s_left_reason = "left from an earlier run";

namespace {

const int n_size = n_verify_image_size;
const int n_noise_byte_num = n_size * n_size * 3;

/** The header every file of a run starts with. */
const unsigned char p_expected_header[18] = {
	0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	n_size & 0xff, n_size >> 8, n_size & 0xff, n_size >> 8, 32, 0x20
};

/** Names of the header bytes, for the reasons. */
const char *p_s_HeaderField(int n_offset)
{
	switch(n_offset) {
	case 0: return "identification field length";
	case 1: return "colour map type";
	case 2: return "image type";
	case 3: case 4: return "first colour map entry";
	case 5: case 6: return "colour map length";
	case 7: return "colour map entry size";
	case 8: case 9: return "x origin";
	case 10: case 11: return "y origin";
	case 12: case 13: return "width";
	case 14: case 15: return "height";
	case 16: return "bits per pixel";
	default: return "image descriptor";
	}
}

std::string s_Printf(const char *p_s_format, ...) __attribute__((format(printf, 1, 2)));

std::string s_Printf(const char *p_s_format, ...)
{
	char p_s_buffer[512];
	va_list t_args;
	va_start(t_args, p_s_format);
	std::vsnprintf(p_s_buffer, sizeof(p_s_buffer), p_s_format, t_args);
	va_end(t_args);
	return p_s_buffer;
}

std::string s_PixelText(const unsigned char *p_pixel)
{
	return s_Printf("%02X %02X %02X %02X", p_pixel[0], p_pixel[1], p_pixel[2], p_pixel[3]);
}

bool b_CheckSize(const TVerifyImage &r_image, const char *p_s_what, std::string &r_s_reason)
{
	if(r_image.n_width == n_size && r_image.n_height == n_size &&
	   r_image.v_bgra.size() == size_t(n_size) * n_size * 4)
		return true;
	r_s_reason = s_Printf("%s is %d by %d pixels, expected %d by %d", p_s_what,
		r_image.n_width, r_image.n_height, n_size, n_size);
	return false;
}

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

bool b_IsFaceGrey(const unsigned char *p_pixel)
{
	// 0.75 of 255 is 191.25; either neighbour is a fair rounding
	for(int i = 0; i < 3; ++ i) {
		if(p_pixel[i] != 191 && p_pixel[i] != 192)
			return false;
	}
	return p_pixel[3] == 0xff;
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

void TVerifyImage::Resize(int n_new_width, int n_new_height)
{
	n_width = n_new_width;
	n_height = n_new_height;
	v_bgra.assign(size_t(n_width) * n_height * 4, 0);
}

unsigned char *TVerifyImage::p_Pixel(int n_x, int n_y)
{
	return &v_bgra[(size_t(n_y) * n_width + n_x) * 4];
}

const unsigned char *TVerifyImage::p_Pixel(int n_x, int n_y) const
{
	return &v_bgra[(size_t(n_y) * n_width + n_x) * 4];
}

bool b_DecodeTGA(const std::vector<unsigned char> &r_v_file, TVerifyImage &r_image,
	std::string &r_s_reason)
{
	TVerifyInput t_input;
	t_input.v_bytes = r_v_file;
	return b_DecodeTGA(t_input, r_image, r_s_reason);
}

bool b_DecodeTGA(const TVerifyInput &r_input, TVerifyImage &r_image, std::string &r_s_reason)
{
	const std::vector<unsigned char> &r_v_file = r_input.v_bytes;
	if(r_input.n_Size() < sizeof(p_expected_header)) {
		r_s_reason = s_Printf("file of %zu bytes is shorter than the 18-byte header",
			r_v_file.size());
		return false;
	}
	for(size_t i = 0; i < sizeof(p_expected_header); ++ i) {
		if(r_v_file[i] != p_expected_header[i]) {
			r_s_reason = s_Printf("header byte %zu (%s) is 0x%02X, expected 0x%02X", i,
				p_s_HeaderField(int(i)), r_v_file[i], p_expected_header[i]);
			return false;
		}
	}
	if(r_input.n_Size() != (unsigned long long)n_verify_file_size) {
		r_s_reason = s_Printf("file is %llu bytes, expected %d", r_input.n_Size(), n_verify_file_size);
		return false;
	}
	r_image.n_width = n_size;
	r_image.n_height = n_size;
	r_image.v_bgra.assign(r_v_file.begin() + sizeof(p_expected_header), r_v_file.end());
	return true;
}

std::vector<unsigned char> v_EncodeTGA(const TVerifyImage &r_image)
{
	std::vector<unsigned char> v_file(sizeof(p_expected_header) + r_image.v_bgra.size());
	std::copy(p_expected_header, p_expected_header + sizeof(p_expected_header), v_file.begin());
	std::copy(r_image.v_bgra.begin(), r_image.v_bgra.end(), v_file.begin() + sizeof(p_expected_header));
	v_file[12] = (unsigned char)(r_image.n_width & 0xff);
	v_file[13] = (unsigned char)((r_image.n_width >> 8) & 0xff);
	v_file[14] = (unsigned char)(r_image.n_height & 0xff);
	v_file[15] = (unsigned char)((r_image.n_height >> 8) & 0xff);
	return v_file;
}

std::vector<unsigned char> v_NoiseBytes()
{
	// the C library defines an unseeded rand() as seeded with 1, and its
	// rand() is random() with the default 128-byte state: the reentrant
	// generator with such a state and seed gives the run's sequence
	int32_t p_state[32]; // 128 bytes, aligned as the generator wants them
	struct random_data t_generator;
	std::memset(&t_generator, 0, sizeof(t_generator)); // initstate_r reads its state pointer
	initstate_r(1, reinterpret_cast<char*>(p_state), sizeof(p_state), &t_generator);
	std::vector<unsigned char> v_noise(n_noise_byte_num);
	for(unsigned char &r_n_byte : v_noise) {
		int32_t n_value = 0;
		random_r(&t_generator, &n_value);
		r_n_byte = (unsigned char)(n_value & 0xff);
	}
	return v_noise;
}

const TVerifyImage &t_NoiseImage()
{
	static const TVerifyImage t_noise_image = []() {
		const std::vector<unsigned char> v_noise = v_NoiseBytes();
		TVerifyImage t_image;
		t_image.Resize(n_size, n_size);
		for(int i = 0; i < n_size * n_size; ++ i) {
			// uploaded as red, green, blue; read back as blue, green, red, alpha
			t_image.v_bgra[4 * i + 0] = v_noise[3 * i + 2];
			t_image.v_bgra[4 * i + 1] = v_noise[3 * i + 1];
			t_image.v_bgra[4 * i + 2] = v_noise[3 * i + 0];
			t_image.v_bgra[4 * i + 3] = 0xff;
		}
		return t_image;
	}();
	return t_noise_image;
}

bool b_CheckZero(const TVerifyImage &r_image, std::string &r_s_reason)
{
	if(!b_CheckSize(r_image, "image", r_s_reason))
		return false;
	size_t n_nonzero_num = 0;
	for(size_t i = 0; i < r_image.v_bgra.size(); i += 4) {
		const unsigned char *p_pixel = &r_image.v_bgra[i];
		if(p_pixel[0] | p_pixel[1] | p_pixel[2] | p_pixel[3])
			++ n_nonzero_num;
	}
	if(!n_nonzero_num)
		return true;
	r_s_reason = s_Printf("%zu pixels are not zero", n_nonzero_num);
	return false;
}

bool b_CheckNoise(const TVerifyImage &r_image, std::string &r_s_reason)
{
	if(!b_CheckSize(r_image, "image", r_s_reason))
		return false;
	const TVerifyImage &t_noise = t_NoiseImage();
	size_t n_diff_num = 0, n_first = 0;
	for(size_t i = 0; i < r_image.v_bgra.size(); ++ i) {
		if(r_image.v_bgra[i] != t_noise.v_bgra[i]) {
			if(!n_diff_num ++)
				n_first = i;
		}
	}
	if(!n_diff_num)
		return true;
	const int n_pixel = int(n_first / 4);
	r_s_reason = s_Printf("%zu bytes differ from the noise of rand(), first at pixel (%d, %d) byte %d: "
		"0x%02X, expected 0x%02X", n_diff_num, n_pixel % n_size, n_pixel / n_size, int(n_first % 4),
		r_image.v_bgra[n_first], t_noise.v_bgra[n_first]);
	return false;
}

bool b_CheckClock(const TVerifyImage &r_image, const TVerifyImage &r_noise,
	std::string &r_s_reason, TClockHands *p_hands)
{
	if(!b_CheckSize(r_image, "image", r_s_reason) || !b_CheckSize(r_noise, "noise", r_s_reason))
		return false;
	// the face is a 24-gon of circumradius 0.95: its edges come to 0.95 cos 7.5 degrees
	const float f_face_inside = f_face_radius * std::cos(7.5f * f_clock_pi / 180) - f_margin;

	const unsigned char *p_near_mark = r_NearMarkTable().data();
	std::vector<TPoint> v_dark; // face pixels that only a hand can explain
	std::vector<std::pair<int, int> > v_dark_pixel;
	for(int n_y = 0; n_y < n_size; ++ n_y) {
		for(int n_x = 0; n_x < n_size; ++ n_x) {
			const TPoint t_p = t_PixelCentre(n_x, n_y);
			const float f_r = f_Length(t_p.f_x, t_p.f_y);
			const unsigned char *p_pixel = r_image.p_Pixel(n_x, n_y);
			if(f_r >= f_face_inside)
				continue; // the face's edge, the ring and the noise: judged below
			if(p_near_mark[size_t(n_y) * n_size + size_t(n_x)] || b_IsFaceGrey(p_pixel))
				continue;
			if(!b_IsHandShade(p_pixel)) {
				r_s_reason = s_Printf("face pixel (%d, %d) is %s, neither the grey face nor a black hand",
					n_x, n_y, s_PixelText(p_pixel).c_str());
				return false;
			}
			v_dark.push_back(t_p);
			v_dark_pixel.push_back(std::make_pair(n_x, n_y));
		}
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

bool b_CheckSolid(const TVerifyImage &r_image, const unsigned char p_bgra[4],
	std::string &r_s_reason)
{
	if(!b_CheckSize(r_image, "image", r_s_reason))
		return false;
	size_t n_diff_num = 0;
	int n_first = 0;
	for(int i = 0; i < n_size * n_size; ++ i) {
		const unsigned char *p_pixel = &r_image.v_bgra[4 * i];
		// byte by byte, not memcmp: the sanitizers' builds intercept every call
		if(p_pixel[0] != p_bgra[0] || p_pixel[1] != p_bgra[1] || p_pixel[2] != p_bgra[2] || p_pixel[3] != p_bgra[3]) {
			if(!n_diff_num ++)
				n_first = i;
		}
	}
	if(!n_diff_num)
		return true;
	r_s_reason = s_Printf("%zu pixels are not %s, first at (%d, %d): %s", n_diff_num,
		s_PixelText(p_bgra).c_str(), n_first % n_size, n_first / n_size,
		s_PixelText(&r_image.v_bgra[4 * n_first]).c_str());
	return false;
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

namespace {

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

const std::vector<std::string> &r_v_VerifyFileNames()
{
	static const std::vector<std::string> v_names(p_s_run_file_list, p_s_run_file_list + n_run_file_num);
	return v_names;
}

namespace {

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
	std::vector<TVerifyImage> v_images(n_file_num);
	std::vector<bool> v_decoded(n_file_num, false);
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
		else if(b_DecodeTGA(p_found->second, v_images[i], r_verdict.s_reason)) {
			v_decoded[i] = true;
			r_verdict.n_verdict = verdict_Consistent;
		}
	}

	std::vector<float> v_filtered; // the filter of the clock, computed once for both passes
	for(size_t i = 0; i < n_file_num; ++ i) {
		if(!v_decoded[i])
			continue;
		std::string &r_s_reason = v_verdicts[i].s_reason;
		bool b_ok = true;
		if(i == file_Empty0 || i == file_Empty1)
			b_ok = b_CheckZero(v_images[i], r_s_reason);
		else if(i == file_Noise)
			b_ok = b_CheckNoise(v_images[i], r_s_reason);
		else if(i == file_Clock)
			b_ok = b_JudgeClock(v_images[i], r_files.at(r_v_names[i]), p_given_time, r_s_reason);
		else if(p_SolidColour(i))
			b_ok = b_CheckSolid(v_images[i], p_SolidColour(i), r_s_reason);
		else if(!v_decoded[file_Clock]) {
			// a run that wrote a filtered file wrote the clock before it
			r_s_reason = (v_verdicts[file_Clock].n_verdict == verdict_Missing)?
				"3_clock.tga, the filter's source, is missing" :
				(v_verdicts[file_Clock].n_verdict == verdict_Left)?
				std::string("3_clock.tga, the filter's source, is ") + p_s_left_reason :
				"3_clock.tga, the filter's source, cannot be decoded";
			b_ok = false;
		} else {
			if(v_filtered.empty())
				v_filtered = v_FilterOnCPU(v_images[file_Clock]);
			b_ok = b_CheckFiltered(v_images[i], v_filtered, r_s_reason);
		}
		if(!b_ok)
			v_verdicts[i].n_verdict = verdict_Inconsistent;
	}
	// both passes compute the same filter; compared only when each matches it,
	// so that one broken pass does not blame the other
	if(v_verdicts[file_ARBfp].n_verdict == verdict_Consistent &&
	   v_verdicts[file_GLSL].n_verdict == verdict_Consistent) {
		std::string s_reason;
		if(!b_CheckAgreement(v_images[file_ARBfp], v_images[file_GLSL], s_reason)) {
			// the one farther from the filter where they differ is the one at fault
			const double f_arbfp = f_DisagreementError(v_images[file_ARBfp], v_images[file_GLSL], v_filtered);
			const double f_glsl = f_DisagreementError(v_images[file_GLSL], v_images[file_ARBfp], v_filtered);
			if(f_arbfp >= f_glsl) {
				v_verdicts[file_ARBfp].n_verdict = verdict_Inconsistent;
				v_verdicts[file_ARBfp].s_reason = "differs from " + r_v_names[file_GLSL] + ": " + s_reason;
			}
			if(f_glsl >= f_arbfp) {
				// its own pixel first, as in the other file's reason
				b_CheckAgreement(v_images[file_GLSL], v_images[file_ARBfp], s_reason);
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
	TVerifyImage t_clock;
	std::string s_reason;
	if(p_clock == r_files.end() || !p_clock->second.b_read_ok || !b_DecodeTGA(p_clock->second, t_clock, s_reason))
		return false;
	const std::vector<float> v_filtered = v_FilterOnCPU(t_clock);
	r_expected.Resize(n_size, n_size);
	for(size_t i = 0; i < v_filtered.size(); ++ i)
		r_expected.v_bgra[i] = (unsigned char)std::lround(std::min(std::max(v_filtered[i], 0.0f), 255.0f));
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
