// The entry-point lookup over GLX (see GLXPlatform.h).
#include "platform/GLXPlatform.h"

#include "platform/AddressMemo.h"

#include <GL/gl.h>
#include <GL/glx.h>

namespace {

TGLProc p_GLXLookup(const char *p_s_name)
{
	return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(p_s_name));
}

} // namespace

TGLProc p_GLXPlatform_GetProcAddress(const char *p_s_name)
{
	// glXGetProcAddressARB hands out an address for any name, even without a
	// context; without a current context nothing is provided, so say so.
	if(!p_s_name || !b_PlatformContextCurrent())
		return nullptr;
	static CAddressMemo t_memo(p_GLXLookup); // the loaders run on the context's one thread
	return t_memo.p_Address(p_s_name);
}
