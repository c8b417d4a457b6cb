// libEGL loaded at run time (see EGLLibrary.h).
#include "platform/EGLLibrary.h"

#include <dlfcn.h>

#include <cstdio>

// An eglGetProcAddress linked into the program (libEGL on its link line, as
// with the installed library, or a test's counting stand-in) is the one the
// lookups use; without one it is null and libEGL's own is taken.
#pragma weak eglGetProcAddress

namespace {

/** The outcome of the one load: the table, or null and the reason. */
struct TLoad {
	TEGLLibrary t_library = {};
	bool b_loaded = false;
	char p_s_error[512] = "";

	TLoad();
};

template <class TPointer>
bool b_Find(void *p_handle, TPointer &r_p_function, const char *p_s_name, char (&r_p_s_error)[512])
{
	r_p_function = reinterpret_cast<TPointer>(dlsym(p_handle, p_s_name));
	if(!r_p_function)
		std::snprintf(r_p_s_error, sizeof(r_p_s_error), "libEGL.so.1 has no %s", p_s_name);
	return r_p_function != nullptr;
}

TLoad::TLoad()
{
	// never closed: the driver it loads keeps running until the process ends
	void *p_handle = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
	if(!p_handle) {
		const char *p_s_reason = dlerror();
		std::snprintf(p_s_error, sizeof(p_s_error), "cannot load libEGL.so.1: %s", (p_s_reason)? p_s_reason : "");
		return;
	}
	TEGLLibrary &t = t_library;
	b_loaded = b_Find(p_handle, t.p_GetProcAddress, "eglGetProcAddress", p_s_error) &&
		b_Find(p_handle, t.p_GetCurrentContext, "eglGetCurrentContext", p_s_error) &&
		b_Find(p_handle, t.p_GetError, "eglGetError", p_s_error) &&
		b_Find(p_handle, t.p_QueryString, "eglQueryString", p_s_error) &&
		b_Find(p_handle, t.p_GetPlatformDisplay, "eglGetPlatformDisplay", p_s_error) &&
		b_Find(p_handle, t.p_Initialize, "eglInitialize", p_s_error) &&
		b_Find(p_handle, t.p_Terminate, "eglTerminate", p_s_error) &&
		b_Find(p_handle, t.p_BindAPI, "eglBindAPI", p_s_error) &&
		b_Find(p_handle, t.p_CreateContext, "eglCreateContext", p_s_error) &&
		b_Find(p_handle, t.p_DestroyContext, "eglDestroyContext", p_s_error) &&
		b_Find(p_handle, t.p_MakeCurrent, "eglMakeCurrent", p_s_error) &&
		b_Find(p_handle, t.p_ReleaseThread, "eglReleaseThread", p_s_error);
	if(b_loaded && &eglGetProcAddress)
		t.p_GetProcAddress = &eglGetProcAddress;
}

const TLoad &r_Load()
{
	static const TLoad t_load;
	return t_load;
}

} // namespace

const TEGLLibrary *p_EGLLibrary()
{
	return (r_Load().b_loaded)? &r_Load().t_library : nullptr;
}

const char *p_s_EGLLibraryError()
{
	return r_Load().p_s_error;
}
