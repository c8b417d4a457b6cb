// The output verifier against images built here: a run's correct set of
// images, and each kind of fault a broken run could leave in it.
#include "verify/ClockModel.h"
#include "verify/ExpectedImages.h"
#include "verify/JSONVerdicts.h"
#include "verify/Reasons.h"
#include "verify/Verify.h"

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

const int n_size = 256;
const float f_pi = 3.14159265f;

void Fill(TVerifyImage &r_image, unsigned char n_b, unsigned char n_g, unsigned char n_r, unsigned char n_a)
{
	r_image.Resize(n_size, n_size);
	for(int i = 0; i < n_size * n_size; ++ i) {
		r_image.v_bgra[4 * i] = n_b;
		r_image.v_bgra[4 * i + 1] = n_g;
		r_image.v_bgra[4 * i + 2] = n_r;
		r_image.v_bgra[4 * i + 3] = n_a;
	}
}

/**
 * The colour bytes of every pixel from rand() after srand(n_seed) and n_skip
 * calls, red, green, blue in turn, as the texture stage uploads its noise;
 * alpha stays.
 */
void FillRand(TVerifyImage &r_image, unsigned n_seed, int n_skip = 0)
{
	std::srand(n_seed);
	for(int i = 0; i < n_skip; ++ i)
		std::rand();
	for(int i = 0; i < n_size * n_size; ++ i) {
		for(int n_c = 2; n_c >= 0; -- n_c)
			r_image.v_bgra[4 * i + n_c] = (unsigned char)(std::rand() & 0xff);
	}
}

/** Blends a colour over a pixel with coverage f_alpha, as the clock's smoothed lines do. */
void Blend(unsigned char *p_pixel, float f_b, float f_g, float f_r, float f_alpha)
{
	const float p_src[4] = {f_b * 255, f_g * 255, f_r * 255, f_alpha * 255};
	for(int n_c = 0; n_c < 4; ++ n_c)
		p_pixel[n_c] = (unsigned char)std::lround(f_alpha * p_src[n_c] + (1 - f_alpha) * p_pixel[n_c]);
}

/**
 * Coverage of a smoothed 3-pixel line from (x0, y0) to (x1, y1) at a point,
 * as Mesa's drivers smooth one: full up to a pixel from the axis, fading out
 * over the next, and fading out over half a pixel either side of the ends.
 */
float f_Coverage(float f_x, float f_y, float f_x0, float f_y0, float f_x1, float f_y1)
{
	const float f_dx = f_x1 - f_x0, f_dy = f_y1 - f_y0, f_length = std::sqrt(f_dx * f_dx + f_dy * f_dy);
	const float f_along = ((f_x - f_x0) * f_dx + (f_y - f_y0) * f_dy) / f_length * 128;
	const float f_across = std::fabs((f_x - f_x0) * f_dy - (f_y - f_y0) * f_dx) / f_length * 128;
	const float f_beyond = std::max(-f_along, f_along - f_length * 128);
	return std::min(std::max(2 - f_across, 0.0f), 1.0f) * std::min(std::max(0.5f - f_beyond, 0.0f), 1.0f);
}

/** Whether a point lies inside the face, the 24-gon of radius 0.95 with a corner straight up. */
bool b_InFace(float f_x, float f_y)
{
	for(int k = 0; k < 24; ++ k) {
		const float f_a0 = float(15 * k) * 3.1415927f * 0.0055555557f, f_a1 = float(15 * (k + 1)) * 3.1415927f * 0.0055555557f;
		const float f_x0 = 0.95f * std::sin(f_a0), f_y0 = 0.95f * std::cos(f_a0);
		const float f_x1 = 0.95f * std::sin(f_a1), f_y1 = 0.95f * std::cos(f_a1);
		// the corners turn clockwise seen from +z: the inside lies to the right of each edge
		if((f_x1 - f_x0) * (f_y - f_y0) - (f_y1 - f_y0) * (f_x - f_x0) > 0)
			return false;
	}
	return true;
}

struct TClockLook {
	float f_hour_angle = 1.0f;   ///< radians from the file's last row, turning towards +x
	float f_minute_angle = 4.0f;
	bool b_face = true;
	bool b_hands = true;
	int n_missing_mark = -1;
	bool b_ring = true;
};

/**
 * The hands at a time of day, as the clock stage computes them: it draws
 * the hand at angle a to (sin a, -cos a), which points at pi - a here.
 */
TClockLook t_LookAt(int n_hour, int n_minute, int n_second)
{
	const float f_minutes = n_second * 0.016666668f + n_minute;
	TClockLook t_look;
	t_look.f_minute_angle = f_pi - f_minutes * 3.1415927f * 0.033333335f;
	t_look.f_hour_angle = f_pi - (f_minutes * 0.016666668f + n_hour) * 3.1415927f * 0.16666667f;
	return t_look;
}

/** Draws the clock over the given background, in the file's pixel order, as the stage draws it. */
TVerifyImage t_DrawClock(const TVerifyImage &r_background, const TClockLook &r_look = TClockLook())
{
	// the lines in the order drawn, from the stage's vertices: marks, hands, the ring's chords
	struct TLine {
		float f_x0, f_y0, f_x1, f_y1, f_b, f_g, f_r;
	};
	std::vector<TLine> v_lines;
	for(int k = 0; k < 12; ++ k) {
		const float f_a = float(k) * 3.1415927f * 0.16666667f;
		if(k != r_look.n_missing_mark)
			v_lines.push_back({0.9f * std::sin(f_a), 0.9f * std::cos(f_a), 0.7f * std::sin(f_a), 0.7f * std::cos(f_a), 0, 1, 0});
	}
	if(r_look.b_hands) {
		v_lines.push_back({0, 0, 0.3f * std::sin(r_look.f_hour_angle), 0.3f * std::cos(r_look.f_hour_angle), 0, 0, 0});
		v_lines.push_back({0, 0, 0.8f * std::sin(r_look.f_minute_angle), 0.8f * std::cos(r_look.f_minute_angle), 0, 0, 0});
	}
	for(int j = 0; j < 72 && r_look.b_ring; ++ j) {
		const float f_a0 = float(5 * j) * 3.1415927f * 0.0055555557f, f_a1 = float(5 * ((j + 1) % 72)) * 3.1415927f * 0.0055555557f;
		v_lines.push_back({0.95f * std::sin(f_a0), 0.95f * std::cos(f_a0), 0.95f * std::sin(f_a1), 0.95f * std::cos(f_a1),
			0, 0, 1});
	}
	TVerifyImage t_image = r_background;
	for(int n_y = 0; n_y < n_size; ++ n_y) {
		for(int n_x = 0; n_x < n_size; ++ n_x) {
			const float f_x = (n_x + 0.5f) / 128 - 1, f_y = (n_y + 0.5f) / 128 - 1;
			unsigned char *p_pixel = t_image.p_Pixel(n_x, n_y);
			if(r_look.b_face && b_InFace(f_x, f_y)) {
				const unsigned char p_grey[4] = {191, 191, 191, 255};
				std::copy(p_grey, p_grey + 4, p_pixel);
			}
			for(const TLine &r_line : v_lines) {
				const float f_a = f_Coverage(f_x, f_y, r_line.f_x0, r_line.f_y0, r_line.f_x1, r_line.f_y1);
				if(f_a > 0)
					Blend(p_pixel, r_line.f_b, r_line.f_g, r_line.f_r, f_a);
			}
		}
	}
	return t_image;
}

/**
 * The box filter written another way than the verifier's: level 1 rounded to
 * bytes, and the bilinear weights 1/4 and 3/4 read off the pixel's parity.
 */
TVerifyImage t_FilterByParity(const TVerifyImage &r_clock, int n_shift_x = 0, int n_shift_y = 0)
{
	const int n_half = n_size / 2;
	std::vector<int> v_level(size_t(n_half) * n_half * 4);
	for(int n_y = 0; n_y < n_half; ++ n_y) {
		for(int n_x = 0; n_x < n_half; ++ n_x) {
			for(int n_c = 0; n_c < 4; ++ n_c) {
				v_level[(n_y * n_half + n_x) * 4 + n_c] = (r_clock.p_Pixel(2 * n_x, 2 * n_y)[n_c] +
					r_clock.p_Pixel(2 * n_x + 1, 2 * n_y)[n_c] + r_clock.p_Pixel(2 * n_x, 2 * n_y + 1)[n_c] +
					r_clock.p_Pixel(2 * n_x + 1, 2 * n_y + 1)[n_c] + 2) / 4;
			}
		}
	}
	// pixel 2k samples level-1 texels k-1 and k at 1/4 and 3/4, pixel 2k+1 texels k and k+1 at 3/4 and 1/4
	auto Taps = [&](int n_pixel, int n_texel[2], float f_weight[2]) {
		const int n_k = n_pixel / 2;
		n_texel[0] = (n_pixel % 2)? n_k : n_k - 1;
		f_weight[0] = (n_pixel % 2)? 0.75f : 0.25f;
		n_texel[1] = n_texel[0] + 1;
		f_weight[1] = 1 - f_weight[0];
	};
	const float p_kernel[3] = {0.25f, 0.5f, 0.25f};
	TVerifyImage t_result;
	t_result.Resize(n_size, n_size);
	for(int n_y = 0; n_y < n_size; ++ n_y) {
		for(int n_x = 0; n_x < n_size; ++ n_x) {
			int p_tx[2], p_ty[2];
			float p_wx[2], p_wy[2];
			Taps(n_x, p_tx, p_wx);
			Taps(n_y, p_ty, p_wy);
			float p_sum[4] = {0, 0, 0, 0};
			for(int n_ky = 0; n_ky < 3; ++ n_ky) for(int n_kx = 0; n_kx < 3; ++ n_kx)
			for(int n_iy = 0; n_iy < 2; ++ n_iy) for(int n_ix = 0; n_ix < 2; ++ n_ix) {
				const int n_lx = ((p_tx[n_ix] + n_kx - 1) % n_half + n_half) % n_half;
				const int n_ly = ((p_ty[n_iy] + n_ky - 1) % n_half + n_half) % n_half;
				const float f_w = p_kernel[n_kx] * p_kernel[n_ky] * p_wx[n_ix] * p_wy[n_iy];
				for(int n_c = 0; n_c < 4; ++ n_c)
					p_sum[n_c] += f_w * v_level[(n_ly * n_half + n_lx) * 4 + n_c];
			}
			unsigned char *p_out = t_result.p_Pixel((n_x + n_shift_x + n_size) % n_size,
				(n_y + n_shift_y + n_size) % n_size);
			for(int n_c = 0; n_c < 4; ++ n_c)
				p_out[n_c] = (unsigned char)std::lround(p_sum[n_c]);
		}
	}
	return t_result;
}

