// The context from EGL (see EGLContext.h).
#include "program/context/EGLContext.h"

#include "program/process/LoadedModules.h"
#include "gl/extensions/ExtensionHandler.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

// Opens an OpenGL context on an EGL device without a surface and closes it again. b_Open
// initialises the device's display, then b_MakeContext checks the extensions, creates the context
// and makes it current; b_CompatibilityProfile comes last because it queries the current context.
// t_display marks what is open: while it is EGL_NO_DISPLAY, Close does nothing, so it can run
// before an open, after a failure and in the destructor.
bool b_CompatibilityProfile()
{
	const char *p_s_version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	int n_major = 0, n_minor = 0;
	// Only the leading numbers count: "4.6.0 NVIDIA" gives 4 and 6, while "OpenGL ES 3.2" does not
	// start with a number and is turned down.
	if(!p_s_version || std::sscanf(p_s_version, "%d.%d", &n_major, &n_minor) != 2)
		return false;
	if(n_major < 3 || (n_major == 3 && n_minor < 1))
		return true; // the profiles came with OpenGL 3.1: before it, all is there
	if(n_major == 3 && n_minor == 1)
		return CGLExtensionHandler::b_SupportedExtension("GL_ARB_compatibility");
	// The mask exists from OpenGL 3.2 on; a query that fails leaves the 0, which reads as no
	// compatibility profile.
	GLint n_mask = 0;
	glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &n_mask);
	return (n_mask & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) != 0;
}

CEGLContext::~CEGLContext()
{
	Close();
}

bool CEGLContext::b_Open(const CEGLDevices &r_devices, int n_device, std::string &r_s_error, bool b_debug)
{
	Close();
	p_egl = p_EGLLibrary();
	t_display = r_devices.t_Display(n_device, r_s_error);
	if(t_display == EGL_NO_DISPLAY)
		return false;
	EGLint n_major = 0, n_minor = 0;
	if(!p_egl->p_Initialize(t_display, &n_major, &n_minor)) {
		r_s_error = "EGL cannot initialise device " + std::to_string(n_device) + ": " +
			s_EGLErrorName(p_egl->p_GetError());
		t_display = EGL_NO_DISPLAY; // nothing to terminate
		return false;
	}
	// A failure may leave a created, even current, context behind; Close takes down whatever was
	// reached.
	if(!b_MakeContext(r_s_error, b_debug)) {
		Close();
		return false;
	}
	return true;
}

bool CEGLContext::b_MakeContext(std::string &r_s_error, bool b_debug)
{
	const char *p_s_extensions = p_egl->p_QueryString(t_display, EGL_EXTENSIONS);
	if(!b_EGLListed(p_s_extensions, "EGL_KHR_surfaceless_context")) {
		r_s_error = "EGL refused the OpenGL context: the display lacks EGL_KHR_surfaceless_context";
		return false;
	}
	if(!b_EGLListed(p_s_extensions, "EGL_KHR_no_config_context") &&
	   !b_EGLListed(p_s_extensions, "EGL_MESA_configless_context")) {
		r_s_error = "EGL refused the OpenGL context: the display lacks EGL_KHR_no_config_context";
		return false;
	}
	if(!p_egl->p_BindAPI(EGL_OPENGL_API)) {
		r_s_error = "EGL refused the OpenGL context: no desktop OpenGL (" + s_EGLErrorName(p_egl->p_GetError()) + ")";
		return false;
	}
	// no version asked: the driver's highest in the compatibility profile
	const bool b_debug_flag = b_debug && b_EGLListed(p_s_extensions, "EGL_KHR_create_context");
	// Without the debug flag the third entry is EGL_NONE, which ends the list there, so the debug
	// bit after it is not read.
	const EGLint p_attribute_list[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
		EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
		(b_debug_flag)? EGL_CONTEXT_FLAGS_KHR : EGL_NONE, EGL_CONTEXT_OPENGL_DEBUG_BIT_KHR, EGL_NONE};
	t_context = p_egl->p_CreateContext(t_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, p_attribute_list);
	if(t_context == EGL_NO_CONTEXT) {
		r_s_error = "EGL refused the OpenGL context: " + s_EGLErrorName(p_egl->p_GetError());
		return false;
	}
	if(!p_egl->p_MakeCurrent(t_display, EGL_NO_SURFACE, EGL_NO_SURFACE, t_context)) {
		r_s_error = "EGL cannot make the OpenGL context current: " + s_EGLErrorName(p_egl->p_GetError());
		return false;
	}
	if(!b_CompatibilityProfile()) {
		const char *p_s_version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
		r_s_error = std::string("the OpenGL context lacks the compatibility profile (GL_VERSION: ") +
			((p_s_version)? p_s_version : "none") + ")";
		return false;
	}
	return true;
}

void CEGLContext::Close()
{
	if(t_display == EGL_NO_DISPLAY)
		return;
	if(b_address_sanitized)
		PinLoadedModules(); // before eglTerminate unloads the driver: the leak check names its blocks
	if(t_context != EGL_NO_CONTEXT) {
		// EGL puts off destroying a context that is still current, so it is released from the
		// thread first.
		p_egl->p_MakeCurrent(t_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		p_egl->p_DestroyContext(t_display, t_context);
		t_context = EGL_NO_CONTEXT;
	}
	p_egl->p_Terminate(t_display);
	p_egl->p_ReleaseThread();
	t_display = EGL_NO_DISPLAY;
}
