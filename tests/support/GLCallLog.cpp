// The interposed OpenGL functions and the counting stand-ins of the
// entry-point variables.
#include "tests/support/GLCallLog.h"

#include "gl/extensions/EntryPoints.h"

#include <GL/glx.h>
#define EGL_NO_X11
#include <EGL/egl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <type_traits>

namespace {

/** The open log; null while none is open. */
std::vector<TGLCall> *p_open_log = nullptr;

template <class TPointer>
TPointer p_System(const char *p_s_name)
{
	// the next definition after this program's own: the system's library
	void *p_function = dlsym(RTLD_NEXT, p_s_name);
	if(!p_function) {
		std::fprintf(stderr, "GLCallLog: the system's OpenGL has no %s\n", p_s_name);
		std::abort();
	}
	return reinterpret_cast<TPointer>(p_function);
}

/** Where replayed queries write; large enough for every query of the capture. */
union {
	GLint p_int[16];
	GLfloat p_float[16];
	GLdouble p_double[16];
	GLboolean p_boolean[16];
} t_scratch;

template <class T>
GLenum n_Enum(T value)
{
	if constexpr(std::is_integral_v<T>)
		return GLenum(value);
	else
		return 0;
}

template <class... TArgs>
void Note(const char *p_s_name, void (*p_replay)(GLenum, GLenum), TArgs... args)
{
	if(!p_open_log)
		return;
	const GLenum p_arg[] = {n_Enum(args)..., 0u, 0u};
	p_open_log->push_back(TGLCall{p_s_name, p_replay, p_arg[0], p_arg[1]});
}

} // namespace

// The system's OpenGL 1.1 functions, looked up before main.
#define KGL_INTERPOSED(X) \
	X(glEnable) X(glDisable) X(glBindTexture) X(glColor3f) X(glLineWidth) X(glClearColor) \
	X(glDepthMask) X(glBlendFunc) X(glGetString) X(glIsEnabled) X(glGetBooleanv) X(glGetIntegerv) \
	X(glGetFloatv) X(glGetDoublev) X(glGetLightfv) X(glGetMaterialfv) X(glGetTexGeniv) X(glGetTexGenfv)

namespace {

struct TSystemGL {
#define KGL_MEMBER(name) decltype(&::name) p_##name = p_System<decltype(&::name)>(#name);
	KGL_INTERPOSED(KGL_MEMBER)
#undef KGL_MEMBER
	decltype(&::glXGetProcAddressARB) p_glXGetProcAddressARB =
		p_System<decltype(&::glXGetProcAddressARB)>("glXGetProcAddressARB");
};
const TSystemGL t_system;

} // namespace

