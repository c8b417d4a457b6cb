// The driver workarounds on the fake OpenGL: which GL_RENDERER and
// GL_VERSION strings each applies to, the environment switch that turns it
// off, and what the clock stage does with it.
#include "gl/extensions/DriverWorkarounds.h"

#include "program/stages/Stages.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "gl/texture/ZeroImage.h"
#include "tests/support/fakegl/FakeGL.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const char *const p_s_mipmap_switch = "KESTRAVA_NO_WORKAROUND_GENERATE_MIPMAP_TWICE";
const char *const p_s_zink_zeros_switch = "KESTRAVA_NO_WORKAROUND_ZERO_EMPTY_TEXTURES_ZINK";
const char *const p_s_softpipe_zeros_switch = "KESTRAVA_NO_WORKAROUND_ZERO_EMPTY_TEXTURES_SOFTPIPE";

class DriverWorkaroundsTest : public testing::Test {
protected:
	void SetUp() override
	{
		fakegl::Reset();
		UnsetSwitches();
	}

	void TearDown() override
	{
		UnsetSwitches();
	}

	static void UnsetSwitches()
	{
		for(const char *p_s_switch : {p_s_mipmap_switch, p_s_zink_zeros_switch, p_s_softpipe_zeros_switch})
			unsetenv(p_s_switch);
	}
};

struct TDetectionCase {
	const char *p_s_renderer; ///< null: glGetString(GL_RENDERER) is null
	const char *p_s_version;  ///< null: glGetString(GL_VERSION) is null
	const char *p_s_switch;   ///< value of the switch, null: unset
	bool b_active;
};

const TDetectionCase p_detection_cases[] = {
	{"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", nullptr, true},
	{"softpipe", "4.5 Mesa 99.0", nullptr, true},
	{"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", "1", false},
	// only "1" switches it off
	{"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", "0", true},
	{"softpipe", "3.3 (Compatibility Profile) Mesa 22.3.6", "", true},
	{"llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Compatibility Profile) Mesa 22.3.6", nullptr, false},
	// zink names the Vulkan device it runs on, not softpipe
	{"zink (llvmpipe (LLVM 15.0.6, 256 bits))", "4.6 (Compatibility Profile) Mesa 22.3.6", nullptr, false},
	{"Fake softpipe", "2.1 Fake", nullptr, false}, // a prefix, not any part
	{"softpip", "2.1 Fake", nullptr, false},
	{"", "2.1 Fake", nullptr, false},
	{nullptr, "2.1 Fake", nullptr, false},
	{"softpipe", nullptr, nullptr, false},
};

TEST_F(DriverWorkaroundsTest, EachAppliesToItsDriverUnlessSwitchedOff)
{
	for(const TDetectionCase &t_case : p_detection_cases) {
		SCOPED_TRACE(testing::Message() << (t_case.p_s_renderer? t_case.p_s_renderer : "(null)") << " | " <<
			(t_case.p_s_version? t_case.p_s_version : "(null)") << " | " <<
			(t_case.p_s_switch? t_case.p_s_switch : "(unset)"));
		fakegl::SetString(GL_RENDERER, t_case.p_s_renderer);
		fakegl::SetVersion(t_case.p_s_version);
		if(t_case.p_s_switch)
			setenv(p_s_mipmap_switch, t_case.p_s_switch, 1);
		else
			unsetenv(p_s_mipmap_switch);
		EXPECT_EQ(CGLDriverWorkarounds::b_Active(workaround_GenerateMipmapTwice), t_case.b_active);
		EXPECT_EQ(CGLDriverWorkarounds::b_Applies(workaround_GenerateMipmapTwice, t_case.p_s_renderer,
			t_case.p_s_version), t_case.b_active);
		// the switch does not hide which driver the entry names
		EXPECT_EQ(CGLDriverWorkarounds::b_Matches(workaround_GenerateMipmapTwice, t_case.p_s_renderer,
			t_case.p_s_version), t_case.b_active || (t_case.p_s_switch && !std::strcmp(t_case.p_s_switch, "1")));
	}
	// without a context nothing applies
	fakegl::SetString(GL_RENDERER, "softpipe");
	fakegl::SetContextCurrent(false);
	EXPECT_FALSE(CGLDriverWorkarounds::b_Active(workaround_GenerateMipmapTwice));
	fakegl::SetContextCurrent(true);
	EXPECT_FALSE(CGLDriverWorkarounds::b_Applies(workaround_Count, "softpipe", "3.3"));
}

