// The clock drawn at fixed times into a noise texture through a frame buffer
// object on real OpenGL, read back and checked where it matters; and frame
// buffer objects selecting their draw buffers on a real context.
#include "program/stages/RenderTarget.h"
#include "program/stages/Stages.h"

#include "gl/extensions/ExtensionHandler.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TextureLevel.h"
#include "verify/Verify.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

const int n_size = 256;

struct TPixel {
	int n_blue, n_green, n_red, n_alpha;
};

/** A BGRA image read back from a texture level; row 0 is the texture's bottom row. */
struct TImage {
	int n_width = 0;
	std::vector<uint8_t> v_bgra;

	TPixel t_At(int n_col, int n_row) const
	{
		const uint8_t *p = &v_bgra[(size_t(n_row) * size_t(n_width) + size_t(n_col)) * 4];
		return TPixel{p[0], p[1], p[2], p[3]};
	}

	/** The texel under a point in normalised device coordinates. */
	TPixel t_AtNDC(float f_x, float f_y) const
	{
		const float f_half = n_width * 0.5f;
		int n_col = int(std::floor((f_x + 1) * f_half));
		int n_row = int(std::floor((f_y + 1) * f_half));
		n_col = (n_col < 0)? 0 : (n_col >= n_width)? n_width - 1 : n_col;
		n_row = (n_row < 0)? 0 : (n_row >= n_width)? n_width - 1 : n_row;
		return t_At(n_col, n_row);
	}

	/** The texel at radius and angle (0 up in OpenGL's coordinates, turning to +x). */
	TPixel t_AtPolar(float f_radius, float f_degrees) const
	{
		const float f_angle = f_degrees * 3.1415927f / 180;
		return t_AtNDC(f_radius * std::sin(f_angle), f_radius * std::cos(f_angle));
	}
};

TImage t_ReadLevel(GLuint n_texture, int n_level)
{
	TImage t_image;
	GLint n_width = 0;
	t_image.v_bgra = v_ReadTextureLevel(n_texture, n_level, n_width);
	t_image.n_width = n_width;
	return t_image;
}

bool b_Near(const TPixel &a, const TPixel &b, int n_tolerance)
{
	return std::abs(a.n_blue - b.n_blue) <= n_tolerance && std::abs(a.n_green - b.n_green) <= n_tolerance &&
		std::abs(a.n_red - b.n_red) <= n_tolerance && std::abs(a.n_alpha - b.n_alpha) <= n_tolerance;
}

std::ostream &operator <<(std::ostream &r_out, const TPixel &t)
{
	return r_out << "(r " << t.n_red << ", g " << t.n_green << ", b " << t.n_blue << ", a " << t.n_alpha << ")";
}

const TPixel t_grey = {191, 191, 191, 255}; // 0.75 of 255
const TPixel t_black = {0, 0, 0, 255};
const TPixel t_green = {0, 255, 0, 255};
const TPixel t_red = {0, 0, 255, 255};

/** RGB noise from a fixed generator of its own, so the rest of the process keeps rand()'s sequence. */
std::vector<uint8_t> v_Noise()
{
	std::vector<uint8_t> v_rgb(size_t(n_size) * n_size * 3);
	uint32_t n_state = 12345;
	for(uint8_t &r_byte : v_rgb) {
		n_state = n_state * 1103515245u + 12345u;
		r_byte = uint8_t(n_state >> 16);
	}
	return v_rgb;
}

class ClockTest : public testing::Test {
protected:
	std::unique_ptr<CGLState> p_guard;
	std::vector<uint8_t> v_noise;

	void SetUp() override
	{
		ASSERT_TRUE(CGLFrameBuffer::b_Supported());
		while(glGetError() != GL_NO_ERROR)
			;
		p_guard.reset(new CGLState);
		p_guard->Update(); // other tests may have changed the state behind the record
		v_noise = v_Noise();
	}

