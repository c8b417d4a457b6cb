// The program's OpenGL context from EGL: no window, no surface, no X server.
#ifndef KESTRAVA_PROGRAM_EGLCONTEXT_H
#define KESTRAVA_PROGRAM_EGLCONTEXT_H

#include "program/context/EGLDevices.h"

#include <string>

/**
 * A desktop OpenGL context in the compatibility profile, made current on the
 * calling thread with no surface; released (and its display terminated) on
 * destruction.
 */
class CEGLContext {
public:
	CEGLContext() = default;
	CEGLContext(const CEGLContext &r_other) = delete;
	CEGLContext &operator =(const CEGLContext &r_other) = delete;
	~CEGLContext();

	/**
	 * Makes the context on device n_device of r_devices and makes it current;
	 * false with the reason in r_s_error ("no EGL device 3 (EGL lists 1,
	 * device 0)", "EGL refused the OpenGL context: EGL_BAD_MATCH", ...),
	 * and nothing of it left made. With b_debug, a debug context where EGL
	 * can make one (EGL_KHR_create_context), an ordinary one otherwise.
	 */
	bool b_Open(const CEGLDevices &r_devices, int n_device, std::string &r_s_error, bool b_debug = false);

private:
	const TEGLLibrary *p_egl = nullptr;
	EGLDisplay t_display = EGL_NO_DISPLAY;
	EGLContext t_context = EGL_NO_CONTEXT;

	bool b_MakeContext(std::string &r_s_error, bool b_debug);
	void Close();
};

/**
 * Whether the current context has the compatibility profile (every context
 * before OpenGL 3.1 does; 3.1 has it with GL_ARB_compatibility, 3.2 and
 * later when GL_CONTEXT_PROFILE_MASK says so).
 */
bool b_CompatibilityProfile();

#endif // KESTRAVA_PROGRAM_EGLCONTEXT_H
