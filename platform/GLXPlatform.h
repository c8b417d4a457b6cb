// Entry-point lookup on GLX (the GLX platform layer, platform/GLXLayer.cpp,
// and the program's choice of layer, platform/PlatformChoice.cpp, answer
// p_Platform_GetProcAddress with it).
#ifndef KESTRAVA_PLATFORM_GLXPLATFORM_H
#define KESTRAVA_PLATFORM_GLXPLATFORM_H

#include "platform/Platform.h"

/**
 * glXGetProcAddressARB's answer for p_s_name, remembered; null without a
 * current context or for a null name.
 */
TGLProc p_GLXPlatform_GetProcAddress(const char *p_s_name);

#endif // KESTRAVA_PLATFORM_GLXPLATFORM_H
