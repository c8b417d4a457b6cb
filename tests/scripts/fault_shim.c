/* An LD_PRELOAD shim of the scripts' tests: faults of a driver or of the C
 * library that a real machine can show, switched on by the environment, in
 * kestrava-bench alone (the verifier and the scripts stay as they are).
 *   KESTRAVA_SHIM_RENDERER=TEXT  glGetString(GL_RENDERER) answers TEXT: a
 *                                driver that loads but names another renderer
 *   KESTRAVA_SHIM_RAND=1         rand() answers other numbers: the noise
 *                                image is no longer rand()'s, an inconsistent
 *                                file in a run that ends 0 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

typedef unsigned int GLenum;
typedef unsigned char GLubyte;
#define SHIM_GL_RENDERER 0x1F01

static int b_InBench(void)
{
	return !strcmp(program_invocation_short_name, "kestrava-bench");
}

const GLubyte *glGetString(GLenum n_name)
{
	static const GLubyte *(*p_real)(GLenum);
	const char *p_s_renderer = getenv("KESTRAVA_SHIM_RENDERER");
	if(n_name == SHIM_GL_RENDERER && p_s_renderer && b_InBench())
		return (const GLubyte*)p_s_renderer;
	if(!p_real)
		p_real = (const GLubyte *(*)(GLenum))dlsym(RTLD_NEXT, "glGetString");
	return p_real(n_name);
}

int rand(void)
{
	static int (*p_real)(void);
	if(!p_real)
		p_real = (int (*)(void))dlsym(RTLD_NEXT, "rand");
	const char *p_s_rand = getenv("KESTRAVA_SHIM_RAND");
	return (p_s_rand && b_InBench())? p_real() ^ 0x55 : p_real();
}
