// The outside program's context from a 1 by 1 GLUT window (see PackageContext.h).
#include "PackageContext.h"

#include <GL/glut.h>

bool b_MakeContext(int &r_n_arg_num, char **p_arg_list)
{
	glutInit(&r_n_arg_num, p_arg_list);
	glutInitDisplayMode(GLUT_RGBA);
	glutInitWindowSize(1, 1);
	glutCreateWindow("kestrava package use");
	return true; // GLUT ends the process itself when it cannot
}
