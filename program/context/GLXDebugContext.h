// Whether GLUT may be asked for a debug context on GLX (--debug-output).
// freeglut passes its context flags only with a version above 2.1, and an X
// server that cannot make that version answers the window's creation with
// an X error that ends the program; the question is asked first, on a
// connection of its own, so that such a server gets the ordinary context.
#ifndef KESTRAVA_PROGRAM_GLXDEBUGCONTEXT_H
#define KESTRAVA_PROGRAM_GLXDEBUGCONTEXT_H

/** The version GLUT is asked for with the debug flag: 3.0 has no profiles, so the driver gives its highest compatibility context. */
const int n_debug_context_major = 3, n_debug_context_minor = 0;

/**
 * Whether the X server p_s_display (as XOpenDisplay takes it; "" for
 * $DISPLAY) lists GLX_ARB_create_context and makes a debug context of
 * OpenGL n_debug_context_major.n_debug_context_minor on its default screen;
 * the context is destroyed at once. False when it cannot be asked.
 */
bool b_GLXDebugContextAvailable(const char *p_s_display);

#endif // KESTRAVA_PROGRAM_GLXDEBUGCONTEXT_H
