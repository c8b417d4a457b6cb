// The outside program's context from EGL's first device, with no window and
// no surface (see PackageContext.h): desktop OpenGL, compatibility profile.
#include "PackageContext.h"

#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

bool b_MakeContext(int &, char **)
{
	const auto p_QueryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
	EGLDeviceEXT p_device = nullptr;
	EGLint n_device_num = 0;
	if(!p_QueryDevices || !p_QueryDevices(1, &p_device, &n_device_num) || n_device_num < 1) {
		std::fprintf(stderr, "package use: EGL lists no device\n");
		return false;
	}
	const EGLDisplay t_display = eglGetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, p_device, nullptr);
	const EGLint p_attribute_list[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
		EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
	EGLContext t_context = EGL_NO_CONTEXT;
	if(t_display == EGL_NO_DISPLAY || !eglInitialize(t_display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API) ||
	   (t_context = eglCreateContext(t_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, p_attribute_list)) == EGL_NO_CONTEXT ||
	   !eglMakeCurrent(t_display, EGL_NO_SURFACE, EGL_NO_SURFACE, t_context)) {
		std::fprintf(stderr, "package use: no EGL context (EGL error 0x%04x)\n", unsigned(eglGetError()));
		return false;
	}
	return true; // current until the process ends
}
