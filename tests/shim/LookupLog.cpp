// A library preloaded into the benchmark (LD_PRELOAD) that notes which
// lookup answered for each entry point: EGL's eglGetProcAddress or GLX's
// glXGetProcAddress(ARB). Each call appends "egl NAME" or "glx NAME" to the
// file named by KESTRAVA_LOOKUP_LOG and is passed on to the real lookup.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

typedef void (*TProc)();
typedef TProc (*TLookup)(const char*);

void Note(const char *p_s_lookup, const char *p_s_name)
{
	const char *p_s_log = std::getenv("KESTRAVA_LOOKUP_LOG");
	if(!p_s_log || !p_s_name)
		return;
	char p_s_line[256];
	const size_t n_lookup = std::strlen(p_s_lookup), n_name = strnlen(p_s_name, sizeof(p_s_line) - n_lookup - 2);
	std::memcpy(p_s_line, p_s_lookup, n_lookup);
	p_s_line[n_lookup] = ' ';
	std::memcpy(p_s_line + n_lookup + 1, p_s_name, n_name);
	p_s_line[n_lookup + 1 + n_name] = '\n';
	const int n_fd = open(p_s_log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
	if(n_fd < 0)
		return;
	if(write(n_fd, p_s_line, n_lookup + n_name + 2) < 0) {
		// the test finds the line missing
	}
	close(n_fd);
}

/** The next definition of p_s_function after this library's, in a library loaded already or in p_s_library. */
TLookup p_Next(const char *p_s_function, const char *p_s_library)
{
	if(void *p_next = dlsym(RTLD_NEXT, p_s_function))
		return reinterpret_cast<TLookup>(p_next);
	void *p_handle = dlopen(p_s_library, RTLD_NOW | RTLD_LOCAL);
	return (p_handle)? reinterpret_cast<TLookup>(dlsym(p_handle, p_s_function)) : nullptr;
}

} // namespace

extern "C" TProc eglGetProcAddress(const char *p_s_name)
{
	Note("egl", p_s_name);
	static const TLookup p_real = p_Next("eglGetProcAddress", "libEGL.so.1");
	return (p_real)? p_real(p_s_name) : nullptr;
}

extern "C" TProc glXGetProcAddressARB(const unsigned char *p_s_name)
{
	Note("glx", reinterpret_cast<const char*>(p_s_name));
	static const TLookup p_real = p_Next("glXGetProcAddressARB", "libGLX.so.0");
	return (p_real)? p_real(reinterpret_cast<const char*>(p_s_name)) : nullptr;
}

extern "C" TProc glXGetProcAddress(const unsigned char *p_s_name)
{
	Note("glx", reinterpret_cast<const char*>(p_s_name));
	static const TLookup p_real = p_Next("glXGetProcAddress", "libGLX.so.0");
	return (p_real)? p_real(reinterpret_cast<const char*>(p_s_name)) : nullptr;
}
