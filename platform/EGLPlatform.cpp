// The entry-point lookup over EGL (see EGLPlatform.h).
#include "platform/EGLPlatform.h"

#include "platform/EGLLibrary.h"

TGLProc p_EGLPlatform_GetProcAddress(const char *p_s_name)
{
	// like GLX, EGL's dispatcher hands out an address for any "gl" name even
	// without a context; without a current context nothing is provided
	const TEGLLibrary *p_egl = p_EGLLibrary();
	if(!p_s_name || !p_egl || p_egl->p_GetCurrentContext() == EGL_NO_CONTEXT)
		return nullptr;
	return reinterpret_cast<TGLProc>(p_egl->p_GetProcAddress(p_s_name));
}