	void TearDown() override
	{
		EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	}

	/** What the clock stage renders, at a fixed time; returns level 0 of the texture. */
	void RenderClock(int n_hour, int n_minute, int n_second, TImage &r_level0)
	{
		CGLTexture_2D t_texture(p_guard.get(), n_size, n_size, GL_RGBA8, true, 0,
			GL_RGB, GL_UNSIGNED_BYTE, v_noise.data());
		ASSERT_NE(t_texture.n_Id, 0u);
		CGLFrameBuffer t_fbo(n_size, n_size, 1, true, GL_RGBA8, true, false,
			GL_DEPTH_COMPONENT24, false, false, 0);
		ASSERT_TRUE(t_fbo.b_Status());
		ASSERT_TRUE(t_fbo.Bind());
		ASSERT_TRUE(t_fbo.BindColorTexture(t_texture, GL_TEXTURE_2D, 0));
		EXPECT_TRUE(t_fbo.b_Status()); // complete with the texture and the depth renderbuffer
		ViewWholeTarget(t_fbo);
		DrawClock(p_guard.get(), n_hour, n_minute, n_second);
		ASSERT_TRUE(t_fbo.BindColorTexture(0u, GL_TEXTURE_2D, 0));
		ASSERT_TRUE(t_fbo.Release());
		t_texture.Bind_Enable(p_guard.get());
		r_level0 = t_ReadLevel(t_texture.n_Id, 0); // binds what the guard's record holds bound
	}

	TPixel t_Noise(int n_col, int n_row) const
	{
		const uint8_t *p = &v_noise[(size_t(n_row) * n_size + size_t(n_col)) * 3];
		return TPixel{p[2], p[1], p[0], 255};
	}
};

TEST_F(ClockTest, NoiseStaysOutsideTheFaceAndTheFaceIsFlatGreyInside)
{
	TImage t_level0;
	RenderClock(3, 0, 0, t_level0);
	ASSERT_EQ(t_level0.n_width, n_size);
	int n_outside = 0;
	for(int n_row = 0; n_row < n_size; ++ n_row) {
		for(int n_col = 0; n_col < n_size; ++ n_col) {
			const float f_x = (n_col + 0.5f) / 128 - 1, f_y = (n_row + 0.5f) / 128 - 1;
			const float f_radius = std::sqrt(f_x * f_x + f_y * f_y);
			if(f_radius > 0.975f) { // beyond the ring's smoothed edge (about 0.965)
				++ n_outside;
				const TPixel t_have = t_level0.t_At(n_col, n_row);
				ASSERT_TRUE(b_Near(t_have, t_Noise(n_col, n_row), 0))
					<< "col " << n_col << " row " << n_row << ": " << t_have;
			}
		}
	}
	EXPECT_GT(n_outside, 256 * 256 / 5); // the corners
	// the face between the marks and away from the hands
	for(float f_degrees : {30.0f, 45.0f, 135.0f, 225.0f, 315.0f}) {
		for(float f_radius : {0.1f, 0.5f, 0.65f}) {
			if(f_degrees == 30.0f && f_radius > 0.4f)
				continue;
			const TPixel t_have = t_level0.t_AtPolar(f_radius, f_degrees);
			EXPECT_TRUE(b_Near(t_have, t_grey, 1)) << f_radius << " at " << f_degrees << ": " << t_have;
		}
	}
	// the face is the 24-gon of radius 0.95 (corners every 15 degrees): grey
	// right up to the ring's inner edge, also halfway between the hour marks
	for(int n_degrees = 15; n_degrees < 360; n_degrees += 30) {
		for(float f_radius = 0.4f; f_radius < 0.922f; f_radius += 0.01f) {
			const TPixel t_have = t_level0.t_AtPolar(f_radius, float(n_degrees));
			EXPECT_TRUE(b_Near(t_have, t_grey, 1)) << f_radius << " at " << n_degrees << ": " << t_have;
		}
	}
}

