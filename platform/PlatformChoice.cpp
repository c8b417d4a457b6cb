// The platform layer chosen at start (see PlatformChoice.h).
#include "platform/PlatformChoice.h"

#include "platform/EGLPlatform.h"
#include "platform/GLXPlatform.h"

namespace {

// Routes each entry-point lookup to EGL or GLX by one plain, unsynchronized variable that
// ChoosePlatform sets.
EPlatform n_platform = platform_GLX;

} // namespace

void ChoosePlatform(EPlatform n_chosen)
{
	n_platform = n_chosen;
}

EPlatform n_ChosenPlatform()
{
	return n_platform;
}

TGLProc p_Platform_GetProcAddress(const char *p_s_name)
{
	// The choice is read anew on every call; addresses handed out before a change stay those of
	// the earlier platform.
	return (n_platform == platform_EGL)? p_EGLPlatform_GetProcAddress(p_s_name) :
		p_GLXPlatform_GetProcAddress(p_s_name);
}
