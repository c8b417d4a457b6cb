// The images of the README's box filter stage, made where OpenGL refuses the
// stage's own assembly program (Mesa, for one, rejects its option
// NV_fragment_program2): the whole run, with pass 0 of the box filter given
// the same filter in plain ARBfp1.0. Everything else is the program's own
// code: the same stages, shader objects, frame buffer and snapshots, so
// "6_clock_box_arbfp.tga" and "7_clock_box_glsl.tga" come from the render
// path of the box filter stage. Writes 0_ to 7_*.tga into the working
// directory; scripts/docs_images.sh runs it and keeps only 6 and 7.
#include <GL/glut.h>

#include "driver/StageBoxFilter.h"
#include "tests/gl/FilterPrograms.h"

int main(int n_arg_num, char **p_arg_list)
{
	glutInit(&n_arg_num, p_arg_list);
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
	glutInitWindowSize(1, 1);
	glutCreateWindow("Kestrava OpenGL objects memory consistency benchmark");
	return n_Run(filter_programs::p_s_arb_box_filter);
}