TEST_F(DriverWorkaroundsTest, EveryEntrySaysWhyAndNamesItsTestAndASwitchOfItsOwn)
{
	std::set<std::string> t_names;
	for(int i = 0; i < workaround_Count; ++ i) {
		const TDriverWorkaround &r_entry = CGLDriverWorkarounds::p_Table()[i];
		ASSERT_NE(r_entry.p_s_name, nullptr);
		SCOPED_TRACE(r_entry.p_s_name);
		EXPECT_TRUE(t_names.insert(r_entry.p_s_name).second) << "two entries share the name";
		for(const char *p = r_entry.p_s_name; *p; ++ p) // a part of an environment variable's name
			EXPECT_TRUE(std::isupper((unsigned char)*p) || std::isdigit((unsigned char)*p) || *p == '_') << *p;
		ASSERT_NE(r_entry.p_s_renderer_prefix, nullptr);
		EXPECT_STRNE(r_entry.p_s_renderer_prefix, "") << "would apply to every driver";
		ASSERT_NE(r_entry.p_s_why, nullptr);
		EXPECT_STRNE(r_entry.p_s_why, "");
		ASSERT_NE(r_entry.p_s_test, nullptr);
		EXPECT_NE(std::strchr(r_entry.p_s_test, '.'), nullptr) << "a test's full name: " << r_entry.p_s_test;
	}
}

/** The clock stage on a fake context of the renderer named: how often it builds the mipmaps. */
size_t n_ClockStageMipmapBuilds(const char *p_s_renderer)
{
	fakegl::Reset();
	fakegl::SetString(GL_RENDERER, p_s_renderer);
	fakegl::SetExtensions("GL_EXT_framebuffer_object");
	EXPECT_TRUE(CGLFrameBuffer::b_Supported());
	const CRunDirectory t_dir;
	EXPECT_FALSE(t_dir.s_dir.empty());
	p_state = new CGLState();
	TRun t_run;
	t_run.p_clock_texture = new CGLTexture_2D(p_state, 256, 256, GL_RGBA8, true, 0, GL_RGB,
		GL_UNSIGNED_BYTE, nullptr);
	fakegl::ClearLog();
	testing::internal::CaptureStdout();
	EXPECT_TRUE(b_Stage_Clock(t_run));
	testing::internal::GetCapturedStdout();
	const size_t n_builds = fakegl::n_Count("glGenerateMipmapEXT");
	delete t_run.p_clock_fbo;
	delete t_run.p_clock_texture;
	delete p_state;
	p_state = nullptr;
	return n_builds;
}

TEST_F(DriverWorkaroundsTest, TheClockStageBuildsTheMipmapsTwiceOnlyWhereTheDriverNeedsIt)
{
	EXPECT_EQ(n_ClockStageMipmapBuilds("llvmpipe (LLVM 15.0.6, 256 bits)"), 1u);
	EXPECT_EQ(n_ClockStageMipmapBuilds("softpipe"), 2u);
	setenv(p_s_mipmap_switch, "1", 1);
	EXPECT_EQ(n_ClockStageMipmapBuilds("softpipe"), 1u);
}

/** What a driver that hands out uninitialised memory leaves in a fresh image, on the fake. */
const unsigned char n_poison = 0x5a;

/** One texture creation on a fake context whose fresh images hold n_poison. */
struct TZeroCase {
	const char *p_s_renderer;
	const char *p_s_switch;  ///< set to "1", or null
	GLenum n_format, n_type; ///< the caller's
	bool b_data;             ///< the caller gives data (zeros of its own)
	GLint n_unpack_buffer;   ///< GL_PIXEL_UNPACK_BUFFER_BINDING
	const char *p_s_upload;  ///< the end of the glTexImage2D call: format, type, pointer
	bool b_zeros;            ///< level 0 then holds zeros (else the poison)
};

const char *const p_s_zink = "zink (llvmpipe (LLVM 15.0.6, 256 bits))";
const char *const p_s_llvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";