/** The images of a correct run, built once. */
struct TRunImages {
	TVerifyImage t_empty, t_noise, t_clock, t_left, t_right, t_arbfp, t_glsl;

	TRunImages()
	{
		Fill(t_empty, 0, 0, 0, 0);
		Fill(t_noise, 0, 0, 0, 0xff);
		FillRand(t_noise, 1);
		t_clock = t_DrawClock(t_noise, t_LookAt(10, 8, 0));
		Fill(t_left, 0x00, 0xff, 0x00, 0xff);
		Fill(t_right, 0x00, 0x00, 0xff, 0xff);
		t_arbfp = t_FilterByParity(t_clock);
		t_glsl = t_arbfp;
	}

	std::map<std::string, TVerifyInput> t_Files() const
	{
		const TVerifyImage *p_images[8] = {&t_empty, &t_empty, &t_noise, &t_clock, &t_left, &t_right,
			&t_arbfp, &t_glsl};
		std::map<std::string, TVerifyInput> t_files;
		for(int i = 0; i < 8; ++ i)
			t_files[r_v_VerifyFileNames()[i]].v_bytes = v_EncodeTGA(*p_images[i]);
		return t_files;
	}
};

const TRunImages &r_Run()
{
	static const TRunImages t_run;
	return t_run;
}

/** Verdict of one file after a change to the correct set. */
TFileVerdict t_VerdictOf(const std::map<std::string, TVerifyInput> &r_files, const std::string &s_name)
{
	for(const TFileVerdict &r_verdict : v_VerifyFiles(r_files)) {
		if(r_verdict.s_name == s_name)
			return r_verdict;
	}
	ADD_FAILURE() << "no verdict for " << s_name;
	return TFileVerdict();
}

void SetImage(std::map<std::string, TVerifyInput> &r_files, const std::string &s_name, const TVerifyImage &r_image)
{
	r_files[s_name].v_bytes = v_EncodeTGA(r_image);
}

} // namespace

TEST(Verify, CorrectRunIsConsistentThroughout)
{
	const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(r_Run().t_Files());
	ASSERT_EQ(v_verdicts.size(), 8u);
	for(size_t i = 0; i < v_verdicts.size(); ++ i) {
		EXPECT_EQ(v_verdicts[i].s_name, r_v_VerifyFileNames()[i]);
		EXPECT_EQ(s_FormatVerdict(v_verdicts[i]), v_verdicts[i].s_name + ": consistent");
	}
}

TEST(Verify, MissingFilesAreReportedAsMissingOnly)
{
	// a run that failed in the box filter stage writes the first six files
	std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
	t_files.erase("6_clock_box_arbfp.tga");
	t_files.erase("7_clock_box_glsl.tga");
	const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
	for(int i = 0; i < 6; ++ i)
		EXPECT_EQ(v_verdicts[i].n_verdict, verdict_Consistent) << s_FormatVerdict(v_verdicts[i]);
	EXPECT_EQ(s_FormatVerdict(v_verdicts[6]), "6_clock_box_arbfp.tga: missing");
	EXPECT_EQ(s_FormatVerdict(v_verdicts[7]), "7_clock_box_glsl.tga: missing");

	// the filter cannot be judged without its source
	t_files = r_Run().t_Files();
	t_files.erase("3_clock.tga");
	const TFileVerdict t_verdict = t_VerdictOf(t_files, "6_clock_box_arbfp.tga");
	EXPECT_EQ(t_verdict.n_verdict, verdict_Inconsistent);
	EXPECT_NE(t_verdict.s_reason.find("3_clock.tga"), std::string::npos) << t_verdict.s_reason;
}

TEST(Verify, BrokenFileFramesAreCaught)
{
	struct TCase {
		const char *p_s_what;
		std::function<void(std::vector<unsigned char>&)> t_break;
		const char *p_s_reason_part;
	} p_cases[] = {
		{"compressed image type", [](std::vector<unsigned char> &v) { v[2] = 10; }, "image type"},
		{"24 bits per pixel", [](std::vector<unsigned char> &v) { v[16] = 24; }, "bits per pixel"},
		{"bottom-up rows", [](std::vector<unsigned char> &v) { v[17] = 0x00; }, "descriptor"},
		{"attribute bits counted", [](std::vector<unsigned char> &v) { v[17] = 0x28; }, "descriptor"},
		{"width 255", [](std::vector<unsigned char> &v) { v[12] = 0xff; v[13] = 0; }, "width"},
		{"identification field", [](std::vector<unsigned char> &v) { v[0] = 1; }, "identification"},
		{"one byte short", [](std::vector<unsigned char> &v) { v.pop_back(); }, "262162"},
		{"one byte long", [](std::vector<unsigned char> &v) { v.push_back(0); }, "262162"},
		{"header only", [](std::vector<unsigned char> &v) { v.resize(18); }, "262162"},
		{"shorter than a header", [](std::vector<unsigned char> &v) { v.resize(10); }, "header"},
		{"empty", [](std::vector<unsigned char> &v) { v.clear(); }, "header"},
	};
	for(const TCase &r_case : p_cases) {
		for(const char *p_s_name : {"0_empty.tga", "4_left.tga"}) {
			std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
			r_case.t_break(t_files[p_s_name].v_bytes);
			const TFileVerdict t_verdict = t_VerdictOf(t_files, p_s_name);
			EXPECT_EQ(t_verdict.n_verdict, verdict_Inconsistent) << r_case.p_s_what << " in " << p_s_name;
			EXPECT_NE(t_verdict.s_reason.find(r_case.p_s_reason_part), std::string::npos)
				<< r_case.p_s_what << ": " << t_verdict.s_reason;
		}
	}
}

TEST(Verify, NoiseIsTheUnseededRandSequence)
{
	// the first three values of this C library's unseeded rand() are
	// 0x6B8B4567, 0x327B23C6, 0x643C9869: the first texel's red, green, blue
	std::rand(); // earlier calls of the process must not matter
	const TVerifyImage t_noise = t_NoiseImage();
	const unsigned char p_first[4] = {0x69, 0xc6, 0x67, 0xff};
	EXPECT_TRUE(std::equal(p_first, p_first + 4, t_noise.p_Pixel(0, 0)));
	EXPECT_EQ(t_noise.v_bgra, r_Run().t_noise.v_bgra);

	struct TCase {
		const char *p_s_what;
		std::function<void(TVerifyImage&)> t_break;
	} p_cases[] = {
		{"one byte off by one", [](TVerifyImage &r) { r.p_Pixel(100, 200)[1] ^= 1; }},
		{"last byte off by one", [](TVerifyImage &r) { r.p_Pixel(255, 255)[0] ^= 1; }},
		{"alpha not opaque", [](TVerifyImage &r) { r.p_Pixel(7, 7)[3] = 0xfe; }},
		{"red and blue swapped", [](TVerifyImage &r) {
			for(int i = 0; i < n_size * n_size; ++ i)
				std::swap(r.v_bgra[4 * i], r.v_bgra[4 * i + 2]);
		}},
		{"sequence one byte late", [](TVerifyImage &r) { FillRand(r, 1, 1); }},
		{"another seed", [](TVerifyImage &r) { FillRand(r, 2); }},
	};
	for(const TCase &r_case : p_cases) {
		TVerifyImage t_image = r_Run().t_noise;
		r_case.t_break(t_image);
		std::string s_reason;
		EXPECT_FALSE(b_CheckNoise(t_image, s_reason)) << r_case.p_s_what;
		EXPECT_NE(s_reason.find("noise"), std::string::npos) << s_reason;
	}
}

