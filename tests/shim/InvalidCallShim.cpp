// A fault from outside the library, for the tests of --debug-output: loaded
// with LD_PRELOAD into the program, it takes the place of glTranslatef, which
// only the clock stage calls, passes the call on and then makes invalid
// calls of its own: glEnable of a value that names no capability. The
// driver answers each with GL_INVALID_ENUM. The error is taken back with
// glGetError, so that the run itself goes on as without the shim.
//
// KESTRAVA_SHIM_INVALID_CALLS=N makes N such calls (1 when unset), with the
// values 0x10000 + (i % 200): from 200 calls on, each value repeats.
//
// It also makes a context look older than it is, to reach the paths of a
// context without GL_KHR_debug: KESTRAVA_SHIM_HIDE_EXTENSIONS="NAME ..."
// takes those names out of glGetString(GL_EXTENSIONS), and
// KESTRAVA_SHIM_VERSION=M.N puts that version at the start of
// glGetString(GL_VERSION) in place of the driver's.
#include <GL/gl.h>

#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

template <class TFunction>
TFunction p_Next(const char *p_s_name)
{
	return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, p_s_name));
}

} // namespace

extern "C" void glTranslatef(GLfloat f_x, GLfloat f_y, GLfloat f_z)
{
	static const auto p_translate = p_Next<void (*)(GLfloat, GLfloat, GLfloat)>("glTranslatef");
	static const auto p_enable = p_Next<void (*)(GLenum)>("glEnable");
	static const auto p_get_error = p_Next<GLenum (*)()>("glGetError");
	p_translate(f_x, f_y, f_z);
	const char *p_s_count = std::getenv("KESTRAVA_SHIM_INVALID_CALLS");
	const int n_count = (p_s_count)? std::atoi(p_s_count) : 1;
	for(int i = 0; i < n_count; ++ i) {
		p_enable(GLenum(0x10000 + i % 200));
		p_get_error();
	}
}

extern "C" const GLubyte *glGetString(GLenum n_name)
{
	static const auto p_get_string = p_Next<const GLubyte *(*)(GLenum)>("glGetString");
	static std::string s_extensions, s_version; // the process has one context at a time
	const GLubyte *p_s_string = p_get_string(n_name);
	const char *p_s_hide = std::getenv("KESTRAVA_SHIM_HIDE_EXTENSIONS");
	const char *p_s_version = std::getenv("KESTRAVA_SHIM_VERSION");
	if(!p_s_string)
		return p_s_string;
	if(n_name == GL_EXTENSIONS && p_s_hide) {
		std::istringstream t_names(reinterpret_cast<const char*>(p_s_string));
		const std::string s_hide = std::string(" ") + p_s_hide + " ";
		s_extensions.clear();
		for(std::string s_name; t_names >> s_name; ) {
			if(s_hide.find(" " + s_name + " ") == std::string::npos)
				s_extensions += s_name + " ";
		}
		return reinterpret_cast<const GLubyte*>(s_extensions.c_str());
	}
	if(n_name == GL_VERSION && p_s_version) {
		const std::string s_driver = reinterpret_cast<const char*>(p_s_string);
		s_version = p_s_version + s_driver.substr(s_driver.find_first_of(" ") == std::string::npos? s_driver.size() :
			s_driver.find_first_of(" "));
		return reinterpret_cast<const GLubyte*>(s_version.c_str());
	}
	return p_s_string;
}