TEST_F(ClockTest, MarksAreGreenAndTheRingIsRed)
{
	TImage t_level0;
	RenderClock(3, 0, 0, t_level0);
	for(int k = 0; k < 12; ++ k) {
		// 0.85 lies on every mark and beyond the minute hand's end at 0.8
		const TPixel t_have = t_level0.t_AtPolar(0.85f, k * 30.0f);
		EXPECT_TRUE(b_Near(t_have, t_green, 24)) << "mark " << k << ": " << t_have;
		// twelve marks only: halfway between two of them lies the face
		const TPixel t_between = t_level0.t_AtPolar(0.8f, k * 30.0f + 15);
		EXPECT_TRUE(b_Near(t_between, t_grey, 1)) << "after mark " << k << ": " << t_between;
	}
	// the ring is a 72-gon of radius 0.95, 3 texels wide: its inner edge lies
	// at 0.95 less 1.5 texels (0.012) all round, also halfway between the
	// corners of any coarser polygon
	for(int n_degrees = 10; n_degrees < 360; n_degrees += 20) {
		float f_edge = 0.92f; // beyond the marks' ends
		while(f_edge < 0.99f && b_Near(t_level0.t_AtPolar(f_edge, float(n_degrees)), t_grey, 1))
			f_edge += 0.002f;
		EXPECT_NEAR(f_edge, 0.938f, 0.006f) << "ring at " << n_degrees;
	}
	for(int n_degrees = 2; n_degrees < 360; n_degrees += 37) {
		// the texel nearest the ring's centre line across its width is fully covered
		TPixel t_reddest = {255, 0, 0, 0};
		for(float f_radius = 0.93f; f_radius <= 0.97f; f_radius += 0.002f) {
			const TPixel t_have = t_level0.t_AtPolar(f_radius, float(n_degrees));
			if(t_have.n_red - t_have.n_green - t_have.n_blue > t_reddest.n_red - t_reddest.n_green - t_reddest.n_blue)
				t_reddest = t_have;
		}
		EXPECT_TRUE(b_Near(t_reddest, t_red, 24)) << "ring at " << n_degrees << ": " << t_reddest;
	}
}

TEST_F(ClockTest, HandsPointWhereTheTimeSays)
{
	struct TCase {
		int n_hour, n_minute;
		std::vector<std::pair<float, float>> v_black; ///< points on the hands (x, y in OpenGL's coordinates)
		std::vector<std::pair<float, float>> v_grey;  ///< points where a wrong hand would be
		int n_second = 0;
	} p_cases[] = {
		// 03:00: minute hand to (0, -0.8), that is to row 0, the file's top edge;
		// hour hand to (0.3, 0), to the right edge
		{3, 0, {{0.0f, -0.4f}, {0.0f, -0.75f}, {0.15f, 0.0f}, {0.27f, 0.0f}},
			{{0.0f, 0.4f}, {0.0f, 0.6f}, {-0.15f, 0.0f}, {0.36f, 0.0f}, {0.5f, 0.0f}, {0.4f, -0.4f}}},
		// 12:30: minute hand to (0, 0.8); hour hand a twelfth of a turn from
		// straight down, as at 00:30
		{12, 30, {{0.0f, 0.4f}, {0.0f, 0.75f}, {0.2f * 0.258819f, -0.2f * 0.965926f}},
			{{0.0f, -0.5f}, {-0.05f, -0.2f}, {0.2f, 0.0f}, {-0.2f, 0.0f},
			{0.4f * 0.258819f, -0.4f * 0.965926f}}}, // beyond the hour hand's end
		// 09:45: minute hand to (-0.8, 0); hour hand most of the way to (-0.3, 0)
		{9, 45, {{-0.4f, 0.0f}, {-0.75f, 0.0f}},
			{{0.4f, 0.0f}, {0.0f, -0.4f}, {0.0f, 0.4f}}},
		// 00:00:59: the seconds turn the minute hand by 5.9 degrees towards +x
		{0, 0, {{0.6f * 0.102793f, -0.6f * 0.994703f}}, {{0.0f, -0.6f}, {-0.06f, -0.6f}}, 59},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(testing::Message() << t_case.n_hour << ":" << t_case.n_minute << ":" << t_case.n_second);
		TImage t_level0;
		RenderClock(t_case.n_hour, t_case.n_minute, t_case.n_second, t_level0);
		for(const std::pair<float, float> &t_point : t_case.v_black) {
			const TPixel t_have = t_level0.t_AtNDC(t_point.first, t_point.second);
			EXPECT_TRUE(b_Near(t_have, t_black, 24))
				<< "(" << t_point.first << ", " << t_point.second << "): " << t_have;
		}
		for(const std::pair<float, float> &t_point : t_case.v_grey) {
			const TPixel t_have = t_level0.t_AtNDC(t_point.first, t_point.second);
			EXPECT_TRUE(b_Near(t_have, t_grey, 1))
				<< "(" << t_point.first << ", " << t_point.second << "): " << t_have;
		}
	}
}