TEST(Verify, ClockPassesWhereverTheHandsPoint)
{
	// hands apart, on top of each other, on a mark's line, at the wrap of the angle
	const float p_angles[][2] = {{0, f_pi}, {1.0f, 1.0f}, {f_pi / 2, 0}, {2 * f_pi - 0.01f, 0.01f},
		{5.5f, 3.3f}, {f_pi / 6, f_pi / 6 + 0.05f}};
	for(const auto &r_angles : p_angles) {
		TClockLook t_look;
		t_look.f_hour_angle = r_angles[0];
		t_look.f_minute_angle = r_angles[1];
		std::string s_reason;
		EXPECT_TRUE(b_CheckClock(t_DrawClock(r_Run().t_noise, t_look), r_Run().t_noise, s_reason))
			<< "hands at " << r_angles[0] << " and " << r_angles[1] << ": " << s_reason;
	}
}

/**
 * The hand measure the plain way: every pixel of the image tested, and the
 * error of each direction summed on its own, pixel after pixel.
 */
static float f_PlainMeasure(const unsigned char *p_bgra, bool b_minute, float f_direction, const float *p_f_other,
	int n_search_degrees)
{
	const float f_reach = 3.5f / 128, f_degree = 3.1415927f * 0.0055555557f;
	const float f_length = (b_minute)? 0.8f : 0.3f, f_other_length = (b_minute)? 0.3f : 0.8f;
	const float f_nearest = (p_f_other)? 0 : 0.3f + f_reach;
	const float f_face_inside = 0.95f * std::cos(float(15) * f_degree / 2) - f_reach;
	const float f_tip = f_length * 128 + 4, f_width = f_tip * std::sin(float(n_search_degrees) * f_degree) + 4;
	auto Coverage = [](float f_x, float f_y, float f_s, float f_c, float f_len) {
		const float f_across = std::fabs(f_x * f_c - f_y * f_s) * 128;
		const float f_along = (f_x * f_s + f_y * f_c) * 128;
		const float f_beyond = std::max(-f_along, f_along - f_len * 128);
		return std::min(std::max(2 - f_across, 0.0f), 1.0f) * std::min(std::max(0.5f - f_beyond, 0.0f), 1.0f);
	};
	struct TPixel {
		float f_x, f_y, f_grey, f_other;
	};
	std::vector<TPixel> v_pixels;
	const float f_sin = std::sin(f_direction), f_cos = std::cos(f_direction);
	for(int n_y = 0; n_y < n_size; ++ n_y) {
		for(int n_x = 0; n_x < n_size; ++ n_x) {
			const float f_x = (float(n_x) + 0.5f) / 128 - 1, f_y = (float(n_y) + 0.5f) / 128 - 1;
			const float f_along = (f_x * f_sin + f_y * f_cos) * 128;
			const float f_across = std::fabs(f_x * f_cos - f_y * f_sin) * 128;
			const float f_radius = std::sqrt(f_x * f_x + f_y * f_y);
			if(f_along < -4 || f_along > f_tip || f_across > f_width || f_radius < f_nearest ||
			   f_radius > f_face_inside || (f_radius > 0.7f - f_reach && f_radius < 0.9f + f_reach))
				continue;
			const unsigned char *p_pixel = p_bgra + (size_t(n_y) * n_size + size_t(n_x)) * 4;
			const float f_other = (p_f_other)? Coverage(f_x, f_y, std::sin(*p_f_other), std::cos(*p_f_other),
				f_other_length) : 0;
			v_pixels.push_back({f_x, f_y, (float(p_pixel[0]) + p_pixel[1] + p_pixel[2]) / 3, 1 - f_other});
		}
	}
	auto Error = [&](float f_angle) {
		const float f_s = std::sin(f_angle), f_c = std::cos(f_angle);
		double f_sum = 0;
		for(const TPixel &r_p : v_pixels) {
			const float f_diff = r_p.f_grey - 191 * r_p.f_other * (1 - Coverage(r_p.f_x, r_p.f_y, f_s, f_c, f_length));
			f_sum += double(f_diff) * f_diff;
		}
		return f_sum;
	};
	float f_best = f_direction;
	for(float f_step : {f_degree / 10, f_degree / 100}) {
		const float f_centre = f_best;
		const int n_step_num = (f_step > f_degree / 50)? 10 * n_search_degrees : 10;
		double f_least = Error(f_centre);
		for(int i = -n_step_num; i <= n_step_num; ++ i) {
			const double f_error = Error(f_centre + float(i) * f_step);
			if(f_error < f_least) {
				f_least = f_error;
				f_best = f_centre + float(i) * f_step;
			}
		}
	}
	return f_best;
}

TEST(Verify, TheHandMeasureFindsTheDirectionThePlainSearchFinds)
{
	// the verifier sums the errors of all directions in one pass and skips
	// the pixels a direction cannot reach: it must pick the very direction
	// (to the bit) that the plain search picks, on clocks at any time, from
	// a guess a little off, alone and with the other hand known
	const TRunImages &r_run = r_Run();
	const int p_times[][3] = {{10, 8, 0}, {0, 0, 0}, {3, 15, 30}, {6, 31, 0}, {9, 44, 59}, {11, 59, 0}};
	for(const auto &r_time : p_times) {
		const TClockLook t_look = t_LookAt(r_time[0], r_time[1], r_time[2]);
		TVerifyImage t_clock = t_DrawClock(r_run.t_noise, t_look);
		for(int n_shade = 0; n_shade < 2; ++ n_shade) {
			if(n_shade) { // a clock a little off everywhere: the fit's sums differ in every direction
				for(size_t i = 0; i < t_clock.v_bgra.size(); i += 7)
					t_clock.v_bgra[i] = (unsigned char)std::min(255, t_clock.v_bgra[i] + 1);
			}
			const float f_minute = f_pi - t_look.f_minute_angle, f_hour = f_pi - t_look.f_hour_angle;
			struct TCase {
				bool b_minute;
				float f_guess;
				const float *p_f_other;
				int n_search_degrees;
			} p_cases[] = {
				{true, f_minute + 0.02f, nullptr, 3},
				{false, f_hour - 0.05f, &f_minute, 6},
				{true, f_minute - 0.004f, &f_hour, 1},
				{false, f_hour + 0.006f, &f_minute, 1},
				{true, f_minute + 0.001f, &f_hour, 0}, // the fine steps alone
				{false, f_hour, &f_minute, -1},        // no coarse step at all
			};
			for(const TCase &r_case : p_cases) {
				const float f_measured = f_MeasureHand(t_clock.v_bgra.data(), (r_case.b_minute)? clock_part_MinuteHand :
					clock_part_HourHand, r_case.f_guess, r_case.p_f_other, r_case.n_search_degrees);
				const float f_plain = f_PlainMeasure(t_clock.v_bgra.data(), r_case.b_minute, r_case.f_guess,
					r_case.p_f_other, r_case.n_search_degrees);
				EXPECT_EQ(f_measured, f_plain) << r_time[0] << ":" << r_time[1] << ":" << r_time[2] << " shade " <<
					n_shade << (r_case.b_minute? " minute" : " hour") << " search " << r_case.n_search_degrees;
			}
		}
	}
}

