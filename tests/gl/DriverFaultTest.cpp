// The driver faults behind the library's workarounds, shown with plain
// OpenGL calls: each fault appears on exactly the drivers its workaround
// names, and the workaround's way gives the right result everywhere.
#include "gl/extensions/DriverWorkarounds.h"
#include "gl/extensions/ExtensionHandler.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/gl/ChildRun.h"
#include "tests/gl/DriverFaults.h"
#include "tests/support/TextureLevel.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string s_String(GLenum n_name)
{
	const GLubyte *p_s_value = glGetString(n_name);
	return (p_s_value)? reinterpret_cast<const char*>(p_s_value) : "";
}

TEST(DriverFaultGLTest, SoftpipeLosesTheFirstMipmapsAfterSmoothedLines)
{
	if(!CGLExtensionHandler::b_SupportedExtension("GL_EXT_framebuffer_object"))
		GTEST_SKIP() << "no frame buffer objects: the clock stage does not run either";
	ASSERT_TRUE(b_LoadFaultEntryPoints());
	const std::string s_renderer = s_String(GL_RENDERER), s_version = s_String(GL_VERSION);
	const bool b_named = CGLDriverWorkarounds::b_Matches(workaround_GenerateMipmapTwice,
		s_renderer.c_str(), s_version.c_str());
	const size_t n_off_after_one_call = n_MipmapErrorAfterSmoothedLines(1);
	ASSERT_NE(n_off_after_one_call, size_t(-1)) << "frame buffer object incomplete";
	// a driver that needs the workaround is named by it, and one named needs it
	// (when a new version builds them right, the entry may go)
	EXPECT_EQ(n_off_after_one_call != 0, b_named) << s_renderer << ", " << s_version <<
		": " << n_off_after_one_call << " bytes of level 1 off the average of level 0 after one call";
	EXPECT_EQ(n_MipmapErrorAfterSmoothedLines(2), 0u) << s_renderer;
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

/** Whether this program holds a test of the full name "Suite.Name" (run or filtered out). */
bool b_TestExists(const std::string &s_full_name)
{
	const testing::UnitTest &r_tests = *testing::UnitTest::GetInstance();
	for(int i = 0; i < r_tests.total_test_suite_count(); ++ i) {
		const testing::TestSuite &r_suite = *r_tests.GetTestSuite(i);
		for(int j = 0; j < r_suite.total_test_count(); ++ j) {
			if(s_full_name == std::string(r_suite.name()) + "." + r_suite.GetTestInfo(j)->name())
				return true;
		}
	}
	return false;
}

TEST(DriverFaultGLTest, EveryWorkaroundNamesATestThatShowsItsFaultHere)
{
	for(int i = 0; i < workaround_Count; ++ i) {
		const TDriverWorkaround &r_entry = CGLDriverWorkarounds::p_Table()[i];
		EXPECT_TRUE(b_TestExists(r_entry.p_s_test)) << r_entry.p_s_name << " names " << r_entry.p_s_test <<
			", which is no test of this program";
	}
}

/** What fresh heap blocks hold in the child: glibc fills them with the complement of MALLOC_PERTURB_. */
const unsigned char n_poison = 0x5a;

/**
 * The child's environment: glibc reads MALLOC_PERTURB_ at start-up; in the
 * sanitizer build its allocator replaces glibc's and fills whole blocks
 * with the same byte by its own options.
 */
std::string s_PoisonedHeapEnv()
{
	const char *p_s_asan = std::getenv("ASAN_OPTIONS");
	return "KESTRAVA_POISONED_HEAP_CHILD=1 MALLOC_PERTURB_=" + std::to_string(n_poison ^ 0xff) +
		" 'ASAN_OPTIONS=" + std::string((p_s_asan)? p_s_asan : "") + ":malloc_fill_byte=" +
		std::to_string(n_poison) + ":max_malloc_fill_size=1073741824'";
}

TEST(DriverFaultGLTest, ATextureWithoutDataHoldsEarlierHeapContents)
{
	PrintChildLines(s_ExpectChildTestsPass(s_PoisonedHeapEnv(), "DriverFaultPoisonedHeapGLTest.*"),
		"texture without data: ");
}

TEST(DriverFaultPoisonedHeapGLTest, OnlyTheNamedDriversHandOutTheHeapAndTheLibraryGivesZerosEverywhere)
{
	if(!std::getenv("KESTRAVA_POISONED_HEAP_CHILD"))
		GTEST_SKIP() << "runs only as the child of DriverFaultGLTest.ATextureWithoutDataHoldsEarlierHeapContents";
	const std::string s_renderer = s_String(GL_RENDERER), s_version = s_String(GL_VERSION);
	bool b_named = false;
	for(EDriverWorkaround n_entry : {workaround_ZeroEmptyTexturesZink, workaround_ZeroEmptyTexturesSoftpipe})
		b_named = b_named || CGLDriverWorkarounds::b_Matches(n_entry, s_renderer.c_str(), s_version.c_str());
	const std::vector<unsigned char> v_level = v_LevelOfTextureWithoutData();
	ASSERT_EQ(v_level.size(), 256u * 256u * 4u);
	const size_t n_not_zero = v_level.size() - size_t(std::count(v_level.begin(), v_level.end(), 0));
	const size_t n_poisoned = size_t(std::count(v_level.begin(), v_level.end(), n_poison));
	std::printf("texture without data: %zu of %zu bytes read back are not zero, %zu of them the heap's "
		"poison 0x%02x (%s)\n", n_not_zero, v_level.size(), n_poisoned, n_poison, s_renderer.c_str());
	// a driver that hands out uninitialised memory is named by the entry, and
	// one named does (when a new version clears it, the entry may go)
	EXPECT_EQ(n_not_zero != 0, b_named) << s_renderer << ", " << s_version;
	// and what it hands out is the process's own heap
	if(b_named) {
		EXPECT_GT(n_poisoned, 0u) << s_renderer;
	}
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

	// the library's texture without data reads back as zeros there, also
	// when the unpack state makes the upload read rows padded and skipped
	const struct {
		GLint n_alignment, n_row_length, n_skip_pixels, n_skip_rows;
	} p_unpack_cases[] = {{4, 0, 0, 0}, {8, 300, 5, 3}};
	CGLState t_guard;
	CGLState *const p_state = &t_guard;
	for(const auto &r_case : p_unpack_cases) {
		SCOPED_TRACE(testing::Message() << "alignment " << r_case.n_alignment << ", row length " <<
			r_case.n_row_length << ", skip " << r_case.n_skip_pixels << " pixels " << r_case.n_skip_rows << " rows");
		glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
		glPixelStorei(GL_UNPACK_ALIGNMENT, r_case.n_alignment);
		glPixelStorei(GL_UNPACK_ROW_LENGTH, r_case.n_row_length);
		glPixelStorei(GL_UNPACK_SKIP_PIXELS, r_case.n_skip_pixels);
		glPixelStorei(GL_UNPACK_SKIP_ROWS, r_case.n_skip_rows);
		{
			CGLTexture_2D t_texture(p_state, 256, 256, GL_RGBA8, true, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
			ASSERT_NE(t_texture.n_Id, 0u);
			GLint n_width = 0;
			const std::vector<unsigned char> v_read = v_ReadTextureLevel(t_texture.n_Id, 0, n_width);
			p_state->Update(); // the readback bound the texture behind the guard
			EXPECT_EQ(size_t(std::count(v_read.begin(), v_read.end(), 0)), v_read.size()) << s_renderer;
		}
		glPopClientAttrib();
	}
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