// The interposed functions: note, then forward. Queries note a replay that
// asks the same again into scratch memory.
extern "C" {

void glEnable(GLenum n_cap) { Note("glEnable", nullptr, n_cap); t_system.p_glEnable(n_cap); }
void glDisable(GLenum n_cap) { Note("glDisable", nullptr, n_cap); t_system.p_glDisable(n_cap); }
void glBindTexture(GLenum n_target, GLuint n_texture)
{
	Note("glBindTexture", nullptr, n_target, n_texture);
	t_system.p_glBindTexture(n_target, n_texture);
}
void glColor3f(GLfloat f_r, GLfloat f_g, GLfloat f_b)
{
	Note("glColor3f", nullptr);
	t_system.p_glColor3f(f_r, f_g, f_b);
}
void glLineWidth(GLfloat f_width) { Note("glLineWidth", nullptr); t_system.p_glLineWidth(f_width); }
void glClearColor(GLfloat f_r, GLfloat f_g, GLfloat f_b, GLfloat f_a)
{
	Note("glClearColor", nullptr);
	t_system.p_glClearColor(f_r, f_g, f_b, f_a);
}
void glDepthMask(GLboolean b_flag) { Note("glDepthMask", nullptr); t_system.p_glDepthMask(b_flag); }
void glBlendFunc(GLenum n_src, GLenum n_dst)
{
	Note("glBlendFunc", nullptr, n_src, n_dst);
	t_system.p_glBlendFunc(n_src, n_dst);
}
// the support tests' string reads: not replayed, they are no state query
const GLubyte *glGetString(GLenum n_name)
{
	Note("glGetString", nullptr, n_name);
	return t_system.p_glGetString(n_name);
}

#define KGL_QUERY_1(name, type, scratch) \
	void name(GLenum n_pname, type *p_out) \
	{ \
		Note(#name, [](GLenum a, GLenum) { t_system.p_##name(a, t_scratch.scratch); }, n_pname); \
		t_system.p_##name(n_pname, p_out); \
	}
#define KGL_QUERY_2(name, type, scratch) \
	void name(GLenum n_object, GLenum n_pname, type *p_out) \
	{ \
		Note(#name, [](GLenum a, GLenum b) { t_system.p_##name(a, b, t_scratch.scratch); }, n_object, n_pname); \
		t_system.p_##name(n_object, n_pname, p_out); \
	}
KGL_QUERY_1(glGetBooleanv, GLboolean, p_boolean)
KGL_QUERY_1(glGetIntegerv, GLint, p_int)
KGL_QUERY_1(glGetFloatv, GLfloat, p_float)
KGL_QUERY_1(glGetDoublev, GLdouble, p_double)
KGL_QUERY_2(glGetLightfv, GLfloat, p_float)
KGL_QUERY_2(glGetMaterialfv, GLfloat, p_float)
KGL_QUERY_2(glGetTexGeniv, GLint, p_int)
KGL_QUERY_2(glGetTexGenfv, GLfloat, p_float)
#undef KGL_QUERY_1
#undef KGL_QUERY_2

GLboolean glIsEnabled(GLenum n_cap)
{
	Note("glIsEnabled", [](GLenum a, GLenum) { t_system.p_glIsEnabled(a); }, n_cap);
	return t_system.p_glIsEnabled(n_cap);
}

} // extern "C"

namespace {

typedef void (*TProc)();

/** The counting stand-in of one entry-point variable. */
template <auto *p_variable, class TPointer = std::remove_reference_t<decltype(*p_variable)>>
struct TStandIn;

template <auto *p_variable, class TResult, class... TArgs>
struct TStandIn<p_variable, TResult (*)(TArgs...)> {
	static inline TResult (*p_real)(TArgs...) = nullptr;
	static inline void (*p_replay)(GLenum, GLenum) = nullptr;
	static inline const char *p_s_name = nullptr;

	static TResult Call(TArgs... args)
	{
		Note(p_s_name, p_replay, args...);
		return p_real(args...);
	}

	/** The stand-in for an entry point that the platform looked up. */
	static TProc p_Wrap(TProc p_address)
	{
		if(!p_address)
			return nullptr;
		p_real = reinterpret_cast<TResult (*)(TArgs...)>(p_address);
		return reinterpret_cast<TProc>(&Call);
	}
};

typedef TProc (*TWrap)(TProc);

/** Every entry-point variable's stand-in, by entry-point name. */
const std::map<std::string, TWrap> &r_StandIns()
{
	static const std::map<std::string, TWrap> t_map = []() {
		std::map<std::string, TWrap> t_ops;
#define KGL_STAND_IN(type, name) \
		TStandIn<&glep::name>::p_s_name = #name; \
		t_ops[#name] = &TStandIn<&glep::name>::p_Wrap;
		KGL_ALL_VARIABLES(KGL_STAND_IN)
#undef KGL_STAND_IN
		// the entry points that the capture queries through
		typedef TStandIn<&glep::glActiveTexture> TActive;
		TActive::p_replay = [](GLenum a, GLenum) { TActive::p_real(a); };
		typedef TStandIn<&glep::glGetProgramivARB> TProgramiv;
		TProgramiv::p_replay = [](GLenum a, GLenum b) { TProgramiv::p_real(a, b, t_scratch.p_int); };
		typedef TStandIn<&glep::glGetHandleARB> THandle;
		THandle::p_replay = [](GLenum a, GLenum) { THandle::p_real(a); };
		return t_ops;
	}();
	return t_map;
}

std::vector<TGLCall> v_log;

/** The counting stand-in for the entry point p_address of that name, where it has one. */
__GLXextFuncPtr p_StandIn(const char *p_s_name, __GLXextFuncPtr p_address)
{
	if(!p_s_name)
		return p_address;
	const auto p_wrap = r_StandIns().find(p_s_name);
	return (p_wrap == r_StandIns().end())? p_address : p_wrap->second(p_address);
}

} // namespace

// Every entry point of the library comes through here (the platform
// remembers the answers), so every entry-point variable holds a stand-in.
extern "C" __GLXextFuncPtr glXGetProcAddressARB(const GLubyte *p_s_name)
{
	return p_StandIn(reinterpret_cast<const char*>(p_s_name), t_system.p_glXGetProcAddressARB(p_s_name));
}

// On EGL likewise (the EGL platform takes an eglGetProcAddress linked into
// the program in place of libEGL's; libEGL is not linked, so this one looks
// libEGL's up itself).
extern "C" __eglMustCastToProperFunctionPointerType eglGetProcAddress(const char *p_s_name)
{
	static const auto p_system = reinterpret_cast<PFNEGLGETPROCADDRESSPROC>(
		dlsym(dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL), "eglGetProcAddress"));
	return p_StandIn(p_s_name, (p_system)? p_system(p_s_name) : nullptr);
}

CGLCallLog::CGLCallLog()
{
	v_log.clear();
	p_open_log = &v_log;
}

CGLCallLog::~CGLCallLog()
{
	p_open_log = nullptr;
}

const std::vector<TGLCall> &CGLCallLog::v_Calls() const
{
	return v_log;
}

std::string CGLCallLog::s_Names() const
{
	std::string s_names;
	for(const TGLCall &r_call : v_log)
		s_names += ((s_names.empty())? "" : ", ") + std::string(r_call.p_s_name);
	return (s_names.empty())? "none" : s_names;
}

TRealGL t_RealGL()
{
	return TRealGL{t_system.p_glEnable, t_system.p_glBindTexture, t_system.p_glColor3f,
		TStandIn<&glep::glUseProgram>::p_real};
}