TEST_F(ClockTest, EveryPixelIsOneTheClockMakesRoundTheWholeDial)
{
	// the verifier's model of every pixel against this driver's own clocks: a
	// step of 4 minutes 7 seconds takes both hands all round the 12 hours,
	// over and past each other and every mark, never twice alike
	TVerifyImage t_noise;
	t_noise.Resize(n_size, n_size);
	for(int i = 0; i < n_size * n_size; ++ i) {
		for(int n_c = 0; n_c < 3; ++ n_c)
			t_noise.v_bgra[4 * i + n_c] = v_noise[3 * i + 2 - n_c];
		t_noise.v_bgra[4 * i + 3] = 0xff;
	}
	for(int n_second_of_day = 0; n_second_of_day < 12 * 3600; n_second_of_day += 4 * 60 + 7) {
		const TClockTime t_time = {n_second_of_day / 3600, n_second_of_day / 60 % 60, n_second_of_day % 60};
		TImage t_level0;
		RenderClock(t_time.n_hour, t_time.n_minute, t_time.n_second, t_level0);
		TVerifyImage t_clock;
		t_clock.n_width = t_clock.n_height = n_size;
		t_clock.v_bgra.assign(t_level0.v_bgra.begin(), t_level0.v_bgra.end());
		TClockHands t_hands;
		std::string s_reason;
		ASSERT_TRUE(b_CheckClock(t_clock, t_noise, s_reason, &t_hands) &&
			b_CheckClockTime(t_hands, t_time, clock_time_Given, s_reason))
			<< t_time.n_hour << ":" << t_time.n_minute << ":" << t_time.n_second << ": " << s_reason;
	}
}

TEST_F(ClockTest, AfternoonHoursDrawLikeMorningHours)
{
	TImage t_noon0, t_midnight0;
	RenderClock(12, 30, 0, t_noon0);
	RenderClock(0, 30, 0, t_midnight0);
	int n_different = 0;
	for(int n_row = 0; n_row < n_size; ++ n_row) {
		for(int n_col = 0; n_col < n_size; ++ n_col) {
			if(!b_Near(t_noon0.t_At(n_col, n_row), t_midnight0.t_At(n_col, n_row), 8))
				++ n_different;
		}
	}
	EXPECT_EQ(n_different, 0);
}

