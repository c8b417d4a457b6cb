// The entry-point lookup over GLX (see GLXPlatform.h).
#include "platform/GLXPlatform.h"

#include <GL/gl.h>
#include <GL/glx.h>

#include <forward_list>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

/**
 * Whether a context is current on this thread. glXGetCurrentContext would
 * tell as well, but the GLX dispatch library makes a system call in every
 * GLX call (to notice a fork), which costs more than the lookup itself. With
 * no context current, every OpenGL call goes to the dispatcher's no-op,
 * which answers glGetString with null; a current context always has a
 * version string.
 */
bool b_ContextCurrent()
{
	return glGetString(GL_VERSION) != nullptr;
}

/**
 * The answers of glXGetProcAddressARB by name. GLX hands out entry points
 * that do not depend on the context (they dispatch to whichever context is
 * current when called), so the answer for a name never changes within the
 * process and one lookup serves every later one. The names live in
 * v_names, which never moves them; the map's keys view them.
 */
class CAddressMemo {
public:
	TGLProc p_Address(const char *p_s_name)
	{
		const auto p_found = t_address.find(std::string_view(p_s_name));
		if(p_found != t_address.end())
			return p_found->second;
		const TGLProc p_address = glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(p_s_name));
		try {
			v_names.emplace_front(p_s_name);
			t_address.emplace(std::string_view(v_names.front()), p_address);
		} catch(const std::bad_alloc &) {
			// out of memory the answer is still right, only not remembered
			// (a name whose copy went in without its entry is merely kept)
		}
		return p_address;
	}

private:
	std::forward_list<std::string> v_names;
	std::unordered_map<std::string_view, TGLProc> t_address;
};

} // namespace

TGLProc p_GLXPlatform_GetProcAddress(const char *p_s_name)
{
	// glXGetProcAddressARB hands out an address for any name, even without a
	// context; without a current context nothing is provided, so say so.
	if(!p_s_name || !b_ContextCurrent())
		return nullptr;
	static CAddressMemo t_memo; // the loaders run on the context's one thread
	return t_memo.p_Address(p_s_name);
}
