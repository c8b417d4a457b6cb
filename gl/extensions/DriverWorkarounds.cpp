// The table of driver workarounds and their detection.
#include "gl/extensions/DriverWorkarounds.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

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

const char *p_s_String(GLenum n_name)
{
	return reinterpret_cast<const char*>(glGetString(n_name));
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
	std::snprintf(p_s_variable, sizeof(p_s_variable), "KESTRAVA_NO_WORKAROUND_%s", r_entry.p_s_name);
	const char *p_s_off = std::getenv(p_s_variable);
	return !p_s_off || std::strcmp(p_s_off, "1");
}

bool CGLDriverWorkarounds::b_Active(EDriverWorkaround n_workaround)
{
	return b_Applies(n_workaround, p_s_String(GL_RENDERER), p_s_String(GL_VERSION));
}