TEST_F(ClockTest, TheStageRebuildsLevelOneFromTheRenderedLevelZeroAndWritesIt)
{
	// the stage itself, at the local time, in a directory of its own
	const CRunDirectory t_dir;
	ASSERT_FALSE(t_dir.s_dir.empty());
	TRun t_run;
	t_run.p_clock_texture = new CGLTexture_2D(p_guard.get(), n_size, n_size, GL_RGBA8, true, 0,
		GL_RGB, GL_UNSIGNED_BYTE, v_noise.data());
	// what an earlier stage may leave: another texture bound, another
	// viewport and matrices; the stage sets up all it needs itself
	const std::vector<uint8_t> v_other_rgb(4 * 4 * 3, 0x40);
	CGLTexture_2D t_other(p_guard.get(), 4, 4, GL_RGBA8, true, 0, GL_RGB, GL_UNSIGNED_BYTE, v_other_rgb.data());
	glViewport(0, 0, 1, 1);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glScalef(0.5f, 0.5f, 1);
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glTranslatef(0.3f, 0, 0);
	p_state = p_guard.get();
	testing::internal::CaptureStdout();
	const bool b_done = b_Stage_Clock(t_run);
	const std::string s_stdout = testing::internal::GetCapturedStdout();
	p_state = nullptr;
	std::ifstream t_file("3_clock.tga", std::ios::binary);
	const std::vector<uint8_t> v_file((std::istreambuf_iterator<char>(t_file)), std::istreambuf_iterator<char>());
	ASSERT_TRUE(b_done);
	EXPECT_EQ(s_stdout, "create render-buffer for r2t (with depth buffer)\nrender something to the texture\n");
	// the clock texture is left bound and enabled for the later stages
	GLint n_bound = 0;
	glGetIntegerv(GL_TEXTURE_BINDING_2D, &n_bound);
	EXPECT_EQ(GLuint(n_bound), t_run.p_clock_texture->n_Id);
	EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

	const TImage t_level0 = t_ReadLevel(t_run.p_clock_texture->n_Id, 0);
	const TImage t_level1 = t_ReadLevel(t_run.p_clock_texture->n_Id, 1);
	ASSERT_EQ(t_level0.n_width, n_size);
	ASSERT_EQ(t_level1.n_width, n_size / 2);
	// drawn over the whole texture, in normalised device coordinates. The
	// stage shows the local time: of four points of the face a quarter turn
	// apart at radius 0.5, the minute hand (the only one that long) may
	// cover one, the others are face on both levels
	for(const TImage *p_level : {&t_level0, &t_level1}) {
		int n_grey = 0;
		std::string s_seen;
		for(float f_degrees : {45.0f, 135.0f, 225.0f, 315.0f}) {
			const TPixel t_have = p_level->t_AtPolar(0.5f, f_degrees);
			n_grey += b_Near(t_have, t_grey, 1);
			s_seen += " " + (testing::Message() << t_have).GetString();
		}
		EXPECT_GE(n_grey, 3) << "level " << int(p_level == &t_level1) << ":" << s_seen;
	}
	EXPECT_TRUE(b_Near(t_level0.t_AtPolar(0.9f, 15), t_grey, 1)) << t_level0.t_AtPolar(0.9f, 15);
	EXPECT_TRUE(b_Near(t_level0.t_At(0, 0), t_Noise(0, 0), 0)) << t_level0.t_At(0, 0);
	EXPECT_EQ(n_OffTheBoxAverage(t_level0.v_bgra, t_level0.n_width, t_level1.v_bgra, 2), 0u);

	// the file holds level 0 as it is, bottom row first
	ASSERT_EQ(v_file.size(), 18u + 256u * 256u * 4u);
	EXPECT_TRUE(std::equal(t_level0.v_bgra.begin(), t_level0.v_bgra.end(), v_file.begin() + 18));

	delete t_run.p_clock_fbo;
	delete t_run.p_clock_texture;
	p_guard->Update(); // the stage changed the state through the run's guard
}

