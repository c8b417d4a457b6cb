// The two services that the library needs from the windowing platform.
//
// The library reaches the platform only through these two functions, so that
// the unit tests can link a fake in their place (tests/support/fakegl), the
// installed libraries the GLX or the EGL layer, and the program the layer it
// chooses at start (platform/PlatformChoice.h).
#ifndef KESTRAVA_PLATFORM_PLATFORM_H
#define KESTRAVA_PLATFORM_PLATFORM_H

/** Generic entry-point address; cast to the entry point's own pointer type. */
typedef void (*TGLProc)();

/**
 * Looks up an OpenGL entry point by name for the context that is current on
 * the calling thread. Returns null when no context is current or when the
 * current context does not provide the entry point.
 */
TGLProc p_Platform_GetProcAddress(const char *p_s_name);

/**
 * The blocking notice that stands in for a modal message box: shows the
 * caption and the text to the user and returns once the user dismissed it.
 */
void Platform_ShowNotice(const char *p_s_caption, const char *p_s_text);

#endif // KESTRAVA_PLATFORM_PLATFORM_H