const TZeroCase p_zero_cases[] = {
	// the named drivers get zeros as RGBA bytes (an RGB source would make alpha 1)
	{p_s_zink, nullptr, GL_RGB, GL_UNSIGNED_BYTE, false, 0, "0x1908, 0x1401, ptr)", true},
	{"softpipe", nullptr, GL_RGB, GL_UNSIGNED_BYTE, false, 0, "0x1908, 0x1401, ptr)", true},
	{"softpipe", nullptr, GL_LUMINANCE, GL_FLOAT, false, 0, "0x1908, 0x1401, ptr)", true},
	// others, and a named one switched off, get the null upload as asked
	{p_s_llvmpipe, nullptr, GL_RGB, GL_UNSIGNED_BYTE, false, 0, "0x1907, 0x1401, null)", false},
	{"Fake zink", nullptr, GL_RGB, GL_UNSIGNED_BYTE, false, 0, "0x1907, 0x1401, null)", false},
	{p_s_zink, p_s_zink_zeros_switch, GL_RGB, GL_UNSIGNED_BYTE, false, 0, "0x1907, 0x1401, null)", false},
	{"softpipe", p_s_softpipe_zeros_switch, GL_RGB, GL_UNSIGNED_BYTE, false, 0, "0x1907, 0x1401, null)", false},
	// each driver's switch is its own
	{p_s_zink, p_s_softpipe_zeros_switch, GL_RGB, GL_UNSIGNED_BYTE, false, 0, "0x1908, 0x1401, ptr)", true},
	// a bound unpack buffer makes null an offset into it; depth and integer
	// images take no RGBA bytes
	{p_s_zink, nullptr, GL_RGB, GL_UNSIGNED_BYTE, false, 2, "0x1907, 0x1401, null)", false},
	{p_s_zink, nullptr, GL_DEPTH_COMPONENT, GL_FLOAT, false, 0, "0x1902, 0x1406, null)", false},
	{p_s_zink, nullptr, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE, false, 0, "0x8D99, 0x1401, null)", false},
	// data of the caller's own goes through untouched
	{p_s_zink, nullptr, GL_RGB, GL_UNSIGNED_BYTE, true, 0, "0x1907, 0x1401, ptr)", true},
};

TEST_F(DriverWorkaroundsTest, TexturesWithoutDataGetZerosOnlyWhereTheDriverNeedsThem)
{
	const int n_size = 16;
	const std::vector<unsigned char> v_black(n_size * n_size * 3, 0);
	for(const TZeroCase &t_case : p_zero_cases) {
		SCOPED_TRACE(testing::Message() << t_case.p_s_renderer << " | " <<
			(t_case.p_s_switch? t_case.p_s_switch : "(no switch)") << " | " << t_case.p_s_upload);
		fakegl::Reset();
		UnsetSwitches();
		if(t_case.p_s_switch)
			setenv(t_case.p_s_switch, "1", 1);
		fakegl::SetString(GL_RENDERER, t_case.p_s_renderer);
		fakegl::SetFreshImageByte(n_poison);
		fakegl::SetInteger(GL_PIXEL_UNPACK_BUFFER_BINDING, {t_case.n_unpack_buffer});
		CGLState t_guard;
		fakegl::ClearLog();
		CGLTexture_2D t_texture(&t_guard, n_size, n_size, GL_RGBA8, true, 0, t_case.n_format, t_case.n_type,
			(t_case.b_data)? v_black.data() : nullptr);
		ASSERT_NE(t_texture.n_Id, 0u);
		const std::vector<std::string> v_uploads = fakegl::Calls("glTexImage2D(");
		ASSERT_EQ(v_uploads.size(), 1u);
		const std::string s_upload = v_uploads[0];
		EXPECT_EQ(s_upload.substr(s_upload.size() - std::strlen(t_case.p_s_upload)), t_case.p_s_upload);
		const std::vector<unsigned char> &r_v_level = fakegl::Textures()[t_texture.n_Id].v_bgra;
		ASSERT_EQ(r_v_level.size(), size_t(n_size * n_size * 4));
		for(size_t i = 0; i < r_v_level.size(); i += 4) {
			// the caller's RGB data gives alpha 1
			const unsigned char n_colour = (t_case.b_zeros)? 0 : n_poison;
			const unsigned char n_alpha = (t_case.b_data)? 0xff : n_colour;
			ASSERT_EQ(std::vector<unsigned char>(r_v_level.begin() + i, r_v_level.begin() + i + 4),
				(std::vector<unsigned char>{n_colour, n_colour, n_colour, n_alpha})) << "texel " << i / 4;
		}
		// with the caller's data nothing is asked
		if(t_case.b_data) {
			EXPECT_EQ(fakegl::Calls("glGetString").size(), 0u);
			EXPECT_EQ(fakegl::Calls("glGetIntegerv").size(), 0u);
		}
	}
}

