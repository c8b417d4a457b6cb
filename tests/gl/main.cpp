// Entry of the tests on real OpenGL: one 1 by 1 GLUT window gives the context
// that stays current for every test, as in the program.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include "driver/LoadedModules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int n_arg_num, char **p_arg_list)
{
	testing::InitGoogleTest(&n_arg_num, p_arg_list);
	glutInit(&n_arg_num, p_arg_list);
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
	glutInitWindowSize(1, 1);
	glutCreateWindow("kestrava gl_tests");
	// a driver that cannot load lets Mesa fall back to another one silently:
	// the run for a chosen driver fails instead of testing the wrong one
	const char *p_s_expected = std::getenv("KESTRAVA_EXPECT_RENDERER");
	const char *p_s_renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
	if(p_s_expected && (!p_s_renderer || std::strncmp(p_s_renderer, p_s_expected, std::strlen(p_s_expected)))) {
		std::fprintf(stderr, "the OpenGL renderer is \"%s\", not %s\n", (p_s_renderer)? p_s_renderer : "(null)",
			p_s_expected);
		return 1;
	}
	PinLoadedModules();
	return RUN_ALL_TESTS();
}
