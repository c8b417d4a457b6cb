// The driver workarounds on the fake OpenGL: which GL_RENDERER and
// GL_VERSION strings each applies to, the environment switch that turns it
// off, and what the clock stage does with it.
#include "gl/extensions/DriverWorkarounds.h"

#include "driver/Stages.h"
#include "gl/framebuffer/FrameBuffer.h"
#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "tests/fakegl/FakeGL.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

const char *const p_s_mipmap_switch = "KESTRAVA_NO_WORKAROUND_GENERATE_MIPMAP_TWICE";

class DriverWorkaroundsTest : public testing::Test {
protected:
	void SetUp() override
	{
		fakegl::Reset();
		unsetenv(p_s_mipmap_switch);
	}

	void TearDown() override
	{
		unsetenv(p_s_mipmap_switch);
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
	char p_s_dir[] = "/tmp/kestrava-workaround.XXXXXX";
	EXPECT_NE(mkdtemp(p_s_dir), nullptr);
	char p_s_old_dir[4096];
	EXPECT_NE(getcwd(p_s_old_dir, sizeof(p_s_old_dir)), nullptr);
	EXPECT_EQ(chdir(p_s_dir), 0);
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
	std::remove("3_clock.tga");
	EXPECT_EQ(chdir(p_s_old_dir), 0);
	EXPECT_EQ(rmdir(p_s_dir), 0);
	return n_builds;
}

TEST_F(DriverWorkaroundsTest, TheClockStageBuildsTheMipmapsTwiceOnlyWhereTheDriverNeedsIt)
{
	EXPECT_EQ(n_ClockStageMipmapBuilds("llvmpipe (LLVM 15.0.6, 256 bits)"), 1u);
	EXPECT_EQ(n_ClockStageMipmapBuilds("softpipe"), 2u);
	setenv(p_s_mipmap_switch, "1", 1);
	EXPECT_EQ(n_ClockStageMipmapBuilds("softpipe"), 1u);
}

} // namespace
