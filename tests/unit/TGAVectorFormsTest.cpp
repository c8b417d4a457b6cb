// The TGA writer built once more without its AVX2 forms, so that the
// narrower vector forms and the plain loops behind them are checked on
// processors that have AVX2 as well: they must write the very bytes of the
// writer the library uses (whose bytes TGATest checks).
#define KESTRAVA_TGA_WITHOUT_AVX2
#define b_WriteTGA b_WriteTGA_WithoutAVX2
#include "image/TGA.cpp"
#undef b_WriteTGA

#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

/** The library's writer (its header was read above under the other name). */
bool b_WriteTGA(const char *p_s_filename, const TImage *p_image);

namespace {

std::string s_ReadFile(const std::string &s_path)
{
	std::ifstream t_file(s_path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(t_file), std::istreambuf_iterator<char>());
}

TEST(TGAVectorFormsTest, NarrowerFormsWriteTheSameBytes)
{
	// without AVX2 the library's writer takes the narrower forms itself: the
	// comparison would be of a path with itself
	if(!__builtin_cpu_supports("avx2"))
		GTEST_SKIP() << "this processor has no AVX2: the library's writer already uses the narrower forms";
	const CTempDirectory t_dir("tga-forms");
	ASSERT_TRUE(t_dir.b_Made());
	const std::string s_library = t_dir.s_Path("library.tga"), s_narrow = t_dir.s_Path("narrow.tga");
	// every count of left-over pixels behind the vector steps, and an image
	// of several conversion blocks
	std::vector<std::pair<int, int>> v_size_list;
	for(int n_width = 1; n_width <= 40; ++ n_width)
		v_size_list.push_back({n_width, 1});
	v_size_list.push_back({1031, 1027});
	std::vector<uint32_t> v_pixels(1031 * 1027);
	for(size_t i = 0; i < v_pixels.size(); ++ i)
		v_pixels[i] = uint32_t(i * 2654435761u);
	for(const auto &r_size : v_size_list) {
		for(const bool b_grey : {false, true}) {
			SCOPED_TRACE(std::to_string(r_size.first) + " x " + std::to_string(r_size.second) +
				((b_grey)? ", greyscale" : ", 24 bits"));
			const TImage t_image = {8, b_grey, false, r_size.first, r_size.second, v_pixels.data()};
			ASSERT_TRUE(b_WriteTGA(s_library.c_str(), &t_image));
			ASSERT_TRUE(b_WriteTGA_WithoutAVX2(s_narrow.c_str(), &t_image));
			const std::string s_expected = s_ReadFile(s_library);
			ASSERT_EQ(s_expected.size(), 18 + size_t(r_size.first) * size_t(r_size.second) * ((b_grey)? 1 : 3));
			EXPECT_TRUE(s_ReadFile(s_narrow) == s_expected);
		}
	}
}

} // namespace