/** The clock model's blend of its layers over p_under, searched plainly: every step of every layer but the last. */
static bool b_PlainBlends(const float p_under[4], const std::vector<TClockLayer> &r_v_layers, size_t n_first,
	const unsigned char *p_pixel, float f_tolerance)
{
	const TClockLayer &r_layer = r_v_layers[n_first];
	const float *p_colour = r_layer.p_line->p_bgr;
	if(n_first + 1 < r_v_layers.size()) {
		const int n_step_num = std::max(1, int(std::ceil((r_layer.f_high - r_layer.f_low) * 255)));
		for(int i = 0; i <= n_step_num; ++ i) {
			const float f_a = r_layer.f_low + (r_layer.f_high - r_layer.f_low) * float(i) / float(n_step_num);
			float p_over[4];
			for(int n_c = 0; n_c < 3; ++ n_c)
				p_over[n_c] = f_a * p_colour[n_c] + (1 - f_a) * p_under[n_c];
			p_over[3] = f_a * f_a * 255 + (1 - f_a) * p_under[3];
			if(b_PlainBlends(p_over, r_v_layers, n_first + 1, p_pixel, f_tolerance))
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
	auto Alpha = [p_under](float f_a) { return f_a * f_a * 255 + (1 - f_a) * p_under[3]; };
	const float f_least_at = std::min(std::max(p_under[3] / 510, f_low), f_high);
	const float f_least = Alpha(f_least_at), f_most = std::max(Alpha(f_low), Alpha(f_high));
	return float(p_pixel[3]) >= f_least - f_tolerance && float(p_pixel[3]) <= f_most + f_tolerance;
}

TEST(Verify, TwoLinesOverAPixelGiveTheColoursThePlainSearchGives)
{
	// where two lines cross (a hand over a mark or over the other hand, two
	// chords of the ring) the model tries only the coverages of the first
	// that can give the pixel's colour: its verdict must be the plain
	// search's on colours at the edge of the possible, either side of it,
	// and anywhere
	const TVerifyImage &r_noise = r_Run().t_noise;
	const float p_hands[][2] = {{0.0f, 0.0f}, {0.52f, 0.5f}, {2.2f, 3.7f}, {4.19f, 1.05f}};
	unsigned n_seed = 5;
	size_t n_possible = 0, n_impossible = 0;
	for(const auto &r_hands : p_hands) {
		THandDirections t_directions;
		t_directions.f_hour = r_hands[0];
		t_directions.f_minute = r_hands[1];
		t_directions.f_hour_slack = t_directions.f_minute_slack = 0.15f;
		const CClockModel t_model(t_directions);
		std::vector<TClockLayer> v_layers, v_scratch;
		for(int n_y = 0; n_y < n_size; ++ n_y) {
			for(int n_x = 0; n_x < n_size; ++ n_x) {
				t_model.GetLayers(n_x, n_y, v_layers);
				if(v_layers.size() != 2)
					continue;
				const unsigned char *p_noise = r_noise.p_Pixel(n_x, n_y);
				const int n_under = n_ClockUnder(n_x, n_y);
				const float p_grey[4] = {191, 191, 191, 255};
				const float p_noise_under[4] = {float(p_noise[0]), float(p_noise[1]), float(p_noise[2]),
					float(p_noise[3])};
				const float *p_under = (n_under == clock_under_Noise)? p_noise_under : p_grey;
				// the blend at coverages over and a little beyond each layer's bounds, then nudged
				std::vector<std::array<unsigned char, 4> > v_colours;
				for(int i : {-1, 0, 1, 3, 4, 5}) {
					for(int j : {-1, 0, 1, 3, 4, 5}) {
						const float f_a = v_layers[0].f_low + (v_layers[0].f_high - v_layers[0].f_low) * float(i) / 4;
						const float f_b = v_layers[1].f_low + (v_layers[1].f_high - v_layers[1].f_low) * float(j) / 4;
						float p_value[4];
						for(int n_c = 0; n_c < 3; ++ n_c) {
							const float f_over = f_a * v_layers[0].p_line->p_bgr[n_c] + (1 - f_a) * p_under[n_c];
							p_value[n_c] = f_b * v_layers[1].p_line->p_bgr[n_c] + (1 - f_b) * f_over;
						}
						const float f_alpha = f_a * f_a * 255 + (1 - f_a) * p_under[3];
						p_value[3] = f_b * f_b * 255 + (1 - f_b) * f_alpha;
						std::array<unsigned char, 4> t_colour;
						for(int n_c = 0; n_c < 4; ++ n_c)
							t_colour[size_t(n_c)] = (unsigned char)std::lround(std::min(std::max(p_value[n_c], 0.0f), 255.0f));
						v_colours.push_back(t_colour);
						// one byte a few units off, up to well beyond the tolerance, the way to the edge
						n_seed = n_seed * 1103515245u + 12345u;
						const size_t n_byte = (n_seed >> 16) % 4;
						for(int n_off : {-3, -2, 2, 3}) {
							std::array<unsigned char, 4> t_off = t_colour;
							t_off[n_byte] = (unsigned char)std::min(255, std::max(0, t_colour[n_byte] + n_off));
							v_colours.push_back(t_off);
						}
					}
				}
				n_seed = n_seed * 1103515245u + 12345u;
				v_colours.push_back({{(unsigned char)(n_seed >> 8), (unsigned char)(n_seed >> 16),
					(unsigned char)(n_seed >> 24), 0xff}});
				for(const std::array<unsigned char, 4> &r_colour : v_colours) {
					const float f_tolerance = 1.5f;
					bool b_plain = false;
					if(n_under != clock_under_Noise)
						b_plain = b_PlainBlends(p_grey, v_layers, 0, r_colour.data(), f_tolerance);
					if(!b_plain && n_under != clock_under_Face)
						b_plain = b_PlainBlends(p_noise_under, v_layers, 0, r_colour.data(), f_tolerance);
					ASSERT_EQ(t_model.b_Possible(n_x, n_y, r_colour.data(), p_noise, v_scratch), b_plain)
						<< "(" << n_x << ", " << n_y << ") " << s_PixelText(r_colour.data()) << " under " <<
						CClockModel::s_Describe(n_under, v_layers);
					++ ((b_plain)? n_possible : n_impossible);
				}
			}
		}
	}
	// colours either side of the edge, many of each
	EXPECT_GT(n_possible, 1000u);
	EXPECT_GT(n_impossible, 1000u);
}

TEST(Verify, ClockFaultsAreCaught)
{
	const TRunImages &r_run = r_Run();
	// the correct clock with one pixel changed
	auto ClockWithPixel = [&r_run](int n_x, int n_y, std::function<void(unsigned char*)> t_change) {
		return [&r_run, n_x, n_y, t_change]() {
			TVerifyImage t = r_run.t_clock;
			t_change(t.p_Pixel(n_x, n_y));
			return t;
		};
	};
	// the clock drawn over the noise with a part of it changed
	auto ClockDrawnWith = [&r_run](std::function<void(TClockLook&)> t_change) {
		return [&r_run, t_change]() {
			TClockLook t_look;
			t_change(t_look);
			return t_DrawClock(r_run.t_noise, t_look);
		};
	};
	// (64, 128) lies on the face, left of the centre, far from marks and hands
	struct TCase {
		const char *p_s_what;
		std::function<TVerifyImage()> t_make;
		const char *p_s_reason_part;
	} p_cases[] = {
		{"a face pixel coloured", ClockWithPixel(64, 128, [](unsigned char *p) { p[2] = 0xff; }), "(64, 128)"},
		{"a face pixel darkened away from the hands",
			ClockWithPixel(64, 128, [](unsigned char *p) { std::fill(p, p + 3, 100); }), "(64, 128)"},
		{"a face pixel transparent", ClockWithPixel(64, 128, [](unsigned char *p) { p[3] = 0; }), "(64, 128)"},
		// the grey's two roundings are 191 and 192: a level or two beyond either is a fault
		{"a face pixel a level darker", ClockWithPixel(64, 128, [](unsigned char *p) { std::fill(p, p + 3, 190); }),
			"(64, 128)"},
		{"a face pixel two levels darker", ClockWithPixel(64, 128, [](unsigned char *p) { std::fill(p, p + 3, 189); }),
			"(64, 128)"},
		{"a face pixel a level brighter", ClockWithPixel(64, 128, [](unsigned char *p) { std::fill(p, p + 3, 193); }),
			"(64, 128)"},
		{"a face pixel two levels brighter", ClockWithPixel(64, 128, [](unsigned char *p) { std::fill(p, p + 3, 194); }),
			"(64, 128)"},
		{"a face pixel's red a level brighter", ClockWithPixel(64, 128, [](unsigned char *p) { p[2] = 193; }),
			"(64, 128)"},
		{"a noise pixel changed outside", ClockWithPixel(2, 3, [](unsigned char *p) { p[0] ^= 0x10; }),
			"outside the face"},
		{"drawn over a cleared target", [&]() {
			TVerifyImage t_black;
			Fill(t_black, 0, 0, 0, 0xff);
			return t_DrawClock(t_black);
		}, "outside the face"},
		{"no face", ClockDrawnWith([](TClockLook &r) { r.b_face = false; }), "face pixel"},
		{"no hands", ClockDrawnWith([](TClockLook &r) { r.b_hands = false; }), "minute hand"},
		{"a mark missing", ClockDrawnWith([](TClockLook &r) { r.n_missing_mark = 4; }), "120 degrees"},
		{"no ring", ClockDrawnWith([](TClockLook &r) { r.b_ring = false; }), "ring"},
		{"the plain noise", [&]() { return r_run.t_noise; }, "face pixel"},
	};
	for(const TCase &r_case : p_cases) {
		std::string s_reason;
		EXPECT_FALSE(b_CheckClock(r_case.t_make(), r_run.t_noise, s_reason)) << r_case.p_s_what;
		EXPECT_NE(s_reason.find(r_case.p_s_reason_part), std::string::npos)
			<< r_case.p_s_what << ": " << s_reason;
	}
}

TEST(Verify, EitherRoundingOfTheFaceGreyPasses)
{
	// 0.75 of 255 is 191.25: 191 and 192, on any channel, even mixed in one pixel
	const unsigned char p_grey_list[][3] = {{192, 192, 192}, {191, 192, 191}, {192, 191, 192}};
	for(const auto &r_grey : p_grey_list) {
		TVerifyImage t_clock = r_Run().t_clock;
		ASSERT_EQ(191, t_clock.p_Pixel(64, 128)[0]);
		std::copy(r_grey, r_grey + 3, t_clock.p_Pixel(64, 128));
		std::string s_reason;
		EXPECT_TRUE(b_CheckClock(t_clock, r_Run().t_noise, s_reason)) << int(r_grey[0]) << " " << int(r_grey[1]) <<
			" " << int(r_grey[2]) << ": " << s_reason;
	}
}

TEST(Verify, LeftAndRightMustBeTheirColours)
{
	std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
	SetImage(t_files, "4_left.tga", r_Run().t_right);
	SetImage(t_files, "5_right.tga", r_Run().t_left);
	const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
	EXPECT_EQ(v_verdicts[4].n_verdict, verdict_Inconsistent);
	EXPECT_EQ(v_verdicts[5].n_verdict, verdict_Inconsistent);
	EXPECT_NE(v_verdicts[4].s_reason.find("65536 pixels are not 00 FF 00 FF"), std::string::npos)
		<< v_verdicts[4].s_reason;

	// one stray pixel, and an alpha that is not opaque
	TVerifyImage t_left = r_Run().t_left;
	t_left.p_Pixel(255, 0)[0] = 1;
	std::string s_reason;
	EXPECT_FALSE(b_CheckSolid(t_left, r_Run().t_left.p_Pixel(0, 0), s_reason));
	EXPECT_NE(s_reason.find("1 pixels are not 00 FF 00 FF, first at (255, 0)"), std::string::npos) << s_reason;
	TVerifyImage t_right;
	Fill(t_right, 0x00, 0x00, 0xff, 0x00);
	EXPECT_FALSE(b_CheckSolid(t_right, r_Run().t_right.p_Pixel(0, 0), s_reason));
}

TEST(Verify, WrongFilterOutputsAreCaught)
{
	const TRunImages &r_run = r_Run();
	std::string s_reason;
	ASSERT_TRUE(b_CheckFiltered(r_run.t_arbfp, r_run.t_clock, s_reason)) << s_reason;

	// the binomial kernel over level 0 instead of level 1 (no bias)
	auto NoBias = [&]() {
		TVerifyImage t = r_run.t_clock;
		for(int n_y = 0; n_y < n_size; ++ n_y) {
			for(int n_x = 0; n_x < n_size; ++ n_x) {
				for(int n_c = 0; n_c < 4; ++ n_c) {
					int n_sum = 0;
					for(int n_dy = -1; n_dy <= 1; ++ n_dy) for(int n_dx = -1; n_dx <= 1; ++ n_dx)
						n_sum += (2 - std::abs(n_dx)) * (2 - std::abs(n_dy)) *
							r_run.t_clock.p_Pixel((n_x + n_dx + n_size) % n_size, (n_y + n_dy + n_size) % n_size)[n_c];
					t.p_Pixel(n_x, n_y)[n_c] = (unsigned char)((n_sum + 8) / 16);
				}
			}
		}
		return t;
	};
	struct TCase {
		const char *p_s_what;
		std::function<TVerifyImage()> t_make;
	} p_cases[] = {
		{"the clock copied unfiltered", [&]() { return r_run.t_clock; }},
		{"shifted right by one pixel", [&]() { return t_FilterByParity(r_run.t_clock, 1, 0); }},
		{"shifted up by one pixel", [&]() { return t_FilterByParity(r_run.t_clock, 0, 1); }},
		{"the noise filtered, without the clock", [&]() { return t_FilterByParity(r_run.t_noise); }},
		{"filtered at level 0", NoBias},
		{"target left cleared to white", [&]() {
			TVerifyImage t;
			Fill(t, 0xff, 0xff, 0xff, 0xff);
			return t;
		}},
		{"filtered twice", [&]() { return t_FilterByParity(t_FilterByParity(r_run.t_clock)); }},
	};
	for(const TCase &r_case : p_cases) {
		std::map<std::string, TVerifyInput> t_files = r_run.t_Files();
		SetImage(t_files, "7_clock_box_glsl.tga", r_case.t_make());
		const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
		EXPECT_EQ(v_verdicts[7].n_verdict, verdict_Inconsistent) << r_case.p_s_what;
		EXPECT_NE(v_verdicts[7].s_reason.find("filtered clock"), std::string::npos)
			<< r_case.p_s_what << ": " << v_verdicts[7].s_reason;
		// one broken pass does not blame the other
		EXPECT_EQ(v_verdicts[6].n_verdict, verdict_Consistent) << r_case.p_s_what << ": " << v_verdicts[6].s_reason;
	}
}

TEST(Verify, FilterToleratesRoundingOnly)
{
	const TRunImages &r_run = r_Run();
	struct TCase {
		const char *p_s_what;
		int n_delta;
		int n_rows; ///< rows of the image changed by n_delta on every channel but alpha
		bool b_consistent;
	} p_cases[] = {
		{"off by 2 everywhere", 2, n_size, true},
		{"off by 2 the other way everywhere", -2, n_size, true},
		{"off by 8 on one row", 8, 1, false},
		{"off by 5 everywhere", 5, n_size, false},
	};
	for(const TCase &r_case : p_cases) {
		TVerifyImage t_image = r_run.t_arbfp;
		for(int n_y = 0; n_y < r_case.n_rows; ++ n_y) {
			for(int n_x = 0; n_x < n_size; ++ n_x) {
				for(int n_c = 0; n_c < 3; ++ n_c) {
					unsigned char &r_n_byte = t_image.p_Pixel(n_x, n_y)[n_c];
					r_n_byte = (unsigned char)std::min(std::max(r_n_byte + r_case.n_delta, 0), 255);
				}
			}
		}
		std::string s_reason;
		EXPECT_EQ(b_CheckFiltered(t_image, r_run.t_clock, s_reason), r_case.b_consistent)
			<< r_case.p_s_what << ": " << s_reason;
	}
}

TEST(Verify, EachClockIsJudgedByItsOwnFilterWhateverWasFilteredBefore)
{
	// the verifier keeps the last clock's filter: a clock judged after
	// another, or again after a third, is judged by its own
	const TRunImages &r_run = r_Run();
	TVerifyImage t_other;
	t_other.Resize(n_size, n_size);
	FillRand(t_other, 7);
	TVerifyImage t_one_pixel = r_run.t_clock; // differs from the run's clock in a single byte
	t_one_pixel.p_Pixel(128, 64)[1] ^= 0x80;
	const TVerifyImage *p_sequence[] = {&r_run.t_clock, &t_other, &r_run.t_clock, &t_one_pixel, &r_run.t_clock};
	for(size_t i = 0; i < sizeof(p_sequence) / sizeof(p_sequence[0]); ++ i) {
		const TVerifyImage &r_clock = *p_sequence[i];
		const TVerifyImage t_filtered = t_FilterByParity(r_clock);
		std::string s_reason;
		EXPECT_TRUE(b_CheckFiltered(t_filtered, r_clock, s_reason)) << "clock " << i << ": " << s_reason;
		const TVerifyImage &r_previous = *p_sequence[(i)? i - 1 : 1];
		EXPECT_FALSE(b_CheckFiltered(t_FilterByParity(r_previous), r_clock, s_reason)) << "clock " << i;
		EXPECT_EQ(v_FilterOnCPU(r_clock), v_FilterOnCPU(TVerifyImage(r_clock))) << "clock " << i;
	}
}

TEST(Verify, TheTwoPassesMustAgreeAndTheOneOffTheFilterIsBlamed)
{
	// both match the filter within its tolerance, yet one differs by 2 from
	// the other on ten pixels: that one is named, the other stays consistent
	for(const size_t n_changed : {size_t(6), size_t(7)}) {
		const size_t n_other = 13 - n_changed;
		const std::string &r_s_changed = r_v_VerifyFileNames()[n_changed], &r_s_other = r_v_VerifyFileNames()[n_other];
		TVerifyImage t_image = r_Run().t_glsl;
		for(int n_x = 10; n_x < 20; ++ n_x)
			t_image.p_Pixel(n_x, 50)[1] = (unsigned char)(t_image.p_Pixel(n_x, 50)[1] ^ 2);
		std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
		SetImage(t_files, r_s_changed, t_image);
		const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
		EXPECT_EQ(s_FormatVerdict(v_verdicts[n_changed]).find(r_s_changed + ": inconsistent: differs from " + r_s_other +
			": 10 pixels differ by more than 1, first at (10, 50)"), 0u) << v_verdicts[n_changed].s_reason;
		EXPECT_EQ(v_verdicts[n_other].n_verdict, verdict_Consistent) << v_verdicts[n_other].s_reason;
	}

	// a tie: each pass as far from the filter as the other, the other way,
	// where the filter is exact (the plain grey of the face): both are named
	{
		TVerifyImage t_arbfp = r_Run().t_arbfp, t_glsl = r_Run().t_glsl;
		ASSERT_EQ(191, t_arbfp.p_Pixel(64, 128)[1]);
		ASSERT_EQ(191, t_glsl.p_Pixel(64, 128)[1]);
		t_arbfp.p_Pixel(64, 128)[1] = 193;
		t_glsl.p_Pixel(64, 128)[1] = 189;
		std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
		SetImage(t_files, "6_clock_box_arbfp.tga", t_arbfp);
		SetImage(t_files, "7_clock_box_glsl.tga", t_glsl);
		const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
		// each file's own pixel first
		EXPECT_EQ(s_FormatVerdict(v_verdicts[6]), "6_clock_box_arbfp.tga: inconsistent: differs from "
			"7_clock_box_glsl.tga: 1 pixels differ by more than 1, first at (64, 128): BF C1 BF FF against BF BD BF FF");
		EXPECT_EQ(s_FormatVerdict(v_verdicts[7]), "7_clock_box_glsl.tga: inconsistent: differs from "
			"6_clock_box_arbfp.tga: 1 pixels differ by more than 1, first at (64, 128): BF BD BF FF against BF C1 BF FF");
	}

	// a difference of 1 is rounding
	TVerifyImage t_glsl = r_Run().t_glsl;
	for(unsigned char &r_n_byte : t_glsl.v_bgra)
		r_n_byte = (unsigned char)((r_n_byte < 255)? r_n_byte + 1 : r_n_byte);
	std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
	SetImage(t_files, "7_clock_box_glsl.tga", t_glsl);
	const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
	EXPECT_EQ(v_verdicts[6].n_verdict, verdict_Consistent) << v_verdicts[6].s_reason;
	EXPECT_EQ(v_verdicts[7].n_verdict, verdict_Consistent) << v_verdicts[7].s_reason;
}

TEST(Verify, TheSameBytesAtSeveralNamesAreJudgedAtEachAsAlone)
{
	// one file at several names (the verifier decodes it once and judges it
	// once per check) is judged at each name as when that name alone holds
	// it and the others are the run's
	const TRunImages &r_run = r_Run();
	TVerifyImage t_speckled = r_run.t_empty;
	t_speckled.p_Pixel(7, 9)[2] = 1;
	TVerifyImage t_shifted = t_FilterByParity(r_run.t_clock, 1, 0);
	struct TCase {
		const char *p_s_what;
		const TVerifyImage *p_image;
		std::vector<size_t> v_names;
	} p_cases[] = {
		{"a speckled empty image at both empty names", &t_speckled, {0, 1}},
		{"an empty image at both empty names", &r_run.t_empty, {0, 1}},
		{"a shifted filter at both filtered names", &t_shifted, {6, 7}},
		{"the clock at both filtered names", &r_run.t_clock, {6, 7}},
		{"the filtered clock at both filtered names", &r_run.t_arbfp, {6, 7}},
		{"the clock at every name", &r_run.t_clock, {0, 1, 2, 3, 4, 5, 6, 7}},
		{"the filtered clock at every name but the clock's", &r_run.t_arbfp, {0, 1, 2, 4, 5, 6, 7}},
		{"the noise at every name", &r_run.t_noise, {0, 1, 2, 3, 4, 5, 6, 7}},
	};
	const std::vector<std::string> &r_v_names = r_v_VerifyFileNames();
	for(const TCase &r_case : p_cases) {
		std::map<std::string, TVerifyInput> t_files = r_run.t_Files();
		for(size_t n_name : r_case.v_names)
			SetImage(t_files, r_v_names[n_name], *r_case.p_image);
		const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
		for(size_t n_name : r_case.v_names) {
			std::map<std::string, TVerifyInput> t_alone = r_run.t_Files();
			SetImage(t_alone, r_v_names[n_name], *r_case.p_image);
			if(n_name != 3 && std::find(r_case.v_names.begin(), r_case.v_names.end(), 3) != r_case.v_names.end())
				SetImage(t_alone, r_v_names[3], *r_case.p_image); // the filter's source as in the case
			EXPECT_EQ(s_FormatVerdict(v_verdicts[n_name]), s_FormatVerdict(t_VerdictOf(t_alone, r_v_names[n_name])))
				<< r_case.p_s_what;
		}
	}
}

TEST(Verify, ReadsARunDirectory)
{
	const CTempDirectory t_dir("verify-test");
	ASSERT_TRUE(t_dir.b_Made());
	const std::string s_dir = t_dir.s_dir;
	const std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
	for(const auto &r_file : t_files) {
		if(r_file.first == "5_right.tga" || r_file.first == "7_clock_box_glsl.tga")
			continue; // left out
		const std::string s_path = s_dir + "/" + r_file.first;
		if(r_file.first == "4_left.tga") {
			ASSERT_EQ(mkdir(s_path.c_str(), 0700), 0); // exists, but cannot be read as a file
			continue;
		}
		FILE *p_file = std::fopen(s_path.c_str(), "wb");
		ASSERT_NE(p_file, nullptr);
		ASSERT_EQ(std::fwrite(r_file.second.v_bytes.data(), 1, r_file.second.v_bytes.size(), p_file),
			r_file.second.v_bytes.size());
		std::fclose(p_file);
	}
	// the clock shows 10:08; its file is dated today at 10:08:30 local time
	const std::time_t n_now = std::time(nullptr);
	std::tm t_local = *std::localtime(&n_now);
	t_local.tm_hour = 10;
	t_local.tm_min = 8;
	t_local.tm_sec = 30;
	t_local.tm_isdst = -1;
	const struct timespec p_times[2] = {{std::mktime(&t_local), 0}, {std::mktime(&t_local), 0}};
	ASSERT_EQ(utimensat(AT_FDCWD, (s_dir + "/3_clock.tga").c_str(), p_times, 0), 0);
	const std::map<std::string, TVerifyInput> t_read = t_ReadRunFiles(s_dir);
	std::vector<std::string> v_lines;
	for(const TFileVerdict &r_verdict : v_VerifyFiles(t_read))
		v_lines.push_back(s_FormatVerdict(r_verdict));
	ASSERT_EQ(v_lines.size(), 8u);
	EXPECT_EQ(v_lines[3], "3_clock.tga: consistent");
	EXPECT_EQ(v_lines[4], "4_left.tga: inconsistent: not a regular file");
	EXPECT_EQ(v_lines[5], "5_right.tga: missing");
	EXPECT_EQ(v_lines[6], "6_clock_box_arbfp.tga: consistent");
	EXPECT_EQ(v_lines[7], "7_clock_box_glsl.tga: missing");
	EXPECT_EQ(t_read.at("2_noise.tga").v_bytes, t_files.at("2_noise.tga").v_bytes);
	const TClockTime t_later = {10, 12, 0};
	EXPECT_EQ(s_FormatVerdict(v_VerifyFiles(t_read, &t_later)[3]),
		"3_clock.tga: inconsistent: the hands show 10:08, the time given is 10:12");
}

TEST(VerifyClockTime, ReadsTimesOfDay)
{
	struct TCase {
		const char *p_s_text;
		bool b_valid;
		int n_hour = 0, n_minute = 0, n_second = 0;
	} p_cases[] = {
		{"15:42", true, 15, 42, 0}, {"15:42:07", true, 15, 42, 7}, {"0:00", true, 0, 0, 0},
		{"09:05:59", true, 9, 5, 59}, {"23:59:59", true, 23, 59, 59},
		{"24:00", false}, {"12:60", false}, {"12:00:60", false}, {"12:5", false}, {"123:00", false},
		{"12", false}, {"12:", false}, {"12:00:", false}, {"12:00:1", false}, {" 12:00", false},
		{"12:00 ", false}, {"12:00:00:00", false}, {"-1:00", false}, {"", false}, {"ab:cd", false},
	};
	for(const TCase &r_case : p_cases) {
		TClockTime t_time;
		t_time.n_hour = 99;
		ASSERT_EQ(b_ParseClockTime(r_case.p_s_text, t_time), r_case.b_valid) << r_case.p_s_text;
		if(r_case.b_valid) {
			EXPECT_EQ(t_time.n_hour * 3600 + t_time.n_minute * 60 + t_time.n_second,
				r_case.n_hour * 3600 + r_case.n_minute * 60 + r_case.n_second) << r_case.p_s_text;
		} else
			EXPECT_EQ(t_time.n_hour, 99) << r_case.p_s_text << " changed the time";
	}
}

TEST(VerifyClockTime, HandsMustShowTheTimeOfTheRun)
{
	// a clock stage whose hour hand ignores the minutes
	auto HourOnTheHour = [](int n_hour, int n_minute) {
		TClockLook t_look = t_LookAt(n_hour, n_minute, 0);
		t_look.f_hour_angle = t_LookAt(n_hour, 0, 0).f_hour_angle;
		return t_look;
	};
	// one that forgets to negate y: the hands mirrored top to bottom
	auto Mirrored = [](int n_hour, int n_minute) {
		TClockLook t_look = t_LookAt(n_hour, n_minute, 0);
		t_look.f_hour_angle = f_pi - t_look.f_hour_angle;
		t_look.f_minute_angle = f_pi - t_look.f_minute_angle;
		return t_look;
	};
	struct TCase {
		TClockLook t_look;
		TClockTime t_time;
		bool b_given;
		const char *p_s_reason; ///< what the reason starts with; empty: consistent
	} p_cases[] = {
		{t_LookAt(3, 0, 0), {3, 0, 0}, false, ""},
		{t_LookAt(3, 0, 0), {3, 0, 59}, false, ""},
		{t_LookAt(2, 59, 0), {3, 0, 0}, false, ""},
		{t_LookAt(3, 0, 0), {3, 1, 10}, false, "the hands show 03:00, the file was written at 03:01"},
		{t_LookAt(15, 42, 30), {15, 42, 30}, false, ""},
		{t_LookAt(15, 42, 30), {3, 42, 30}, false, ""},     // hours 12 to 23 draw like 0 to 11
		{t_LookAt(12, 30, 0), {0, 30, 0}, false, ""},
		{t_LookAt(11, 59, 40), {0, 0, 20}, false, ""},      // across 12 o'clock
		{t_LookAt(23, 59, 50), {12, 0, 30}, false, ""},
		{t_LookAt(0, 0, 0), {0, 0, 0}, false, ""},          // hands on top of each other
		{t_LookAt(1, 5, 27), {1, 5, 27}, false, ""},
		{t_LookAt(6, 0, 0), {6, 0, 0}, false, ""},          // in one line, apart
		{t_LookAt(9, 47, 13), {9, 47, 13}, false, ""},
		{t_LookAt(3, 10, 0), {3, 17, 0}, false, "the hands show 03:10, the file was written at 03:17"},
		{t_LookAt(3, 10, 0), {15, 17, 0}, false, "the hands show 15:10, the file was written at 15:17"},
		{t_LookAt(4, 10, 0), {3, 10, 0}, false, "the hands show 04:10, the file was written at 03:10"},
		{t_LookAt(11, 50, 0), {0, 10, 0}, false, "the hands show 23:50, the file was written at 00:10"},
		{t_LookAt(3, 10, 0), {3, 17, 0}, true, "the hands show 03:10, the time given is 03:17"},
		{HourOnTheHour(3, 20), {3, 20, 0}, false, "the hour hand shows 03:00, the file was written at 03:20"},
		{HourOnTheHour(3, 40), {3, 40, 0}, false, "the hands show 02:40, the file was written at 03:40"},
		{Mirrored(1, 5), {1, 5, 0}, false, "the hands show "},
		{t_LookAt(2, 11, 0), {2, 11, 0}, false, ""},        // the hour hand almost hidden
		{t_LookAt(4, 20, 0), {4, 20, 0}, false, ""},        // ten degrees apart
		{t_LookAt(4, 22, 0), {4, 22, 0}, false, ""},
		{t_LookAt(4, 22, 0), {4, 27, 0}, false, "the hands show 04:22, the file was written at 04:27"},
	};
	for(const TCase &r_case : p_cases) {
		const std::string s_what = "drawn " + std::to_string(r_case.t_look.f_hour_angle) + ", " +
			std::to_string(r_case.t_look.f_minute_angle) + " for " + s_FormatClockTime(r_case.t_time);
		std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
		SetImage(t_files, "3_clock.tga", t_DrawClock(r_Run().t_noise, r_case.t_look));
		TVerifyInput &r_clock = t_files["3_clock.tga"];
		r_clock.b_has_time = true;
		// a given time wins over the file's
		r_clock.t_written = (r_case.b_given)? TClockTime{(r_case.t_time.n_hour + 6) % 24, 0, 0} : r_case.t_time;
		const TFileVerdict t_verdict = v_VerifyFiles(t_files, (r_case.b_given)? &r_case.t_time : nullptr)[3];
		if(!*r_case.p_s_reason)
			EXPECT_EQ(t_verdict.n_verdict, verdict_Consistent) << s_what << ": " << t_verdict.s_reason;
		else {
			EXPECT_EQ(t_verdict.n_verdict, verdict_Inconsistent) << s_what;
			EXPECT_EQ(t_verdict.s_reason.find(r_case.p_s_reason), 0u) << s_what << ": " << t_verdict.s_reason;
		}
		// the time is checked only where one is known
		r_clock.b_has_time = false;
		EXPECT_EQ(v_VerifyFiles(t_files)[3].n_verdict, verdict_Consistent) << s_what;
	}
}

TEST(VerifyClockTime, HandsAreReadRightRoundTheClock)
{
	// every 13 minutes 17 seconds for 12 hours: right at the time drawn,
	// wrong three minutes on
	for(int n_second_of_day = 0; n_second_of_day < 12 * 3600; n_second_of_day += 13 * 60 + 17) {
		const int n_h = n_second_of_day / 3600, n_m = n_second_of_day / 60 % 60, n_s = n_second_of_day % 60;
		TClockHands t_hands;
		std::string s_reason;
		ASSERT_TRUE(b_CheckClock(t_DrawClock(r_Run().t_noise, t_LookAt(n_h, n_m, n_s)), r_Run().t_noise,
			s_reason, &t_hands)) << s_reason;
		const TClockTime t_time = {n_h, n_m, n_s}, t_later = {n_h, (n_m + 3) % 60, n_s};
		EXPECT_TRUE(b_CheckClockTime(t_hands, t_time, clock_time_Written, s_reason))
			<< s_FormatClockTime(t_time) << ": " << s_reason;
		EXPECT_FALSE(b_CheckClockTime(t_hands, t_later, clock_time_Written, s_reason))
			<< s_FormatClockTime(t_time) << " passes as " << s_FormatClockTime(t_later);
	}
}

TEST(VerifyJSON, EveryVerdictWithItsReasonAndExpectedFile)
{
	std::vector<TFileVerdict> v_verdicts(3);
	v_verdicts[0] = {"a.tga", verdict_Consistent, ""};
	v_verdicts[1] = {"b.tga", verdict_Inconsistent, "said \"no\" \\ at\ttab\nline \x01 end"};
	v_verdicts[2] = {"c.tga", verdict_Missing, ""};
	const std::string s_dir = "run \"one\"\\dir\xff";
	const std::string s_json = s_VerdictsJSON(s_dir, v_verdicts, {"", "e/\"b\".expected.tga", ""});
	ASSERT_FALSE(s_json.empty());
	EXPECT_EQ(s_json.back(), '\n');
	const nlohmann::json t_json = nlohmann::json::parse(s_json); // throws on anything but JSON
	EXPECT_EQ(t_json.at("directory"), "run \"one\"\\dir\xef\xbf\xbd"); // the stray byte as U+FFFD
	const nlohmann::json &r_files = t_json.at("files");
	ASSERT_EQ(r_files.size(), 3u);
	const char *const p_s_words[] = {"consistent", "inconsistent", "missing"};
	for(size_t i = 0; i < 3; ++ i) {
		EXPECT_EQ(r_files[i].at("name"), v_verdicts[i].s_name);
		EXPECT_EQ(r_files[i].at("verdict"), p_s_words[i]);
		EXPECT_EQ(r_files[i].size(), 4u) << r_files[i];
	}
	EXPECT_TRUE(r_files[0].at("reason").is_null());
	EXPECT_EQ(r_files[1].at("reason"), v_verdicts[1].s_reason);
	EXPECT_TRUE(r_files[2].at("reason").is_null());
	EXPECT_TRUE(r_files[0].at("expected").is_null());
	EXPECT_EQ(r_files[1].at("expected"), "e/\"b\".expected.tga");
	EXPECT_TRUE(r_files[2].at("expected").is_null());
	// the keys in the order of the description
	const size_t p_at[] = {s_json.find("\"directory\""), s_json.find("\"files\""), s_json.find("\"name\""),
		s_json.find("\"verdict\""), s_json.find("\"reason\""), s_json.find("\"expected\"")};
	EXPECT_TRUE(std::is_sorted(std::begin(p_at), std::end(p_at))) << s_json;
}

TEST(VerifyExpected, KnownPixelsOfEachFile)
{
	const TRunImages &r_run = r_Run();
	const std::map<std::string, TVerifyInput> t_files = r_run.t_Files();
	const TVerifyImage *p_fixed[] = {nullptr, nullptr, &r_run.t_noise, nullptr, &r_run.t_left, &r_run.t_right};
	for(size_t i = 0; i < 8; ++ i) {
		const std::string &r_s_name = r_v_VerifyFileNames()[i];
		TVerifyImage t_expected;
		const bool b_known = b_ExpectedImage(r_s_name, t_files, t_expected);
		EXPECT_EQ(b_known, i == 2 || i >= 4) << r_s_name;
		if(!b_known)
			continue;
		ASSERT_EQ(t_expected.n_width, n_size);
		ASSERT_EQ(t_expected.n_height, n_size);
		if(i < 6) {
			EXPECT_EQ(t_expected.v_bgra, p_fixed[i]->v_bgra) << r_s_name;
			continue;
		}
		// the filter computed the other way rounds its level 1 first: a unit apart at most
		int n_most = 0;
		for(size_t n_byte = 0; n_byte < t_expected.v_bgra.size(); ++ n_byte)
			n_most = std::max(n_most, std::abs(t_expected.v_bgra[n_byte] - r_run.t_arbfp.v_bgra[n_byte]));
		EXPECT_LE(n_most, 1) << r_s_name;
	}
	// the filter's pixels come from the run's own clock, so there must be one
	std::map<std::string, TVerifyInput> t_without = t_files;
	TVerifyImage t_expected;
	t_without.erase("3_clock.tga");
	EXPECT_FALSE(b_ExpectedImage("6_clock_box_arbfp.tga", t_without, t_expected));
	t_without["3_clock.tga"].v_bytes.assign(100, 0);
	EXPECT_FALSE(b_ExpectedImage("7_clock_box_glsl.tga", t_without, t_expected));
}

TEST(VerifyExpected, WrittenForInconsistentFilesOnly)
{
	const CTempDirectory t_dir("expected-test");
	ASSERT_TRUE(t_dir.b_Made());
	const std::string s_edir = t_dir.s_Path("expected"); // made by the writer
	std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
	t_files["0_empty.tga"].v_bytes[2] = 10;               // inconsistent, pixels unknown
	t_files["2_noise.tga"].v_bytes[18 + 5] ^= 1;           // inconsistent, the noise known
	t_files["7_clock_box_glsl.tga"].v_bytes.resize(1000);  // inconsistent, the filter known
	const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
	std::string s_errors;
	const std::vector<std::string> v_paths = v_WriteExpectedImages(s_edir, t_files, v_verdicts, s_errors);
	EXPECT_EQ(s_errors, "");
	ASSERT_EQ(v_paths.size(), 8u);
	for(size_t i = 0; i < 8; ++ i) {
		const std::string &r_s_name = r_v_VerifyFileNames()[i];
		const std::string s_stem = r_s_name.substr(0, r_s_name.size() - 4);
		const bool b_written = i == 2 || i == 7;
		EXPECT_EQ(v_paths[i], (b_written)? s_edir + "/" + s_stem + ".expected.tga" : "") << r_s_name;
		EXPECT_EQ(access((s_edir + "/" + s_stem + ".expected.tga").c_str(), F_OK) == 0, b_written) << r_s_name;
	}
	// in the run's own format: the 18-byte header, then the pixels as bytes B, G, R, A
	TVerifyInput t_noise;
	ASSERT_TRUE(b_ReadRunFile(v_paths[2], t_noise));
	EXPECT_EQ(t_noise.v_bytes, v_EncodeTGA(r_Run().t_noise));
	const unsigned char p_header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0x20, 0x20};
	EXPECT_TRUE(std::equal(p_header, p_header + 18, t_noise.v_bytes.begin()));
	TVerifyInput t_filtered;
	ASSERT_TRUE(b_ReadRunFile(v_paths[7], t_filtered));
	std::string s_reason;
	TVerifyImage t_image;
	ASSERT_TRUE(b_DecodeTGA(t_filtered, t_image, s_reason)) << s_reason;
	EXPECT_TRUE(b_CheckFiltered(t_image, r_Run().t_clock, s_reason)) << s_reason;

	// a file where the directory should be: no images, a message
	const std::string s_file = t_dir.s_Path("file");
	std::fclose(std::fopen(s_file.c_str(), "w"));
	s_errors.clear();
	const std::vector<std::string> v_none = v_WriteExpectedImages(s_file, t_files, v_verdicts, s_errors);
	EXPECT_EQ(v_none, std::vector<std::string>(8));
	EXPECT_NE(s_errors.find(s_file + ": not a directory"), std::string::npos) << s_errors;
}

TEST(Verify, EmptyImagesMustBeZeroInEveryByte)
{
	// one bit set in one channel of every pixel: each byte must count, or the
	// number of pixels found falls short of all of them
	for(int n_channel = 0; n_channel < 4; ++ n_channel) {
		TVerifyImage t_image = r_Run().t_empty;
		for(int i = 0; i < n_size * n_size; ++ i)
			t_image.v_bgra[4 * i + n_channel] = (unsigned char)(1 << (i % 8));
		std::string s_reason;
		EXPECT_FALSE(b_CheckZero(t_image, s_reason)) << "channel " << n_channel;
		EXPECT_EQ(s_reason, "65536 pixels are not zero") << "channel " << n_channel;
	}
	// one bit in one byte of a file, at its first, last and some byte between
	for(const char *p_s_name : {"0_empty.tga", "1_empty.tga"}) {
		for(size_t n_byte : {size_t(18), size_t(18 + 4 * 300 + 3), size_t(262161)}) {
			std::map<std::string, TVerifyInput> t_files = r_Run().t_Files();
			t_files[p_s_name].v_bytes[n_byte] ^= 0x80;
			EXPECT_EQ(s_FormatVerdict(t_VerdictOf(t_files, p_s_name)),
				std::string(p_s_name) + ": inconsistent: 1 pixels are not zero") << "byte " << n_byte;
		}
	}
}

TEST(Verify, NoiseLeavesRandAlone)
{
	std::srand(4321);
	const int n_first = std::rand(), n_second = std::rand();
	std::srand(4321);
	const std::vector<unsigned char> v_noise = v_NoiseBytes();
	EXPECT_EQ(std::rand(), n_first);
	EXPECT_EQ(std::rand(), n_second);
	// and still the sequence of the run, whose rand() is never seeded
	std::srand(1);
	for(size_t i = 0; i < v_noise.size(); ++ i)
		ASSERT_EQ(int(v_noise[i]), std::rand() & 0xff) << "byte " << i;
}

TEST(Verify, AnImpossibleColourIsCaughtAtEveryPositionOfTheClock)
{
	const TRunImages &r_run = r_Run();
	TClockHands t_hands;
	std::string s_reason;
	ASSERT_TRUE(b_CheckClock(r_run.t_clock, r_run.t_noise, s_reason, &t_hands)) << s_reason;
	// opaque magenta, which nothing the clock draws makes; and the right
	// colour without its alpha
	const unsigned char p_magenta[4] = {0xff, 0x00, 0xff, 0xff};
	struct TCase {
		const char *p_s_what;
		std::function<void(unsigned char*)> t_plant;
	} p_cases[] = {
		{"opaque magenta", [&p_magenta](unsigned char *p) { std::copy(p_magenta, p_magenta + 4, p); }},
		{"alpha cleared", [](unsigned char *p) { p[3] = 0; }},
	};
	// the pixels are judged one by one, each with its own lines: planted a
	// step of 8 apart in both directions, 64 images put one at every position;
	// a step of 9 puts some after eight pixels with none (the verifier skips
	// such runs of eight at once)
	for(const int n_step : {8, 9})
	for(const TCase &r_case : p_cases) {
		for(int n_offset = 0; n_offset < n_step * n_step; ++ n_offset) {
			TVerifyImage t_image = r_run.t_clock;
			std::vector<size_t> v_planted;
			for(int n_y = n_offset / n_step; n_y < n_size; n_y += n_step) {
				for(int n_x = n_offset % n_step; n_x < n_size; n_x += n_step) {
					const unsigned char *p_noise = r_run.t_noise.p_Pixel(n_x, n_y);
					if(r_case.p_s_what == p_cases[0].p_s_what && std::abs(p_noise[0] - 0xff) < 8 &&
					   p_noise[1] < 8 && std::abs(p_noise[2] - 0xff) < 8)
						continue; // the noise itself is magenta here
					r_case.t_plant(t_image.p_Pixel(n_x, n_y));
					v_planted.push_back(size_t(n_y) * n_size + size_t(n_x));
				}
			}
			const std::vector<size_t> v_caught = v_ImpossibleClockPixels(t_image, r_run.t_noise, t_hands);
			ASSERT_EQ(v_caught, v_planted) << r_case.p_s_what << " from offset " << n_offset;
		}
	}
	// the whole check fails on one such pixel wherever it lies: at the noise,
	// the face, a mark's edge, a hand's edge, the centre and the ring's edge
	const int p_positions[][2] = {{3, 250}, {64, 128}, {128, 128}, {128, 241}, {128, 248}, {8, 128},
		{247, 128}, {128, 15}};
	for(const auto &r_position : p_positions) {
		TVerifyImage t_image = r_run.t_clock;
		std::copy(p_magenta, p_magenta + 4, t_image.p_Pixel(r_position[0], r_position[1]));
		std::map<std::string, TVerifyInput> t_files = r_run.t_Files();
		SetImage(t_files, "3_clock.tga", t_image);
		const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
		const std::string s_at = "(" + std::to_string(r_position[0]) + ", " + std::to_string(r_position[1]) + ")";
		EXPECT_EQ(v_verdicts[3].n_verdict, verdict_Inconsistent) << s_at;
		EXPECT_NE(v_verdicts[3].s_reason.find(s_at), std::string::npos) << v_verdicts[3].s_reason;
		EXPECT_NE(v_verdicts[3].s_reason.find("FF 00 FF FF"), std::string::npos) << v_verdicts[3].s_reason;
	}
	// on the face away from the lines the first pass over the face names it,
	// after eight grey pixels or not
	for(const auto &r_position : {std::make_pair(64, 128), std::make_pair(65, 128), std::make_pair(72, 100)}) {
		TVerifyImage t_image = r_run.t_clock;
		std::copy(p_magenta, p_magenta + 4, t_image.p_Pixel(r_position.first, r_position.second));
		std::string s_face_reason;
		EXPECT_FALSE(b_CheckClock(t_image, r_run.t_noise, s_face_reason));
		EXPECT_EQ(s_face_reason, "face pixel (" + std::to_string(r_position.first) + ", " +
			std::to_string(r_position.second) + ") is FF 00 FF FF, neither the grey face nor a black hand");
	}
}

TEST(Verify, AnImpossibleColourInAFilteredFileIsCaughtAtEveryPositionAndNamesThatFileOnly)
{
	const TRunImages &r_run = r_Run();
	const std::vector<float> v_expected = v_FilterOnCPU(r_run.t_clock);
	const unsigned char p_magenta[4] = {0xff, 0x00, 0xff, 0xff};
	// a step of 8 apart in both directions: 64 images put one at every position,
	// and the count of pixels found must be all of them
	const int n_step = 8;
	for(int n_offset = 0; n_offset < n_step * n_step; ++ n_offset) {
		TVerifyImage t_image = r_run.t_glsl;
		for(int n_y = n_offset / n_step; n_y < n_size; n_y += n_step) {
			for(int n_x = n_offset % n_step; n_x < n_size; n_x += n_step)
				std::copy(p_magenta, p_magenta + 4, t_image.p_Pixel(n_x, n_y));
		}
		std::string s_reason;
		ASSERT_FALSE(b_CheckFiltered(t_image, v_expected, s_reason)) << "offset " << n_offset;
		EXPECT_EQ(s_reason.find("1024 of 65536 pixels differ from the filtered clock"), 0u) << s_reason;
	}
	// one such pixel in either pass names that pass alone
	for(const size_t n_changed : {size_t(6), size_t(7)}) {
		TVerifyImage t_image = r_run.t_glsl;
		std::copy(p_magenta, p_magenta + 4, t_image.p_Pixel(200, 31));
		std::map<std::string, TVerifyInput> t_files = r_run.t_Files();
		SetImage(t_files, r_v_VerifyFileNames()[n_changed], t_image);
		const std::vector<TFileVerdict> v_verdicts = v_VerifyFiles(t_files);
		EXPECT_EQ(v_verdicts[n_changed].n_verdict, verdict_Inconsistent);
		EXPECT_NE(v_verdicts[n_changed].s_reason.find("the most at (200, 31): FF 00 FF FF"), std::string::npos)
			<< v_verdicts[n_changed].s_reason;
		EXPECT_EQ(v_verdicts[13 - n_changed].n_verdict, verdict_Consistent) << v_verdicts[13 - n_changed].s_reason;
	}
}
