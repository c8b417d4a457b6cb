// Entry of the tests on real OpenGL: one 1 by 1 GLUT window gives the context
// that stays current for every test, as in the program.
#include <GL/glut.h>
#include <gtest/gtest.h>

#include "driver/LoadedModules.h"

int main(int n_arg_num, char **p_arg_list)
{
	testing::InitGoogleTest(&n_arg_num, p_arg_list);
	glutInit(&n_arg_num, p_arg_list);
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
	glutInitWindowSize(1, 1);
	glutCreateWindow("kestrava gl_tests");
	PinLoadedModules();
	return RUN_ALL_TESTS();
}
