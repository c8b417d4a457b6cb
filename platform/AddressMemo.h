// The answers of a platform's entry-point lookup, remembered by name.
#ifndef KESTRAVA_PLATFORM_ADDRESSMEMO_H
#define KESTRAVA_PLATFORM_ADDRESSMEMO_H

#include "platform/Platform.h"

#include <forward_list>
#include <string>
#include <string_view>
#include <unordered_map>

/**
 * Whether a context is current on this thread. glXGetCurrentContext and
 * eglGetCurrentContext would tell as well, but their dispatch libraries
 * make a system call in every call (to notice a fork), which costs more
 * than a lookup. With no context current, every OpenGL call goes to the
 * dispatcher's no-op, which answers glGetString with null; a current context
 * always has a version string.
 */
bool b_PlatformContextCurrent();

/**
 * The answers of a lookup by name. GLX and EGL hand out entry points that do
 * not depend on the context (they dispatch to whichever context is current
 * when called), so the answer for a name never changes within the process
 * and one lookup serves every later one. The names live in v_names, which
 * never moves them; the map's keys view them.
 */
class CAddressMemo {
public:
	/** p_answer answers names not yet asked for. */
	explicit CAddressMemo(TGLProc (*p_answer)(const char *p_s_name))
		:p_lookup(p_answer)
	{}

	/** The lookup's answer for p_s_name (not null), remembered where memory allows. */
	TGLProc p_Address(const char *p_s_name);

private:
	TGLProc (*p_lookup)(const char *p_s_name);
	std::forward_list<std::string> v_names;
	std::unordered_map<std::string_view, TGLProc> t_address;
};

#endif // KESTRAVA_PLATFORM_ADDRESSMEMO_H
