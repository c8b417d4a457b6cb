// The EGL platform layer: the library's entry points come from EGL, for a
// program that makes its context with EGL and has no X server.
#include "platform/EGLPlatform.h"

TGLProc p_Platform_GetProcAddress(const char *p_s_name)
{
	return p_EGLPlatform_GetProcAddress(p_s_name);
}
