// A scriptable fake OpenGL for the unit tests.
//
// The fake is linked in place of libGL and of the platform layer: it defines
// the OpenGL 1.0/1.1 functions that the library calls, the entry-point lookup
// and the notice of platform/Platform.h. A test scripts what the "context"
// reports (version and extension strings, limits, state, pending errors,
// which entry points resolve), runs library code, and asserts on the log of
// calls that reached the fake.
//
// Log format: one string per call, "name(arg, arg, ...)". Enumerants and
// bitfields are printed as 0x%04X, signed and unsigned integers in decimal,
// floats and doubles with %g, bools (GLboolean) as 0 or 1, pointers as "ptr"
// or "null", strings as "\"text\"". Example: "glEnable(0x0BE2)",
// "glBindTexture(0x0DE1, 3)", "glColor3f(1, 0, 0)".
//
// Entry points beyond OpenGL 1.1 are fakes registered by name
// (FAKEGL_ENTRY_POINT); the lookup hands out a registered fake, or for any
// other name a shared stub that aborts the test when called. Each subsystem's
// fakes live in a file of their own (fake_<area>.cpp) and log the same way.
#ifndef KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKEGL_H
#define KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKEGL_H

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace fakegl {

// ---- the whole fake ---------------------------------------------------------

/**
 * Back to a fresh context: version "2.1 Fake", empty extension string,
 * context current, every name resolves, logging on, empty log and notices,
 * no pending errors, OpenGL's initial state, no objects, and every reset hook
 * run. Tests call it in SetUp.
 */
void Reset();

/** Registers a function that Reset calls (area fakes clear their own state). */
void OnReset(std::function<void()> f_hook);

// ---- strings ----------------------------------------------------------------

void SetVersion(const char *p_s_version);       ///< null: glGetString(GL_VERSION) is null
void SetExtensions(const char *p_s_extensions); ///< null: glGetString(GL_EXTENSIONS) is null
void SetString(GLenum n_name, const char *p_s_value); ///< any other glGetString name; null allowed

/** Without a current context glGetString returns null and every lookup fails. */
void SetContextCurrent(bool b_current);

// ---- entry-point lookup -----------------------------------------------------

void ResolveAll();                       ///< every name resolves (default)
void ResolveNone();                      ///< no name resolves
void SetMissing(const char *p_s_name, bool b_missing = true); ///< this name does not resolve
/** The address that the lookup hands out for a name now (null when it fails). */
TGLProc p_Resolved(const char *p_s_name);
/** Number of lookups made since the last Reset or ClearLog. */
size_t n_LookupCount();

typedef TGLProc TEntryPoint;
/** Registers a fake entry point under its OpenGL name. */
void RegisterEntryPoint(const char *p_s_name, TEntryPoint p_func);

// ---- call log ---------------------------------------------------------------

const std::vector<std::string> &Log();
void ClearLog();
/** Logging off: calls are neither logged nor counted (state still changes). */
void SetLogging(bool b_on);
/** Number of logged calls of the function named (name only, no arguments). */
size_t n_Count(const char *p_s_function);
/** Logged calls whose text begins with the given prefix, in order. */
std::vector<std::string> Calls(const char *p_s_prefix);

/** For area fakes: logs one call (printf-style arguments text). */
void Record(const char *p_s_function, const char *p_s_format, ...)
#ifdef __GNUC__
	__attribute__((format(printf, 2, 3)))
#endif
	;
/** Formats an enumerant as the log does. */
std::string s_Enum(GLenum n_value);

// ---- notices (the message box stand-in) --------------------------------------

/** Each notice shown, as "caption: text". */
const std::vector<std::string> &Notices();

// ---- errors -------------------------------------------------------------------

/** Makes an error pending; glGetError returns pending errors first in, first out. */
void PushError(GLenum n_error);
/**
 * When the function named is called for the n-th time from now on (counting
 * from 1), an error becomes pending right after the call. Several may be set.
 */
void ErrorOnCall(const char *p_s_function, GLenum n_error, int n_nth = 1);
/** For area fakes: to be called at the end of every fake (handles ErrorOnCall). */
void AfterCall(const char *p_s_function);
bool b_ErrorPending();

// ---- state ----------------------------------------------------------------------
//
// glGetIntegerv / glGetFloatv / glGetDoublev / glGetBooleanv all read one
// store of values per pname (converted as OpenGL converts), preloaded with
// OpenGL's initial values and the usual limits (GL_MAX_TEXTURE_UNITS 4,
// GL_MAX_LIGHTS 8, GL_MAX_CLIP_PLANES 6, GL_MAX_DRAW_BUFFERS 8,
// GL_MAX_COLOR_ATTACHMENTS_EXT 8). A pname nobody set reads as zeros.
// State-setting calls of the fake (glColor3f, glClearColor, glLineWidth,
// glDepthMask, glBlendFunc, ...) write the same store.

void SetInteger(GLenum n_pname, std::vector<GLint> v_values);
void SetFloat(GLenum n_pname, std::vector<GLfloat> v_values);
std::vector<GLfloat> GetFloats(GLenum n_pname);
GLint n_Integer(GLenum n_pname);

/** Enable flags. Texture targets and texgen are per active texture unit. */
void SetEnabled(GLenum n_cap, bool b_enabled);
bool b_Enabled(GLenum n_cap);

/** Active texture unit (glActiveTexture is faked here too). */
int n_ActiveUnit();
/** Texture bound to a target on a unit. */
GLuint n_BoundTexture(GLenum n_target, int n_unit);

// ---- textures ------------------------------------------------------------------

struct TTexture {
	int n_width = 0, n_height = 0;
	GLint n_internal_format = 0;
	std::vector<unsigned char> v_bgra;       ///< level 0 as BGRA bytes
	std::map<GLenum, std::vector<GLfloat>> t_params; ///< set parameters
	GLenum n_target = 0;                     ///< target it was first bound to, 0 before
};
/** Existing texture names and their data (created by glGenTextures). */
std::map<GLuint, TTexture> &Textures();
/**
 * What every byte of a level 0 uploaded without data holds (0 by default):
 * another value plays a driver that hands out uninitialised memory.
 */
void SetFreshImageByte(unsigned char n_byte);
unsigned char n_FreshImageByte();

// ---- additions: finer scripting and inspection ----------------------------------

/** The store as the glGet calls see it, before conversion (zeros when unset). */
std::vector<GLdouble> GetDoubles(GLenum n_pname);
void SetDouble(GLenum n_pname, std::vector<GLdouble> v_values);
/** What glGetIntegerv writes: colours and depths scaled to the integer range. */
std::vector<GLint> GetIntegers(GLenum n_pname);
/*
 * Setting GL_ACTIVE_TEXTURE selects the active unit, and setting
 * GL_TEXTURE_BINDING_1D/2D/3D/CUBE_MAP/RECTANGLE binds on the active unit,
 * so that a scripted value and the faked calls never disagree.
 */

/** Selects the active unit without a logged call (0 to 31). */
void SetActiveUnit(int n_unit);
/** Binds a name without a logged call (the name is not created). */
void SetBoundTexture(GLenum n_target, int n_unit, GLuint n_texture);

/** A texture parameter as glGetTexParameterfv reads it: the set value or OpenGL's initial one. */
std::vector<GLfloat> GetTexParameter(GLuint n_texture, GLenum n_pname);

/** Light, material and texgen values read by glGetLightfv, glGetMaterialfv, glGetTexGen*v. */
void SetLight(GLenum n_light, GLenum n_pname, std::vector<GLfloat> v_values);
std::vector<GLfloat> GetLight(GLenum n_light, GLenum n_pname);
void SetMaterial(GLenum n_face, GLenum n_pname, std::vector<GLfloat> v_values); ///< GL_FRONT or GL_BACK
std::vector<GLfloat> GetMaterial(GLenum n_face, GLenum n_pname);
void SetTexGen(int n_unit, GLenum n_coord, GLenum n_pname, std::vector<GLfloat> v_values);
std::vector<GLfloat> GetTexGen(int n_unit, GLenum n_coord, GLenum n_pname);

/**
 * True between glBegin and glEnd. The faked OpenGL 1.1 calls that OpenGL
 * forbids there (all but glVertex*, glColor*, glTexCoord*) make
 * GL_INVALID_OPERATION pending there and change nothing.
 */
bool b_InsideBeginEnd();
void SetInsideBeginEnd(bool b_inside);

// ---- for the fake's own files (FakeGL.cpp, fake_gl11.cpp, fake_platform.cpp) ---

const GLubyte *p_String(GLenum n_name);          ///< what glGetString answers
GLenum n_PopError();                             ///< what glGetError answers
TGLProc p_CountedLookup(const char *p_s_name);   ///< p_Resolved, counted as a lookup
void AddNotice(const char *p_s_caption, const char *p_s_text);
void UnbindEverywhere(GLuint n_texture);         ///< a deleted name reverts to 0 on every unit

// ---- calls in progress -------------------------------------------------------
//
// The allocation-failure tests fail only the library's own allocations, never
// the fake's bookkeeping, so they ask whether a faked call is running. A call
// runs for the whole of a registered entry point (FAKEGL_ENTRY_POINT wraps
// it in a CCallScope), from a faked OpenGL 1.1 function's Record to its
// AfterCall, and during lookups and notices.

/** True while a faked call runs. */
bool b_InsideCall();

/** Marks a faked call as running for its lifetime (scopes nest). */
class CCallScope {
public:
	CCallScope();
	~CCallScope();
	CCallScope(const CCallScope &r_other) = delete;
	CCallScope &operator =(const CCallScope &r_other) = delete;
};

/** The entry point p_func, run inside a CCallScope (its arguments included). */
template <auto p_func>
struct TScopedEntryPoint;

template <class TResult, class... TArgs, TResult (GLAPIENTRY *p_func)(TArgs...)>
struct TScopedEntryPoint<p_func> {
	static TResult GLAPIENTRY Call(TArgs... t_args)
	{
		CCallScope t_scope;
		return p_func(t_args...);
	}
};

} // namespace fakegl

/** Registers fake entry point `func` under the OpenGL name `name` at start-up. */
#define FAKEGL_ENTRY_POINT(name, func) \
	static const bool fakegl_registered_##name = \
		(fakegl::RegisterEntryPoint(#name, reinterpret_cast<fakegl::TEntryPoint>( \
		&fakegl::TScopedEntryPoint<&func>::Call)), true)

#endif // KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKEGL_H
