// Entry-point lookup on EGL (the EGL platform layer, platform/EGLLayer.cpp,
// and the program's choice of layer, platform/PlatformChoice.cpp, answer
// p_Platform_GetProcAddress with it).
#ifndef KESTRAVA_PLATFORM_EGLPLATFORM_H
#define KESTRAVA_PLATFORM_EGLPLATFORM_H

#include "platform/Platform.h"

/**
 * eglGetProcAddress's answer for p_s_name; null without a current EGL
 * context, for a null name, or when libEGL cannot be loaded.
 */
TGLProc p_EGLPlatform_GetProcAddress(const char *p_s_name);

#endif // KESTRAVA_PLATFORM_EGLPLATFORM_H
