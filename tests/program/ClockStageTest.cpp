// The clock stage as the program runs it: its lines, "3_clock.tga" drawn
// over the noise, and the run's end without frame buffer objects.
#include "ProgramRun.h"
#include "run/RunLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> TBytes;

const char *const p_s_lines_to_clock =
	"create state guard\n"
	"create empty texture\n"
	"create noise texture\n"
	"create render-buffer for r2t (with depth buffer)\n"
	"render something to the texture\n";

const size_t n_snapshot_size = size_t(n_run_file_size);

/** The four bytes (blue, green, red, alpha) of a pixel; row 0 is the texture's bottom row. */
TBytes v_Pixel(const TBytes &r_v_file, int n_col, int n_row)
{
	const size_t n_offset = 18 + (size_t(n_row) * 256 + size_t(n_col)) * 4;
	return TBytes(r_v_file.begin() + std::ptrdiff_t(n_offset), r_v_file.begin() + std::ptrdiff_t(n_offset + 4));
}

TEST(ClockStage, TheClockIsWrittenOverTheNoise)
{
	TProgramRun t_run;
	RunProgram(t_run);
	ASSERT_EQ(t_run.s_stdout.compare(0, std::string(p_s_lines_to_clock).size(), p_s_lines_to_clock), 0)
		<< t_run.s_stdout << t_run.s_stderr;
	const TBytes v_clock = t_run.v_File("3_clock.tga");
	const TBytes v_noise = t_run.v_File("2_noise.tga");
	ASSERT_EQ(v_clock.size(), n_snapshot_size);
	ASSERT_EQ(v_noise.size(), n_snapshot_size);
	EXPECT_TRUE(std::equal(v_clock.begin(), v_clock.begin() + 18, v_noise.begin())); // same header

	int n_noise_kept = 0, n_outside = 0, n_grey = 0, n_face_samples = 0;
	for(int n_row = 0; n_row < 256; ++ n_row) {
		for(int n_col = 0; n_col < 256; ++ n_col) {
			const float f_x = (n_col + 0.5f) / 128 - 1, f_y = (n_row + 0.5f) / 128 - 1;
			const float f_radius = std::sqrt(f_x * f_x + f_y * f_y);
			const TBytes v_pixel = v_Pixel(v_clock, n_col, n_row);
			if(f_radius > 0.99f) {
				++ n_outside;
				n_noise_kept += v_pixel == v_Pixel(v_noise, n_col, n_row);
			} else if(f_radius > 0.55f && f_radius < 0.65f) {
				// between the hour hand's end and the marks: grey but where the minute hand crosses
				++ n_face_samples;
				n_grey += v_pixel == TBytes{191, 191, 191, 255};
			}
		}
	}
	EXPECT_EQ(n_noise_kept, n_outside);
	EXPECT_GT(n_grey, n_face_samples * 9 / 10);
}

TEST(ClockStage, WithoutFrameBufferObjectsTheRunStopsAfterTheNoise)
{
	TProgramRun t_run;
	RunProgram(t_run, {"MESA_EXTENSION_OVERRIDE=-GL_EXT_framebuffer_object"});
	// Mesa itself notes on standard output that the override hides an
	// extension it still implements; the line is not the program's
	std::string s_stdout = t_run.s_stdout;
	const std::string s_mesa_line = "Warning: extension 'GL_EXT_framebuffer_object' cannot be disabled\n";
	const size_t n_mesa_line = s_stdout.find(s_mesa_line);
	if(n_mesa_line != std::string::npos)
		s_stdout.erase(n_mesa_line, s_mesa_line.size());
	EXPECT_EQ(s_stdout,
		"create state guard\n"
		"create empty texture\n"
		"create noise texture\n"
		"create render-buffer for r2t (with depth buffer)\n");
	EXPECT_EQ(t_run.s_stderr, "error: CGLFrameBuffer not supported\n");
	EXPECT_EQ(t_run.n_status, 255);
	EXPECT_EQ(t_run.v_Files(), (std::vector<std::string>{"0_empty.tga", "1_empty.tga", "2_noise.tga"}));
}

} // namespace
