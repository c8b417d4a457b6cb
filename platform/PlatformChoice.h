// The platform layer of a program that makes its context either way (GLUT on
// GLX, or EGL): it answers p_Platform_GetProcAddress with the lookup of the
// platform chosen once at start, before any lookup.
#ifndef KESTRAVA_PLATFORM_PLATFORMCHOICE_H
#define KESTRAVA_PLATFORM_PLATFORMCHOICE_H

#include "platform/Platform.h"

enum EPlatform {
	platform_GLX, ///< the default: entry points from glXGetProcAddressARB
	platform_EGL  ///< entry points from eglGetProcAddress
};

/** Chooses the lookup; call it once, before the context is made. */
void ChoosePlatform(EPlatform n_platform);

/** The chosen platform (platform_GLX until ChoosePlatform). */
EPlatform n_ChosenPlatform();

#endif // KESTRAVA_PLATFORM_PLATFORMCHOICE_H
