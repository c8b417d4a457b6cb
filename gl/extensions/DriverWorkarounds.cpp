// The table of driver workarounds and their detection.
#include "gl/extensions/DriverWorkarounds.h"

#include "gl/extensions/ExtensionHandler.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// POSIX has the program declare this itself. v_UnknownSwitches() needs the whole list, because
// getenv only finds a name that is already known.
extern char **environ;

namespace {

// Rows are found by index, so their order must follow EDriverWorkaround. A row left out would be
// filled with nulls, and b_Matches would hand its null prefix to strlen.
const TDriverWorkaround p_workaround_table[workaround_Count] = {
	{"GENERATE_MIPMAP_TWICE", "softpipe", nullptr,
		"after smoothed lines were drawn, softpipe's next glGenerateMipmapEXT writes zeros into "
		"every level above 0 and raises no error; a second call builds them right",
		"DriverFaultGLTest.SoftpipeLosesTheFirstMipmapsAfterSmoothedLines"},
	{"ZERO_EMPTY_TEXTURES_ZINK", "zink", nullptr,
		"zink (over lavapipe) gives a texture image created without data memory it never cleared, "
		"and glGetTexImage reads back earlier heap contents of the process; the image is "
		"uploaded from zeros there",
		"DriverFaultGLTest.ATextureWithoutDataHoldsEarlierHeapContents"},
	{"ZERO_EMPTY_TEXTURES_SOFTPIPE", "softpipe", nullptr,
		"softpipe gives a texture image created without data heap memory it never cleared, "
		"and glGetTexImage reads back earlier heap contents of the process; the image is "
		"uploaded from zeros there",
		"DriverFaultGLTest.ATextureWithoutDataHoldsEarlierHeapContents"},
};

/** The prefix of a switch's name in the environment. */
const char p_s_switch_prefix[] = "KESTRAVA_NO_WORKAROUND_";

// Null when OpenGL gives no string, for instance without a current context; the callers test for
// that or pass it on.
const char *p_s_String(GLenum n_name)
{
	return reinterpret_cast<const char*>(glGetString(n_name));
}

// The length is compared first because p_s_name runs on into "=value". For
// "ZERO_EMPTY_TEXTURES_ZINK=1" it is 24; with strncmp alone, a bare "ZERO" would count as known.
bool b_KnownName(const char *p_s_name, size_t n_length)
{
	for(const TDriverWorkaround &r_entry : p_workaround_table) {
		if(std::strlen(r_entry.p_s_name) == n_length && !std::strncmp(r_entry.p_s_name, p_s_name, n_length))
			return true;
	}
	return false;
}

} // namespace

const TDriverWorkaround *CGLDriverWorkarounds::p_Table()
{
	return p_workaround_table;
}

bool CGLDriverWorkarounds::b_Matches(EDriverWorkaround n_workaround, const char *p_s_renderer,
	const char *p_s_version)
{
	if(n_workaround < 0 || n_workaround >= workaround_Count || !p_s_renderer || !p_s_version)
		return false;
	const TDriverWorkaround &r_entry = p_workaround_table[n_workaround];
	if(std::strncmp(p_s_renderer, r_entry.p_s_renderer_prefix, std::strlen(r_entry.p_s_renderer_prefix)))
		return false;
	// A null version part accepts any version once the renderer prefix has matched.
	return !r_entry.p_s_version_part || std::strstr(p_s_version, r_entry.p_s_version_part);
}

bool CGLDriverWorkarounds::b_Applies(EDriverWorkaround n_workaround, const char *p_s_renderer,
	const char *p_s_version)
{
	if(!b_Matches(n_workaround, p_s_renderer, p_s_version))
		return false;
	const TDriverWorkaround &r_entry = p_workaround_table[n_workaround];
	// a fixed buffer: the names are short, and the question allocates nothing
	char p_s_variable[128];
	// The longest name now takes 23 + 28 characters and the final NUL, 52 of the 128 bytes.
	std::snprintf(p_s_variable, sizeof(p_s_variable), "%s%s", p_s_switch_prefix, r_entry.p_s_name);
	const char *p_s_off = std::getenv(p_s_variable);
	// Only the exact value "1" switches the workaround off; unset, empty, "0" or "yes" leave it
	// on.
	return !p_s_off || std::strcmp(p_s_off, "1");
}

bool CGLDriverWorkarounds::b_Active(EDriverWorkaround n_workaround)
{
	return b_Applies(n_workaround, p_s_String(GL_RENDERER), p_s_String(GL_VERSION));
}

std::vector<std::string> CGLDriverWorkarounds::v_UnknownSwitches()
{
	std::vector<std::string> v_unknown;
	const size_t n_prefix_length = sizeof(p_s_switch_prefix) - 1;
	for(char **p_entry = environ; p_entry && *p_entry; ++ p_entry) {
		if(std::strncmp(*p_entry, p_s_switch_prefix, n_prefix_length))
			continue;
		const char *p_s_name = *p_entry + n_prefix_length;
		const char *p_s_equals = std::strchr(p_s_name, '=');
		// An entry without '=' counts as a name up to its end.
		const size_t n_length = (p_s_equals)? size_t(p_s_equals - p_s_name) : std::strlen(p_s_name);
		if(!b_KnownName(p_s_name, n_length))
			v_unknown.emplace_back(p_s_name, n_length);
	}
	return v_unknown;
}

// Needs the context to be current. The workarounds are decided from the full strings, before the
// copies are cut to 255 characters. Without a version string the binding flag becomes false and no
// extension query is made; otherwise the first query that answers yes ends the chain.
void TDriverFacts::Decide()
{
	const char *p_s_renderer = p_s_String(GL_RENDERER);
	const char *p_s_version = p_s_String(GL_VERSION);
	for(int i = 0; i < workaround_Count; ++ i) {
		b_Workaround[i] = CGLDriverWorkarounds::b_Applies(EDriverWorkaround(i), p_s_renderer,
			p_s_version);
	}
	std::snprintf(p_s_Renderer, sizeof(p_s_Renderer), "%s", (p_s_renderer)? p_s_renderer : "");
	std::snprintf(p_s_Version, sizeof(p_s_Version), "%s", (p_s_version)? p_s_version : "");
	// the binding exists only there; elsewhere asking it is an error
	b_UnpackBufferBinding = p_s_version && (CGLExtensionHandler::b_SupportedVersion(2, 1) ||
		CGLExtensionHandler::b_SupportedExtension("GL_ARB_pixel_buffer_object") ||
		CGLExtensionHandler::b_SupportedExtension("GL_EXT_pixel_buffer_object"));
}
