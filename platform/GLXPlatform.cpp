// The platform layer over GLX and the standard streams.
#include "platform/Platform.h"

#include <GL/glx.h>

#include <cstdio>
#include <unistd.h>

TGLProc p_Platform_GetProcAddress(const char *p_s_name)
{
	// glXGetProcAddressARB hands out an address for any name, even without a
	// context; without a current context nothing is provided, so say so.
	if(!p_s_name || !glXGetCurrentContext())
		return nullptr;
	return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(p_s_name));
}

void Platform_ShowNotice(const char *p_s_caption, const char *p_s_text)
{
	std::fprintf(stderr, "[%s] %s\n", p_s_caption, p_s_text);
	// Wait for the user only when there is one: an unattended run (CI, a
	// pipe, no standard input) must never hang on the notice.
	if(isatty(STDIN_FILENO)) {
		std::fprintf(stderr, "press Enter to continue\n");
		for(int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar())
			;
	}
}
