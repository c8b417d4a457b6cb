// The remembered lookups (see AddressMemo.h).
#include "platform/AddressMemo.h"

#include <GL/gl.h>

#include <new>

bool b_PlatformContextCurrent()
{
	return glGetString(GL_VERSION) != nullptr;
}

TGLProc CAddressMemo::p_Address(const char *p_s_name)
{
	const auto p_found = t_address.find(std::string_view(p_s_name));
	if(p_found != t_address.end())
		return p_found->second;
	const TGLProc p_address = p_lookup(p_s_name);
	try {
		v_names.emplace_front(p_s_name);
		t_address.emplace(std::string_view(v_names.front()), p_address);
	} catch(const std::bad_alloc &) {
		// out of memory the answer is still right, only not remembered
		// (a name whose copy went in without its entry is merely kept)
	}
	return p_address;
}
