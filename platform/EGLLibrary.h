// libEGL, reached at run time: the program runs on GLX without it, and
// says plainly that it is missing when asked to run on EGL.
#ifndef KESTRAVA_PLATFORM_EGLLIBRARY_H
#define KESTRAVA_PLATFORM_EGLLIBRARY_H

#define EGL_NO_X11 // EGL's native types without Xlib's
#include <EGL/egl.h>
#include <EGL/eglext.h>

/** The EGL 1.5 functions that the EGL platform layer and the program's EGL context call. */
struct TEGLLibrary {
	PFNEGLGETPROCADDRESSPROC p_GetProcAddress;
	PFNEGLGETCURRENTCONTEXTPROC p_GetCurrentContext;
	PFNEGLGETERRORPROC p_GetError;
	PFNEGLQUERYSTRINGPROC p_QueryString;
	PFNEGLGETPLATFORMDISPLAYPROC p_GetPlatformDisplay;
	PFNEGLINITIALIZEPROC p_Initialize;
	PFNEGLTERMINATEPROC p_Terminate;
	PFNEGLBINDAPIPROC p_BindAPI;
	PFNEGLCREATECONTEXTPROC p_CreateContext;
	PFNEGLDESTROYCONTEXTPROC p_DestroyContext;
	PFNEGLMAKECURRENTPROC p_MakeCurrent;
	PFNEGLRELEASETHREADPROC p_ReleaseThread;
};

/**
 * libEGL.so.1 and its functions, loaded on the first call and kept for the
 * process (an outside program that links libEGL itself gets the same one).
 * Null when the library cannot be loaded or lacks one of the functions;
 * then p_s_EGLLibraryError says why.
 */
const TEGLLibrary *p_EGLLibrary();

/** Why p_EGLLibrary gave null ("cannot load libEGL.so.1: ..."); empty when it did not. */
const char *p_s_EGLLibraryError();

#endif // KESTRAVA_PLATFORM_EGLLIBRARY_H