TEST_F(ClockTest, DrawingLeavesTheStateTheLaterStagesExpect)
{
	TImage t_level0;
	RenderClock(3, 0, 0, t_level0);
	struct TFlag {
		GLenum n_cap;
		bool b_enabled;
	} p_flags[] = {
		{GL_DEPTH_TEST, true}, {GL_LINE_SMOOTH, true}, {GL_BLEND, false}, {GL_TEXTURE_2D, true},
	};
	for(const TFlag &t_flag : p_flags)
		EXPECT_EQ(glIsEnabled(t_flag.n_cap) == GL_TRUE, t_flag.b_enabled) << std::hex << t_flag.n_cap;
	struct TValue {
		GLenum n_pname;
		std::vector<float> v_expected;
	} p_values[] = {
		{GL_LINE_WIDTH, {3}},
		{GL_DEPTH_WRITEMASK, {1}},
		{GL_BLEND_SRC, {float(GL_SRC_ALPHA)}},
		{GL_BLEND_DST, {float(GL_ONE_MINUS_SRC_ALPHA)}},
		{GL_CURRENT_COLOR, {1, 0, 0, 1}},
	};
	for(const TValue &t_value : p_values) {
		float p_have[4] = {0, 0, 0, 0};
		glGetFloatv(t_value.n_pname, p_have);
		for(size_t i = 0; i < t_value.v_expected.size(); ++ i)
			EXPECT_FLOAT_EQ(p_have[i], t_value.v_expected[i]) << std::hex << t_value.n_pname << " [" << i << "]";
	}
	float p_modelview[16];
	glGetFloatv(GL_MODELVIEW_MATRIX, p_modelview);
	EXPECT_FLOAT_EQ(p_modelview[14], -0.5f);
	GLint n_framebuffer = -1;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &n_framebuffer);
	EXPECT_EQ(n_framebuffer, 0);
}

// ---- frame buffer objects on a real context -----------------------------------------

TEST_F(ClockTest, TwoColourTexturesAreDrawnAtOnceAndTheWindowKeepsItsDrawBuffer)
{
	GLint n_window_draw_buffer = 0;
	glGetIntegerv(GL_DRAW_BUFFER, &n_window_draw_buffer);
	CGLTexture_2D t_left(p_guard.get(), 64, 64, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	CGLTexture_2D t_right(p_guard.get(), 64, 64, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	CGLFrameBuffer t_fbo(64, 64, 2, true, GL_RGBA8, true, false, GL_DEPTH_COMPONENT24, false, false, 0);
	ASSERT_TRUE(t_fbo.b_Status());
	for(int n_pass = 0; n_pass < 2; ++ n_pass) { // a second Bind after Release selects again
		SCOPED_TRACE(n_pass);
		ASSERT_TRUE(t_fbo.Bind());
		ASSERT_TRUE(t_fbo.BindColorTexture(t_left, GL_TEXTURE_2D, 0));
		ASSERT_TRUE(t_fbo.BindColorTexture(t_right.n_Id, GL_TEXTURE_2D, 1));
		ASSERT_TRUE(t_fbo.b_Status());
		const float f_blue = (n_pass)? 1.0f : 0.0f;
		glClearColor(0, 1, f_blue, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		ASSERT_TRUE(t_fbo.BindColorTexture(0u, GL_TEXTURE_2D, 0));
		ASSERT_TRUE(t_fbo.BindColorTexture(0u, GL_TEXTURE_2D, 1));
		ASSERT_TRUE(t_fbo.Release());
		const TPixel t_expected = {int(f_blue * 255), 255, 0, 255};
		for(const CGLTexture_2D *p_texture : {&t_left, &t_right}) {
			const TImage t_image = t_ReadLevel(p_texture->n_Id, 0);
			EXPECT_TRUE(b_Near(t_image.t_At(10, 50), t_expected, 0)) << t_image.t_At(10, 50);
		}
		GLint n_draw_buffer = 0;
		glGetIntegerv(GL_DRAW_BUFFER, &n_draw_buffer);
		EXPECT_EQ(n_draw_buffer, n_window_draw_buffer);
	}
	glClearColor(0, 0, 0, 0);
	p_guard->Update(); // the clear colour and texture bindings changed behind the record
}

} // namespace
