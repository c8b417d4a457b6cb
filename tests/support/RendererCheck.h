// Whether an OpenGL context is the driver's that a test run asked for
// (KESTRAVA_EXPECT_RENDERER, the renderer column of run/drivers.txt): a
// driver that cannot load lets Mesa fall back to another one silently, and
// the run must then fail rather than test the wrong driver. The shell
// scripts' check is kestrava_renderer_is in scripts/common.sh: the same rule.
#ifndef KESTRAVA_TESTS_SUPPORT_RENDERERCHECK_H
#define KESTRAVA_TESTS_SUPPORT_RENDERERCHECK_H

#include <cstring>
#include <string>

/**
 * Whether the GL_RENDERER string p_s_renderer is the driver p_s_driver's:
 * its first word (up to a space, "(" or ",") is p_s_driver. Mesa's strings
 * begin with the driver ("zink Vulkan 1.3(llvmpipe ...)" too). A null
 * renderer is nobody's.
 */
inline bool b_RendererIs(const char *p_s_driver, const char *p_s_renderer)
{
	if(!p_s_renderer)
		return false;
	return std::string(p_s_renderer, std::strcspn(p_s_renderer, " (,")) == p_s_driver;
}

#endif // KESTRAVA_TESTS_SUPPORT_RENDERERCHECK_H
