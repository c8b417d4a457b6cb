// The core of the fake OpenGL: the scripted strings, the entry-point
// registry, the call log, the notices, the pending errors and the state
// store that the faked OpenGL 1.1 calls (fake_gl11.cpp) read and write.
#include "tests/support/fakegl/FakeGL.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <tuple>
#include <utility>

namespace fakegl {

namespace {

// One error scheduled by ErrorOnCall. AfterCall counts it down on calls of the named function and
// drops the entry once it has fired, so each entry yields exactly one error. With n_remaining 3,
// two matching calls pass and the third makes n_error pending.
struct TErrorOnCall {
	std::string p_s_function;
	GLenum n_error;
	int n_remaining; ///< calls still to come before the error, counting this one
};

/** Everything a Reset returns to its initial value. */
struct TContext {
	bool b_current = true;
	// Overrides t_missing without changing it: after ResolveNone, SetMissing(name, false) does not
	// bring a name back; it takes ResolveAll or a Reset.
	bool b_resolve_none = false;
	bool b_logging = true;
	bool b_inside_begin_end = false;
	std::set<std::string> t_missing;
	size_t n_lookups = 0;

	/** nullopt: glGetString answers null for this name. */
	std::map<GLenum, std::optional<std::string>> t_strings;

	std::vector<std::string> v_log;
	std::vector<std::string> v_notices;

	// Oldest first: PushError appends at the back and n_PopError takes from the front. Equal
	// errors are queued separately, not merged.
	std::deque<GLenum> t_errors;
	std::vector<TErrorOnCall> v_error_on_call;

	// Kept as doubles because a double holds every GLint and GLfloat exactly, so one store can
	// serve all the typed getters. The active unit and the texture bindings are not kept here;
	// SetDouble and GetDoubles route those pnames to the fields below.
	std::map<GLenum, std::vector<GLdouble>> t_values;
	std::map<GLenum, bool> t_enabled;
	int n_active_unit = 0;
	// Keyed by unit and capability; an absent key means disabled. SetEnabled and b_Enabled build
	// the key from the unit active at the time of the call.
	std::map<std::pair<int, GLenum>, bool> t_unit_enabled;
	// Keyed by unit and target; an absent key and a stored 0 both mean that nothing is bound.
	std::map<std::pair<int, GLenum>, GLuint> t_bindings;
	std::map<GLuint, TTexture> t_textures;
	unsigned char n_fresh_image_byte = 0;

