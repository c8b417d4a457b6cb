// The driver faults behind the library's workarounds, shown with plain
// OpenGL calls: each fault appears on exactly the drivers its workaround
// names, and the workaround's way gives the right result everywhere.
#include "gl/extensions/DriverWorkarounds.h"
#include "gl/extensions/ExtensionHandler.h"
#include "tests/gl/DriverFaults.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>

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

} // namespace
