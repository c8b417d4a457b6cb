// Kestrava OpenGL objects memory consistency benchmark: opens a 1 by 1 GLUT
// window only to get an OpenGL context, then runs the stages.
#include <GL/glut.h>

#include "driver/Stages.h"

int main(int n_arg_num, char **p_arg_list)
{
	glutInit(&n_arg_num, p_arg_list); // the command line goes to GLUT unchanged
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH); // 18
	glutInitWindowSize(1, 1);
	glutCreateWindow("Kestrava OpenGL objects memory consistency benchmark");
	// no event loop: the window only provides the context, current from here on
	return n_Run();
}
