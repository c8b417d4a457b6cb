// Entry of the tests on real OpenGL: one context stays current for every
// test, as in the program: a 1 by 1 GLUT window's, or with
// KESTRAVA_TEST_PLATFORM=egl one from EGL's device 0, with no window and no
// X server (the program's own EGL context).
#include <GL/glut.h>
#include <gtest/gtest.h>

#include "program/context/EGLContext.h"
#include "program/process/LoadedModules.h"
#include "platform/PlatformChoice.h"
#include "tests/support/RendererCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

/** Makes the tests' context current; false after a message when it cannot. */
bool b_MakeContext(int &r_n_arg_num, char **p_arg_list, CEGLContext &r_egl_context)
{
	const char *p_s_platform = std::getenv("KESTRAVA_TEST_PLATFORM");
	if(!p_s_platform || std::strcmp(p_s_platform, "egl")) {
		glutInit(&r_n_arg_num, p_arg_list);
		glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
		glutInitWindowSize(1, 1);
		glutCreateWindow("kestrava gl_tests");
		return true;
	}
	ChoosePlatform(platform_EGL);
	const CEGLDevices t_devices;
	std::string s_error = t_devices.s_Error();
	if(t_devices.b_Ready() && r_egl_context.b_Open(t_devices, 0, s_error))
		return true;
	std::fprintf(stderr, "no EGL context for the tests: %s\n", s_error.c_str());
	return false;
}

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	testing::InitGoogleTest(&n_arg_num, p_arg_list);
	CEGLContext t_egl_context; // unused on GLX
	if(!b_MakeContext(n_arg_num, p_arg_list, t_egl_context))
		return 1;
	// a driver that cannot load lets Mesa fall back to another one silently:
	// the run for a chosen driver fails instead of testing the wrong one
	const char *p_s_expected = std::getenv("KESTRAVA_EXPECT_RENDERER");
	const char *p_s_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
	if(p_s_expected && !b_RendererIs(p_s_expected, p_s_renderer)) {
		std::fprintf(stderr, "the OpenGL renderer is \"%s\", not %s\n", (p_s_renderer)? p_s_renderer : "(null)",
			p_s_expected);
		return 1;
	}
	PinLoadedModules();
	return RUN_ALL_TESTS();
}