	// These three maps hold only what was set. The getters fall back to the v_Initial functions
	// for an absent key, so empty maps already stand for the initial state.
	std::map<std::pair<GLenum, GLenum>, std::vector<GLfloat>> t_lights;
	std::map<std::pair<GLenum, GLenum>, std::vector<GLfloat>> t_materials;
	std::map<std::tuple<int, GLenum, GLenum>, std::vector<GLfloat>> t_texgen;
};

const int n_max_units = 32; // GL_TEXTURE0 to GL_TEXTURE31 are all the unit enumerants there are

// Calls in progress: plain values, constant-initialised, so that the
// registrations at start-up may already open scopes.
int n_call_scope_depth = 0;
// A flag of its own rather than a CCallScope, because Record returns long before the faked call
// that it opens has ended. Like the depth above, it lies outside TContext, so a Reset does not
// touch it.
bool b_recorded_call = false; ///< between a Record and its AfterCall

void LoadInitialState(TContext &r_t)
{
	r_t.t_strings[GL_VERSION] = std::string("2.1 Fake");
	r_t.t_strings[GL_EXTENSIONS] = std::string("");
	r_t.t_strings[GL_VENDOR] = std::string("Kestrava");
	r_t.t_strings[GL_RENDERER] = std::string("Fake GL");

	// The mask pnames are not normalized ones, so GetIntegers passes -1 through unscaled and it
	// comes out as the GLint with every bit set.
	const GLdouble f_ones = -1; // all bits set, as GLint
	const std::vector<GLdouble> v_identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	const std::pair<GLenum, std::vector<GLdouble>> p_initial[] = {
		{GL_CURRENT_COLOR, {1, 1, 1, 1}},
		{GL_CURRENT_TEXTURE_COORDS, {0, 0, 0, 1}},
		{GL_COLOR_CLEAR_VALUE, {0, 0, 0, 0}},
		{GL_BLEND_COLOR, {0, 0, 0, 0}},
		{GL_BLEND_SRC, {GL_ONE}},
		{GL_BLEND_DST, {GL_ZERO}},
		{GL_BLEND_SRC_ALPHA, {GL_ONE}},
		{GL_BLEND_DST_ALPHA, {GL_ZERO}},
		{GL_BLEND_EQUATION, {GL_FUNC_ADD}},
		{GL_BLEND_EQUATION_ALPHA, {GL_FUNC_ADD}},
		{GL_FRONT_FACE, {GL_CCW}},
		{GL_CULL_FACE_MODE, {GL_BACK}},
		{GL_DEPTH_WRITEMASK, {1}},
		{GL_COLOR_WRITEMASK, {1, 1, 1, 1}},
		{GL_STENCIL_WRITEMASK, {f_ones}},
		{GL_STENCIL_BACK_WRITEMASK, {f_ones}},
		{GL_DEPTH_CLEAR_VALUE, {1}},
		{GL_DEPTH_RANGE, {0, 1}},
		{GL_ALPHA_TEST_FUNC, {GL_ALWAYS}},
		{GL_DEPTH_FUNC, {GL_LESS}},
		{GL_STENCIL_FUNC, {GL_ALWAYS}},
		{GL_STENCIL_VALUE_MASK, {f_ones}},
		{GL_STENCIL_FAIL, {GL_KEEP}},
		{GL_STENCIL_PASS_DEPTH_FAIL, {GL_KEEP}},
		{GL_STENCIL_PASS_DEPTH_PASS, {GL_KEEP}},
		{GL_STENCIL_BACK_FUNC, {GL_ALWAYS}},
		{GL_STENCIL_BACK_VALUE_MASK, {f_ones}},
		{GL_STENCIL_BACK_FAIL, {GL_KEEP}},
		{GL_STENCIL_BACK_PASS_DEPTH_FAIL, {GL_KEEP}},
		{GL_STENCIL_BACK_PASS_DEPTH_PASS, {GL_KEEP}},
		{GL_LIGHT_MODEL_AMBIENT, {0.2, 0.2, 0.2, 1}},
		{GL_LIGHT_MODEL_COLOR_CONTROL, {GL_SINGLE_COLOR}},
		{GL_FOG_MODE, {GL_EXP}},
		{GL_FOG_COLOR, {0, 0, 0, 0}},
		{GL_FOG_DENSITY, {1}},
		{GL_FOG_END, {1}},
		{GL_SHADE_MODEL, {GL_SMOOTH}},
		{GL_POLYGON_MODE, {GL_FILL, GL_FILL}},
		{GL_LINE_WIDTH, {1}},
		{GL_POINT_SIZE, {1}},
		{GL_DRAW_BUFFER, {GL_BACK}},
		{GL_READ_BUFFER, {GL_BACK}},
		{GL_MATRIX_MODE, {GL_MODELVIEW}},
		{GL_MODELVIEW_MATRIX, v_identity},
		{GL_PROJECTION_MATRIX, v_identity},
		{GL_TEXTURE_MATRIX, v_identity},
		{GL_VIEWPORT, {0, 0, 1, 1}}, // the program's window is 1 by 1
		{GL_UNPACK_ALIGNMENT, {4}},
		{GL_PACK_ALIGNMENT, {4}},
		{GL_MAX_TEXTURE_UNITS, {4}},
		{GL_MAX_LIGHTS, {8}},
		{GL_MAX_CLIP_PLANES, {6}},
		{GL_MAX_DRAW_BUFFERS, {8}},
		{GL_MAX_COLOR_ATTACHMENTS_EXT, {8}},
	};
	// Stored directly rather than through SetDouble, which works on r_Ctx(): this function runs
	// while the static context in r_Ctx is still being constructed, and calling r_Ctx again from
	// here would re-enter that initialisation.
	for(const auto &r_value : p_initial)
		r_t.t_values[r_value.first] = r_value.second;
	r_t.t_enabled[GL_DITHER] = true; // the one capability OpenGL starts with enabled
}

TContext t_FreshContext()
{
	TContext t;
	LoadInitialState(t);
	return t;
}

/** Function-local so that area fakes may touch it during static initialisation. */
TContext &r_Ctx()
{
	// Reset assigns a new value to this object instead of replacing it, so a reference to the
	// context itself stays valid, while references to elements inside its containers may not.
	static TContext t_context = t_FreshContext();
	return t_context;
}

// Kept outside TContext so that the hooks survive the Reset that runs them.
std::vector<std::function<void()>> &r_ResetHooks()
{
	static std::vector<std::function<void()>> v_hooks;
	return v_hooks;
}

// Outside TContext for the same reason: registrations happen once, at start-up, and have to
// outlast every Reset. Being function-local, the map is constructed by the first registration,
// whichever source file that comes from.
std::map<std::string, TEntryPoint> &r_EntryPoints()
{
	static std::map<std::string, TEntryPoint> t_entry_points;
	return t_entry_points;
}

/** The one address handed out for every name nobody faked: calling it is a test bug. */
void UnimplementedEntryPoint()
{
	std::fputs("fake GL: unimplemented entry point called\n", stderr);
	std::abort();
}

// Decides which of the two enable maps SetEnabled and b_Enabled use. Both must ask here, or a flag
// would be written to one map and read from the other.
bool b_PerUnitCap(GLenum n_cap)
{
	switch(n_cap) {
	case GL_TEXTURE_1D: case GL_TEXTURE_2D: case GL_TEXTURE_3D:
	case GL_TEXTURE_CUBE_MAP: case GL_TEXTURE_RECTANGLE_ARB:
	case GL_TEXTURE_GEN_S: case GL_TEXTURE_GEN_T:
	case GL_TEXTURE_GEN_R: case GL_TEXTURE_GEN_Q:
		return true;
	default:
		return false;
	}
}

/** The target whose binding a per-unit pname reports, or 0 for other pnames. */
GLenum n_BindingTarget(GLenum n_pname)
{
	// The 0 in the default case doubles as "not a binding pname": SetDouble and GetDoubles test
	// the result directly in their if conditions.
	switch(n_pname) {
	case GL_TEXTURE_BINDING_1D: return GL_TEXTURE_1D;
	case GL_TEXTURE_BINDING_2D: return GL_TEXTURE_2D;
	case GL_TEXTURE_BINDING_3D: return GL_TEXTURE_3D;
	case GL_TEXTURE_BINDING_CUBE_MAP: return GL_TEXTURE_CUBE_MAP;
	case GL_TEXTURE_BINDING_RECTANGLE_ARB: return GL_TEXTURE_RECTANGLE_ARB;
	default: return 0;
	}
}

/** How many values an unset pname reads as, so a multi-value query is filled completely. */
size_t n_ComponentCount(GLenum n_pname)
{
	switch(n_pname) {
	case GL_MODELVIEW_MATRIX: case GL_PROJECTION_MATRIX: case GL_TEXTURE_MATRIX:
	case GL_COLOR_MATRIX:
		return 16;
	case GL_CURRENT_COLOR: case GL_CURRENT_SECONDARY_COLOR: case GL_CURRENT_TEXTURE_COORDS:
	case GL_CURRENT_RASTER_COLOR: case GL_CURRENT_RASTER_POSITION:
	case GL_CURRENT_RASTER_TEXTURE_COORDS: case GL_COLOR_CLEAR_VALUE:
	case GL_ACCUM_CLEAR_VALUE: case GL_BLEND_COLOR: case GL_FOG_COLOR:
	case GL_LIGHT_MODEL_AMBIENT: case GL_COLOR_WRITEMASK: case GL_VIEWPORT:
	case GL_SCISSOR_BOX:
		return 4;
	case GL_CURRENT_NORMAL:
		return 3;
	case GL_DEPTH_RANGE: case GL_POLYGON_MODE: case GL_MAX_VIEWPORT_DIMS:
	case GL_POINT_SIZE_RANGE: case GL_LINE_WIDTH_RANGE:
	case GL_ALIASED_POINT_SIZE_RANGE: case GL_ALIASED_LINE_WIDTH_RANGE:
		return 2;
	default:
		return 1;
	}
}

/** Colours and depths: OpenGL maps [-1, 1] linearly onto the integer range for glGetIntegerv. */
bool b_NormalizedPname(GLenum n_pname)
{
	switch(n_pname) {
	case GL_CURRENT_COLOR: case GL_CURRENT_SECONDARY_COLOR: case GL_CURRENT_RASTER_COLOR:
	case GL_COLOR_CLEAR_VALUE: case GL_ACCUM_CLEAR_VALUE: case GL_BLEND_COLOR:
	case GL_FOG_COLOR: case GL_LIGHT_MODEL_AMBIENT: case GL_DEPTH_CLEAR_VALUE:
	case GL_DEPTH_RANGE: case GL_ALPHA_TEST_REF:
		return true;
	default:
		return false;
	}
}

// Rounds to the nearest integer, halves away from zero, and saturates at the ends of the GLint
// range. The range tests come before the conversion because a double outside the range has no
// valid GLint value. A normalized 0.5 arrives as 1073741823.5 and gives 1073741824.
GLint n_Clamped(double f_value)
{
	if(std::isnan(f_value))
		return 0;
	if(f_value >= 2147483647.0)
		return 2147483647;
	// Written as a subtraction because the literal 2147483648 does not fit an int, so its negation
	// would not be an int constant.
	if(f_value <= -2147483648.0)
		return -2147483647 - 1;
	return GLint(std::llround(f_value));
}

// Read by GetTexParameter when a texture has no value of its own. The length of the result matters
// as much as the values, as it is what the caller gets: four for the border colour, one for the
// others.
std::vector<GLfloat> v_InitialTexParameter(GLenum n_pname)
{
	switch(n_pname) {
	case GL_TEXTURE_WRAP_S: case GL_TEXTURE_WRAP_T: case GL_TEXTURE_WRAP_R:
		return {GLfloat(GL_REPEAT)};
	case GL_TEXTURE_MIN_FILTER: return {GLfloat(GL_NEAREST_MIPMAP_LINEAR)};
	case GL_TEXTURE_MAG_FILTER: return {GLfloat(GL_LINEAR)};
	case GL_TEXTURE_BORDER_COLOR: return {0, 0, 0, 0};
	case GL_TEXTURE_PRIORITY: return {1};
	case GL_TEXTURE_MIN_LOD: return {-1000};
	case GL_TEXTURE_MAX_LOD: return {1000};
	case GL_TEXTURE_BASE_LEVEL: return {0};
	case GL_TEXTURE_MAX_LEVEL: return {1000};
	case GL_TEXTURE_LOD_BIAS: return {0};
	case GL_DEPTH_TEXTURE_MODE: return {GLfloat(GL_LUMINANCE)};
	case GL_TEXTURE_COMPARE_MODE: return {GLfloat(GL_NONE)};
	case GL_TEXTURE_COMPARE_FUNC: return {GLfloat(GL_LEQUAL)};
	case GL_GENERATE_MIPMAP: return {0};
	case GL_TEXTURE_MAX_ANISOTROPY_EXT: return {1};
	case GL_TEXTURE_RESIDENT: return {1};
	default: return {0};
	}
}

std::vector<GLfloat> v_InitialLight(GLenum n_light, GLenum n_pname)
{
	// Light 0 is the one light that starts white.
	const GLfloat f_on = (n_light == GL_LIGHT0)? 1.0f : 0.0f;
	switch(n_pname) {
	case GL_AMBIENT: return {0, 0, 0, 1};
	case GL_DIFFUSE: case GL_SPECULAR: return {f_on, f_on, f_on, 1};
	case GL_POSITION: return {0, 0, 1, 0};
	case GL_SPOT_DIRECTION: return {0, 0, -1};
	case GL_SPOT_EXPONENT: return {0};
	case GL_SPOT_CUTOFF: return {180};
	case GL_CONSTANT_ATTENUATION: return {1};
	case GL_LINEAR_ATTENUATION: case GL_QUADRATIC_ATTENUATION: return {0};
	default: return {0};
	}
}

std::vector<GLfloat> v_InitialMaterial(GLenum n_pname)
{
	switch(n_pname) {
	case GL_AMBIENT: return {0.2f, 0.2f, 0.2f, 1};
	case GL_DIFFUSE: return {0.8f, 0.8f, 0.8f, 1};
	case GL_SPECULAR: case GL_EMISSION: return {0, 0, 0, 1};
	case GL_SHININESS: return {0};
	case GL_COLOR_INDEXES: return {0, 1, 1};
	default: return {0};
	}
}

// The S planes start as (1, 0, 0, 0), the T planes as (0, 1, 0, 0), and the R and Q planes as all
// zeros. The initial values do not depend on the unit, so none is passed.
std::vector<GLfloat> v_InitialTexGen(GLenum n_coord, GLenum n_pname)
{
	if(n_pname == GL_TEXTURE_GEN_MODE)
		return {GLfloat(GL_EYE_LINEAR)};
	if(n_pname == GL_OBJECT_PLANE || n_pname == GL_EYE_PLANE) {
		std::vector<GLfloat> v_plane(4, 0.0f);
		if(n_coord == GL_S)
			v_plane[0] = 1;
		else if(n_coord == GL_T)
			v_plane[1] = 1;
		return v_plane;
	}
	return {0};
}

} // namespace

// ---- the whole fake ---------------------------------------------------------

void Reset()
{
	// The context is replaced before the hooks run, so state that a hook sets through this
	// interface is still there when Reset returns. Hooks run in the order of their registration.
	r_Ctx() = t_FreshContext();
	for(const std::function<void()> &r_hook : r_ResetHooks())
		r_hook();
}

void OnReset(std::function<void()> f_hook)
{
	r_ResetHooks().push_back(std::move(f_hook));
}

// ---- strings ----------------------------------------------------------------

void SetString(GLenum n_name, const char *p_s_value)
{
	// A null is stored as nullopt rather than ignored, so that it also takes away a string which
	// LoadInitialState put there.
	if(p_s_value)
		r_Ctx().t_strings[n_name] = std::string(p_s_value);
	else
		r_Ctx().t_strings[n_name] = std::nullopt;
}

void SetVersion(const char *p_s_version)
{
	SetString(GL_VERSION, p_s_version);
}

void SetExtensions(const char *p_s_extensions)
{
	SetString(GL_EXTENSIONS, p_s_extensions);
}

void SetContextCurrent(bool b_current)
{
	r_Ctx().b_current = b_current;
}

/** For glGetString: null without a context or for a name nobody set. */
const GLubyte *p_String(GLenum n_name)
{
	TContext &r_t = r_Ctx();
	if(!r_t.b_current)
		return nullptr;
	auto p_it = r_t.t_strings.find(n_name);
	if(p_it == r_t.t_strings.end() || !p_it->second)
		return nullptr;
	// The pointer leads into the stored string, so it holds only until that name is set again or
	// the fake is reset.
	return reinterpret_cast<const GLubyte*>(p_it->second->c_str());
}

// ---- entry-point lookup -----------------------------------------------------

void ResolveAll()
{
	r_Ctx().b_resolve_none = false;
	r_Ctx().t_missing.clear();
}

void ResolveNone()
{
	r_Ctx().b_resolve_none = true;
}

void SetMissing(const char *p_s_name, bool b_missing)
{
	if(b_missing)
		r_Ctx().t_missing.insert(p_s_name);
	else
		r_Ctx().t_missing.erase(p_s_name);
}

TGLProc p_Resolved(const char *p_s_name)
{
	const TContext &r_t = r_Ctx();
	// The null test has to come first: the t_missing lookup builds a std::string from the name,
	// which must not be done from a null pointer.
	if(!p_s_name || !r_t.b_current || r_t.b_resolve_none || r_t.t_missing.count(p_s_name))
		return nullptr;
	auto p_it = r_EntryPoints().find(p_s_name);
	// An unknown name still resolves, to the aborting stub. A test that needs the lookup itself to
	// fail has to say so with SetMissing or ResolveNone.
	if(p_it == r_EntryPoints().end())
		return &UnimplementedEntryPoint;
	return p_it->second;
}

size_t n_LookupCount()
{
	return r_Ctx().n_lookups;
}

/** For the platform fake: a counted lookup. */
TGLProc p_CountedLookup(const char *p_s_name)
{
	const CCallScope t_scope; // the name lookups build strings of the fake's own
	// Counted before the name is resolved, so failed lookups count too.
	++r_Ctx().n_lookups;
	return p_Resolved(p_s_name);
}

void RegisterEntryPoint(const char *p_s_name, TEntryPoint p_func)
{
	// Registering a name again replaces the earlier fake.
	r_EntryPoints()[p_s_name] = p_func;
}

// ---- call log ---------------------------------------------------------------

const std::vector<std::string> &Log()
{
	// This is the live log, not a copy: later calls appear in it and ClearLog or Reset empties it.
	// Calls returns copies, which stay as they were.
	return r_Ctx().v_log;
}

void ClearLog()
{
	r_Ctx().v_log.clear();
	r_Ctx().n_lookups = 0;
}

void SetLogging(bool b_on)
{
	r_Ctx().b_logging = b_on;
}

size_t n_Count(const char *p_s_function)
{
	// the bracket keeps out functions whose names merely begin with this one
	return Calls((std::string(p_s_function) + "(").c_str()).size();
}

std::vector<std::string> Calls(const char *p_s_prefix)
{
	const std::string s_prefix = p_s_prefix;
	std::vector<std::string> v_calls;
	for(const std::string &r_s_call : r_Ctx().v_log) {
		// A call shorter than the prefix compares unequal, so no length check is needed. An empty
		// prefix matches every call.
		if(r_s_call.compare(0, s_prefix.size(), s_prefix) == 0)
			v_calls.push_back(r_s_call);
	}
	return v_calls;
}

void Record(const char *p_s_function, const char *p_s_format, ...)
{
	// Set before the logging test, so b_InsideCall answers correctly with logging off as well.
	b_recorded_call = true; // every faked call begins here and ends in AfterCall
	if(!r_Ctx().b_logging)
		return;
	va_list t_args, t_args_copy;
	va_start(t_args, p_s_format);
	// Formatting takes two passes, one to measure and one to write, and the first pass uses up
	// t_args; the second needs its own copy.
	va_copy(t_args_copy, t_args);
	const int n_length = std::vsnprintf(nullptr, 0, p_s_format, t_args);
	va_end(t_args);
	std::string s_args;
	// An empty argument text, or a formatting failure (negative length), leaves s_args empty and
	// the call is logged as "name()".
	if(n_length > 0) {
		// One character more than the text, for the terminator that vsnprintf writes; it is cut
		// off again afterwards. For "%d, %d" with 3 and 12 the length is 5, so the string grows to
		// 6 and ends at 5.
		s_args.resize(size_t(n_length) + 1);
		std::vsnprintf(&s_args[0], s_args.size(), p_s_format, t_args_copy);
		s_args.resize(size_t(n_length));
	}
	va_end(t_args_copy);
	r_Ctx().v_log.push_back(std::string(p_s_function) + "(" + s_args + ")");
}

std::string s_Enum(GLenum n_value)
{
	// Four digits are a minimum, not a limit: a full 32-bit value prints as "0x" and eight digits,
	// which with the terminator takes 11 of the 16 bytes.
	char p_s_buffer[16];
	std::snprintf(p_s_buffer, sizeof(p_s_buffer), "0x%04X", n_value);
	return p_s_buffer;
}

// ---- notices ------------------------------------------------------------------

const std::vector<std::string> &Notices()
{
	return r_Ctx().v_notices;
}

/** For the platform fake. */
void AddNotice(const char *p_s_caption, const char *p_s_text)
{
	const CCallScope t_scope;
	// A null caption or text becomes an empty string, so the ": " separator is present in every
	// notice.
	r_Ctx().v_notices.push_back(std::string(p_s_caption? p_s_caption : "") + ": " +
		(p_s_text? p_s_text : ""));
}

// ---- errors -------------------------------------------------------------------

void PushError(GLenum n_error)
{
	r_Ctx().t_errors.push_back(n_error);
}

/** For glGetError: the oldest pending error, or GL_NO_ERROR. */
GLenum n_PopError()
{
	TContext &r_t = r_Ctx();
	if(r_t.t_errors.empty())
		return GL_NO_ERROR;
	const GLenum n_error = r_t.t_errors.front();
	r_t.t_errors.pop_front();
	return n_error;
}

void ErrorOnCall(const char *p_s_function, GLenum n_error, int n_nth)
{
	// Entries for the same function count independently, each from the moment it was added.
	r_Ctx().v_error_on_call.push_back(TErrorOnCall{p_s_function, n_error, n_nth});
}

void AfterCall(const char *p_s_function)
{
	const CCallScope t_scope; // the call ends when this bookkeeping is done
	// Cleared only after t_scope has been opened, so b_InsideCall stays true without a gap until
	// the bookkeeping below is done.
	b_recorded_call = false;
	// Counted whether or not logging is on: the error belongs to the call, not to the log.
	std::vector<TErrorOnCall> &r_v_pending = r_Ctx().v_error_on_call;
	// The index advances only when nothing was erased, since erasing moves the next entry into the
	// same place. With entries for n = 1 and n = 2 on one function, the first call fires and
	// erases the first entry, then lowers the other to 1 at the same index; the second call fires
	// that one.
	for(size_t i = 0; i < r_v_pending.size();) {
		TErrorOnCall &r_entry = r_v_pending[i];
		// The name is compared first, so calls of other functions do not use up the count. An
		// entry made with a count of 0 or less fires on the first matching call.
		if(r_entry.p_s_function == p_s_function && --r_entry.n_remaining <= 0) {
			PushError(r_entry.n_error);
			r_v_pending.erase(r_v_pending.begin() + std::ptrdiff_t(i));
		} else
			++i;
	}
}

bool b_ErrorPending()
{
	return !r_Ctx().t_errors.empty();
}

// ---- calls in progress -------------------------------------------------------

bool b_InsideCall()
{
	// Two sources, as a call is marked either by a CCallScope or by its Record; either one is
	// enough.
	return n_call_scope_depth > 0 || b_recorded_call;
}

CCallScope::CCallScope()
{
	// A count rather than a flag, because scopes nest: AfterCall opens one inside the scope of a
	// registered entry point, and its end must not mark the outer call as finished.
	++n_call_scope_depth;
}

CCallScope::~CCallScope()
{
	--n_call_scope_depth;
}

// ---- state ----------------------------------------------------------------------

void SetDouble(GLenum n_pname, std::vector<GLdouble> v_values)
{
	if(n_pname == GL_ACTIVE_TEXTURE && !v_values.empty()) {
		// The value is an enumerant, the unit a zero-based index: GL_TEXTURE2 selects unit 2.
		// SetActiveUnit ignores a result out of range.
		SetActiveUnit(int(v_values[0]) - int(GL_TEXTURE0));
		return;
	}
	if(GLenum n_target = n_BindingTarget(n_pname)) {
		if(!v_values.empty())
			SetBoundTexture(n_target, n_ActiveUnit(), GLuint(v_values[0]));
		return;
	}
	// The whole list is replaced and its length is not checked against the pname. The getters
	// return as many values as were stored here, none included.
	r_Ctx().t_values[n_pname] = std::move(v_values);
}

std::vector<GLdouble> GetDoubles(GLenum n_pname)
{
	if(n_pname == GL_ACTIVE_TEXTURE)
		return {GLdouble(GL_TEXTURE0 + n_ActiveUnit())};
	if(GLenum n_target = n_BindingTarget(n_pname))
		return {GLdouble(n_BoundTexture(n_target, n_ActiveUnit()))};
	const TContext &r_t = r_Ctx();
	auto p_it = r_t.t_values.find(n_pname);
	// Unset pnames get zeros in the usual number, so GL_POINT_SIZE_RANGE gives two. The read does
	// not insert them, so the pname stays unset.
	if(p_it == r_t.t_values.end())
		return std::vector<GLdouble>(n_ComponentCount(n_pname), 0.0);
	return p_it->second;
}

void SetInteger(GLenum n_pname, std::vector<GLint> v_values)
{
	SetDouble(n_pname, std::vector<GLdouble>(v_values.begin(), v_values.end()));
}

void SetFloat(GLenum n_pname, std::vector<GLfloat> v_values)
{
	SetDouble(n_pname, std::vector<GLdouble>(v_values.begin(), v_values.end()));
}

std::vector<GLfloat> GetFloats(GLenum n_pname)
{
	const std::vector<GLdouble> v_values = GetDoubles(n_pname);
	return std::vector<GLfloat>(v_values.begin(), v_values.end());
}

std::vector<GLint> GetIntegers(GLenum n_pname)
{
	const bool b_normalized = b_NormalizedPname(n_pname);
	std::vector<GLint> v_result;
	// A clear colour component of 1 becomes 2147483647, while a viewport width of 1 stays 1.
	for(GLdouble f_value : GetDoubles(n_pname))
		v_result.push_back(n_Clamped(b_normalized? f_value * 2147483647.0 : f_value));
	return v_result;
}

GLint n_Integer(GLenum n_pname)
{
	const std::vector<GLint> v_values = GetIntegers(n_pname);
	// A pname scripted with an empty list has no first value to return.
	return v_values.empty()? 0 : v_values[0];
}

void SetEnabled(GLenum n_cap, bool b_enabled)
{
	TContext &r_t = r_Ctx();
	if(b_PerUnitCap(n_cap))
		r_t.t_unit_enabled[{r_t.n_active_unit, n_cap}] = b_enabled;
	else
		r_t.t_enabled[n_cap] = b_enabled;
}

bool b_Enabled(GLenum n_cap)
{
	const TContext &r_t = r_Ctx();
	if(b_PerUnitCap(n_cap)) {
		// Looked up with find, so asking about a capability never adds an entry.
		auto p_it = r_t.t_unit_enabled.find({r_t.n_active_unit, n_cap});
		return p_it != r_t.t_unit_enabled.end() && p_it->second;
	}
	auto p_it = r_t.t_enabled.find(n_cap);
	return p_it != r_t.t_enabled.end() && p_it->second;
}

int n_ActiveUnit()
{
	return r_Ctx().n_active_unit;
}

void SetActiveUnit(int n_unit)
{
	// Any other unit is ignored and the current one stays selected.
	if(n_unit >= 0 && n_unit < n_max_units)
		r_Ctx().n_active_unit = n_unit;
}

GLuint n_BoundTexture(GLenum n_target, int n_unit)
{
	const TContext &r_t = r_Ctx();
	auto p_it = r_t.t_bindings.find({n_unit, n_target});
	return (p_it == r_t.t_bindings.end())? 0 : p_it->second;
}

void SetBoundTexture(GLenum n_target, int n_unit, GLuint n_texture)
{
	r_Ctx().t_bindings[{n_unit, n_target}] = n_texture;
}

/** For glDeleteTextures: OpenGL unbinds a deleted name from every unit and target. */
void UnbindEverywhere(GLuint n_texture)
{
	// Entries are set to 0 rather than erased, which reads the same through n_BoundTexture and
	// leaves the map unchanged in shape while it is walked.
	for(auto &r_binding : r_Ctx().t_bindings) {
		if(r_binding.second == n_texture)
			r_binding.second = 0;
	}
}

bool b_InsideBeginEnd()
{
	return r_Ctx().b_inside_begin_end;
}

void SetInsideBeginEnd(bool b_inside)
{
	r_Ctx().b_inside_begin_end = b_inside;
}

// ---- textures, lights, materials, texgen ---------------------------------------------

std::map<GLuint, TTexture> &Textures()
{
	// The map itself is handed out for changing, so what a caller adds or erases is at once what
	// GetTexParameter sees. Reset empties it.
	return r_Ctx().t_textures;
}

void SetFreshImageByte(unsigned char n_byte)
{
	r_Ctx().n_fresh_image_byte = n_byte;
}

unsigned char n_FreshImageByte()
{
	return r_Ctx().n_fresh_image_byte;
}

std::vector<GLfloat> GetTexParameter(GLuint n_texture, GLenum n_pname)
{
	// Taken as const and searched with find, since operator[] would create a texture just by
	// asking for its parameter. An unknown name and a known texture without this parameter both
	// fall through to the initial value.
	const std::map<GLuint, TTexture> &r_textures = Textures();
	auto p_tex = r_textures.find(n_texture);
	if(p_tex != r_textures.end()) {
		auto p_param = p_tex->second.t_params.find(n_pname);
		if(p_param != p_tex->second.t_params.end())
			return p_param->second;
	}
	return v_InitialTexParameter(n_pname);
}

void SetLight(GLenum n_light, GLenum n_pname, std::vector<GLfloat> v_values)
{
	// Replaces the whole list for this light and pname; the light's other values keep their stored
	// or initial state.
	r_Ctx().t_lights[{n_light, n_pname}] = std::move(v_values);
}

std::vector<GLfloat> GetLight(GLenum n_light, GLenum n_pname)
{
	const TContext &r_t = r_Ctx();
	auto p_it = r_t.t_lights.find({n_light, n_pname});
	return (p_it == r_t.t_lights.end())? v_InitialLight(n_light, n_pname) : p_it->second;
}

void SetMaterial(GLenum n_face, GLenum n_pname, std::vector<GLfloat> v_values)
{
	r_Ctx().t_materials[{n_face, n_pname}] = std::move(v_values);
}

std::vector<GLfloat> GetMaterial(GLenum n_face, GLenum n_pname)
{
	const TContext &r_t = r_Ctx();
	auto p_it = r_t.t_materials.find({n_face, n_pname});
	// The initial values are the same for both faces, so the face only takes part in the key.
	return (p_it == r_t.t_materials.end())? v_InitialMaterial(n_pname) : p_it->second;
}

void SetTexGen(int n_unit, GLenum n_coord, GLenum n_pname, std::vector<GLfloat> v_values)
{
	// The unit is given by the caller, not taken from the active one, unlike the texgen enable
	// flags in SetEnabled.
	r_Ctx().t_texgen[{n_unit, n_coord, n_pname}] = std::move(v_values);
}

std::vector<GLfloat> GetTexGen(int n_unit, GLenum n_coord, GLenum n_pname)
{
	const TContext &r_t = r_Ctx();
	auto p_it = r_t.t_texgen.find({n_unit, n_coord, n_pname});
	return (p_it == r_t.t_texgen.end())? v_InitialTexGen(n_coord, n_pname) : p_it->second;
}

} // namespace fakegl
