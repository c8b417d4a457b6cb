// The entry-point lookup over EGL (see EGLPlatform.h).
#include "platform/EGLPlatform.h"

#include "platform/AddressMemo.h"
#include "platform/EGLLibrary.h"

namespace {

TGLProc p_EGLLookup(const char *p_s_name)
{
	return reinterpret_cast<TGLProc>(p_EGLLibrary()->p_GetProcAddress(p_s_name));
}

} // namespace

TGLProc p_EGLPlatform_GetProcAddress(const char *p_s_name)
{
	// like GLX, EGL's dispatcher hands out an address for any "gl" name even
	// without a context; without a current context nothing is provided
	if(!p_s_name || !p_EGLLibrary() || !b_PlatformContextCurrent())
		return nullptr;
	static CAddressMemo t_memo(p_EGLLookup); // the loaders run on the context's one thread
	return t_memo.p_Address(p_s_name);
}
