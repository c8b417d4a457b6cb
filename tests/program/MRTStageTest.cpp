// The multiple render target stage as the program runs it on Mesa: one quad
// fills "4_left.tga" with green and "5_right.tga" with red at once, and a
// context without OpenGL 2.0 ends the run right after the clock.
#include "ProgramRun.h"
#include "tests/support/RunOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> TBytes;

const size_t n_header_size = 18;
const size_t n_snapshot_size = size_t(n_run_file_size);

/** Pixels of a snapshot that differ from the one BGRA value; -1 when the file has the wrong size. */
long n_PixelsOtherThan(const TBytes &r_v_file, const TBytes &r_v_bgra)
{
	if(r_v_file.size() != n_snapshot_size)
		return -1;
	long n_other = 0;
	for(size_t n_offset = n_header_size; n_offset < r_v_file.size(); n_offset += 4)
		n_other += !std::equal(r_v_bgra.begin(), r_v_bgra.end(), r_v_file.begin() + std::ptrdiff_t(n_offset));
	return n_other;
}

TEST(MRTStage, OneQuadFillsBothTexturesWithTheirColour)
{
	TProgramRun t_run;
	RunProgram(t_run);
	// the stage ended without a message of its own and the box filter began
	// (the run's lines up to "bulid box filter shader")
	ASSERT_EQ(t_run.s_stdout.rfind(s_RunProgress(8), 0), 0u) << t_run.s_stdout << t_run.s_stderr;
	// on Mesa the box filter's first pass is refused; nothing comes before its message
	const std::string s_box_filter_error = "error: error compiling shader:\n=== fragment program (ARB) ===\n";
	EXPECT_TRUE(t_run.s_stderr.empty() || t_run.s_stderr.rfind(s_box_filter_error, 0) == 0) << t_run.s_stderr;

	const TBytes v_left = t_run.v_File("4_left.tga"), v_right = t_run.v_File("5_right.tga");
	EXPECT_EQ(n_PixelsOtherThan(v_left, {0x00, 0xFF, 0x00, 0xFF}), 0) << "4_left.tga is not opaque green";
	EXPECT_EQ(n_PixelsOtherThan(v_right, {0x00, 0x00, 0xFF, 0xFF}), 0) << "5_right.tga is not opaque red";
	// the same 256 by 256 header as every snapshot of the run
	const TBytes v_empty = t_run.v_File("0_empty.tga");
	ASSERT_GE(v_empty.size(), n_header_size);
	for(const TBytes *p_v_file : {&v_left, &v_right}) {
		ASSERT_GE(p_v_file->size(), n_header_size);
		EXPECT_TRUE(std::equal(v_empty.begin(), v_empty.begin() + n_header_size, p_v_file->begin()));
	}
}

TEST(MRTStage, WithoutOpenGL20TheRunStopsAfterTheClock)
{
	TProgramRun t_run;
	RunProgram(t_run, {"MESA_GL_VERSION_OVERRIDE=1.5"});
	EXPECT_EQ(t_run.s_stdout, s_RunProgress(7)); // up to the stage's "bulid very simple shader"
	EXPECT_EQ(t_run.s_stderr, "error: CGL_Core_shader not supported\n");
	EXPECT_EQ(t_run.n_status, 255);
	EXPECT_EQ(t_run.v_Files(), std::vector<std::string>(p_s_run_file_list, p_s_run_file_list + 4));
	// the earlier snapshots are complete, and the clock was drawn
	for(const std::string &s_name : t_run.v_Files())
		EXPECT_EQ(t_run.v_File(s_name).size(), n_snapshot_size) << s_name;
	EXPECT_NE(t_run.v_File("3_clock.tga"), t_run.v_File("2_noise.tga"));
}

} // namespace
