// The GLX platform layer: the library's entry points come from GLX.
#include "platform/GLXPlatform.h"

TGLProc p_Platform_GetProcAddress(const char *p_s_name)
{
	return p_GLXPlatform_GetProcAddress(p_s_name);
}
