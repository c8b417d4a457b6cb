// Kestrava OpenGL objects memory consistency benchmark: opens a 1 by 1 GLUT
// window only to get an OpenGL context, then runs the stages.
#include <GL/glut.h>

#include "driver/BoxFilterSources.h"
#include "driver/GLInfo.h"
#include "driver/Options.h"
#include "driver/RunCheck.h"
#include "driver/StageBoxFilter.h"

int main(int n_arg_num, char **p_arg_list)
{
	// the program's own options are long ones, never GLUT's: a refused line
	// and --help are answered before GLUT needs a display
	TOptions t_options;
	if(!b_ReadOptions(n_arg_num, p_arg_list, true, t_options))
		return n_usage_status;
	if(t_options.b_Help) {
		PrintUsage(stdout);
		return 0;
	}
	glutInit(&n_arg_num, p_arg_list); // takes GLUT's own arguments out of the list
	if(!b_ReadOptions(n_arg_num, p_arg_list, false, t_options))
		return n_usage_status; // a single-dash word that GLUT did not take either
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH); // 18
	glutInitWindowSize(1, 1);
	glutCreateWindow("Kestrava OpenGL objects memory consistency benchmark");
	// no event loop: the window only provides the context, current from here on
	if(t_options.b_GLInfo)
		return n_PrintGLInfo();
	CRunCheck t_check;
	return n_Run((t_options.b_PortableFilter)? p_s_box_filter_portable_arbfp_source : p_s_box_filter_arbfp_source,
		(t_options.b_CheckState)? &t_check : nullptr);
}
