// Version and extension queries, and the group loaders.
#include "gl/extensions/ExtensionHandler.h"

#include "platform/Platform.h"

#include <cstdio>
#include <cstring>

namespace {

const char *const p_s_notice_caption = "CGLExtensionHandler";

/** The six ASCII white-space characters that may separate extension names. */
bool b_IsSpace(char n_char)
{
	return n_char == ' ' || n_char == '\t' || n_char == '\n' ||
		n_char == '\v' || n_char == '\f' || n_char == '\r';
}

/** Looks one name up and stores it in its variable; returns 1 when missing. */
template <class TPointer>
int n_Load(TPointer &r_p_variable, const char *p_s_name)
{
	r_p_variable = reinterpret_cast<TPointer>(p_Platform_GetProcAddress(p_s_name));
	return (r_p_variable)? 0 : 1;
}

} // namespace

bool CGLExtensionHandler::b_ReadVersion(int &r_n_major, int &r_n_minor)
{
	const char *p_s_version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	if(!p_s_version) {
		Platform_ShowNotice(p_s_notice_caption, "OpenGL extension string is 0!");
		return false;
	}
	if(std::sscanf(p_s_version, "%d.%d", &r_n_major, &r_n_minor) != 2) {
		Platform_ShowNotice(p_s_notice_caption, "OpenGL version string malformed!");
		return false;
	}
	return true;
}

bool CGLExtensionHandler::b_SupportedVersion(int n_major, int n_minor)
{
	int n_have_major, n_have_minor;
	if(!b_ReadVersion(n_have_major, n_have_minor))
		return false;
	return n_have_major > n_major || (n_have_major == n_major && n_have_minor >= n_minor);
}

int CGLExtensionHandler::n_OpenGL_Version()
{
	int n_major, n_minor;
	if(!b_ReadVersion(n_major, n_minor))
		return -1;
	// the minor is added as it stands: "1.10" reads as 20. Numbers whose sum
	// does not fit an int wrap around (unsigned arithmetic) rather than
	// overflowing, which would be undefined behaviour.
	return int(unsigned(n_major) * 10u + unsigned(n_minor));
}

bool CGLExtensionHandler::b_SupportedExtension(const char *p_s_extension_name)
{
	const char *p_s_list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
	if(!p_s_list || !p_s_extension_name || !*p_s_extension_name)
		return false; // an empty name is never listed
	const size_t n_name_length = std::strlen(p_s_extension_name);
	for(const char *p_s_search = p_s_list; *p_s_search; ) {
		const char *p_s_found = std::strstr(p_s_search, p_s_extension_name);
		if(!p_s_found)
			return false;
		const char n_after = p_s_found[n_name_length];
		if((p_s_found == p_s_list || b_IsSpace(p_s_found[-1])) &&
		   (!n_after || b_IsSpace(n_after)))
			return true;
		// a rejected occurrence may overlap the next one: go on from the
		// character after its start, not after its end
		p_s_search = p_s_found + 1;
	}
	return false;
}

// Each loader expands its group's list from EntryPointLists.h; every name is
// looked up on every run, without an early stop.
#define KGL_LOAD_ONE(type, name) n_missing += n_Load(glep::name, #name);
#define KGL_DEFINE_LOADER(loader, group) \
	int CGLExtensionHandler::loader() \
	{ \
		int n_missing = 0; \
		group(KGL_LOAD_ONE) \
		return n_missing; \
	}
KGL_LOADERS(KGL_DEFINE_LOADER)
#undef KGL_DEFINE_LOADER
#undef KGL_LOAD_ONE

// The same lists, each name looked up and counted, none stored.
#define KGL_COUNT_ONE(type, name) n_missing += (p_Platform_GetProcAddress(#name))? 0 : 1;
#define KGL_COUNT_GROUP(loader, group) \
	if(p_loader == &CGLExtensionHandler::loader) { \
		int n_missing = 0; \
		group(KGL_COUNT_ONE) \
		return n_missing; \
	}
int CGLExtensionHandler::n_MissingFuncPointers(int (*p_loader)())
{
	KGL_LOADERS(KGL_COUNT_GROUP)
	return -1;
}
#undef KGL_COUNT_GROUP
#undef KGL_COUNT_ONE
