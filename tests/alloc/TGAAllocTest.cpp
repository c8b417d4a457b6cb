// Every allocation of a narrow TGA write fails in turn: the writer converts
// into a buffer it keeps per thread, and without it the image is still
// written whole, through smaller blocks. Each attempt runs on a new thread,
// so each starts without the buffer and leaves nothing behind.
#include "image/TGA.h"
#include "tests/alloc/AllocSweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

const char *const p_s_file = "narrow.tga";

std::string s_ReadFile(const char *p_s_name)
{
	std::ifstream t_file(p_s_name, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(t_file), std::istreambuf_iterator<char>());
}

/** Writes the image on a thread of its own, with allocation n_fail failing (or none). */
bool b_WriteOnNewThread(const TImage &r_image, long n_fail)
{
	bool b_result = false;
	std::thread t_thread([&]() {
		alloc::Arm(n_fail);
		b_result = b_WriteTGA(p_s_file, &r_image);
		alloc::Disarm();
	});
	t_thread.join();
	return b_result;
}

TEST(TGAAllocTest, NarrowImagesAreWrittenWholeWithoutTheConversionBuffer)
{
	// more pixels than a block on the stack holds, each one's bytes its own
	std::vector<uint32_t> v_pixels(1031 * 7);
	for(size_t i = 0; i < v_pixels.size(); ++ i)
		v_pixels[i] = uint32_t(i * 2654435761u);
	for(const bool b_grey : {false, true}) {
		SCOPED_TRACE((b_grey)? "greyscale" : "24 bits");
		const TImage t_image = {8, b_grey, false, 1031, 7, v_pixels.data()};
		ASSERT_TRUE(b_WriteOnNewThread(t_image, alloc::n_no_failure));
		const std::string s_expected = s_ReadFile(p_s_file);
		ASSERT_EQ(s_expected.size(), 18 + v_pixels.size() * ((b_grey)? 1 : 3));
		alloc::n_Sweep((b_grey)? "TGA greyscale" : "TGA 24 bits", [&](long n_fail) {
			std::remove(p_s_file);
			EXPECT_TRUE(b_WriteOnNewThread(t_image, n_fail));
			EXPECT_EQ(s_expected, s_ReadFile(p_s_file));
			EXPECT_EQ(0u, alloc::n_LiveBlockNum());
		});
	}
}

} // namespace