/** Whether a texture of the guard created without data is uploaded from zeros (else without data). */
bool b_UploadedFromZeros(CGLState &r_guard)
{
	fakegl::ClearLog();
	CGLTexture_2D t_texture(&r_guard, 8, 8, GL_RGBA8, false, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	EXPECT_NE(t_texture.n_Id, 0u);
	const std::vector<std::string> v_uploads = fakegl::Calls("glTexImage2D(");
	EXPECT_EQ(v_uploads.size(), 1u);
	return v_uploads.size() == 1 && v_uploads[0].find("ptr)") != std::string::npos;
}

TEST_F(DriverWorkaroundsTest, TheRecordDecidesOnceAndANewRecordDecidesAgain)
{
	fakegl::SetString(GL_RENDERER, "softpipe");
	CGLState *p_guard = new CGLState();
	EXPECT_TRUE(CGLState::p_Shadow->t_Driver.b_Workaround[workaround_ZeroEmptyTexturesSoftpipe]);
	EXPECT_STREQ(CGLState::p_Shadow->t_Driver.p_s_Renderer, "softpipe");
	// textures without data ask neither the strings nor the environment:
	// a switch set, or another renderer named, under the record changes nothing
	fakegl::ClearLog();
	EXPECT_TRUE(b_UploadedFromZeros(*p_guard));
	setenv(p_s_softpipe_zeros_switch, "1", 1);
	EXPECT_TRUE(b_UploadedFromZeros(*p_guard));
	fakegl::SetString(GL_RENDERER, p_s_llvmpipe);
	{
		CGLState t_second; // shares the record and its facts
		EXPECT_TRUE(b_UploadedFromZeros(t_second));
	}
	EXPECT_EQ(fakegl::n_Count("glGetString"), 0u);
	delete p_guard;

	// the next record, as for a new context, decides again: llvmpipe, then
	// softpipe switched off
	p_guard = new CGLState();
	EXPECT_FALSE(b_UploadedFromZeros(*p_guard));
	delete p_guard;
	fakegl::SetString(GL_RENDERER, "softpipe");
	p_guard = new CGLState();
	EXPECT_FALSE(b_UploadedFromZeros(*p_guard));
	unsetenv(p_s_softpipe_zeros_switch);
	p_guard->Update(); // captured again: decided again
	EXPECT_TRUE(b_UploadedFromZeros(*p_guard));
	delete p_guard;
}

/** Rows padded to the alignment or the row length, skipped rows and pixels in front. */
TEST(ZeroImageTest, ItsSizeIsWhatTheUnpackStateReads)
{
	const struct {
		int n_width, n_height, n_pixel_bytes, n_alignment, n_row_length, n_skip_pixels, n_skip_rows;
		size_t n_bytes;
	} p_cases[] = {
		{256, 256, 4, 4, 0, 0, 0, 256 * 256 * 4},
		{3, 2, 3, 4, 0, 0, 0, 12 + 9},         // the last row unpadded
		{3, 2, 3, 1, 0, 0, 0, 18},
		{3, 2, 4, 8, 0, 0, 0, 16 + 12},
		{3, 2, 4, 4, 10, 0, 0, 40 + 12},       // a longer row length
		{3, 2, 4, 4, 0, 2, 1, 2 * 12 + 8 + 12}, // skipped rows and pixels
		{4, 2, 4, 4, 2, 0, 0, 8 + 16},         // a shorter row length: rows overlap
		{0, 5, 4, 4, 0, 0, 0, 0},
		{5, 0, 4, 4, 0, 0, 0, 0},
		{-1, 5, 4, 4, 0, 0, 0, 0},
	};
	for(const auto &r_case : p_cases) {
		SCOPED_TRACE(testing::Message() << r_case.n_width << "x" << r_case.n_height << " by " <<
			r_case.n_pixel_bytes << ", alignment " << r_case.n_alignment << ", row length " <<
			r_case.n_row_length << ", skip " << r_case.n_skip_pixels << " pixels " << r_case.n_skip_rows << " rows");
		EXPECT_EQ(CGLZeroImage::n_UnpackedBytes(r_case.n_width, r_case.n_height, r_case.n_pixel_bytes,
			r_case.n_alignment, r_case.n_row_length, r_case.n_skip_pixels, r_case.n_skip_rows), r_case.n_bytes);
	}
}

} // namespace
