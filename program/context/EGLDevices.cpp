// EGL's devices (see EGLDevices.h).
#include "program/context/EGLDevices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

/**
 * Whether EGL's device platform may be used: the tests set
 * KESTRAVA_EGL_SURFACELESS=1 to run where EGL lacks it (Mesa always has it).
 */
bool b_DevicePlatformWanted()
{
	// Only the exact value "1" turns the device platform off; unset, empty or any other text
	// leaves it on.
	const char *p_s_off = std::getenv("KESTRAVA_EGL_SURFACELESS");
	return !p_s_off || std::strcmp(p_s_off, "1");
}

} // namespace

bool b_EGLListed(const char *p_s_list, const char *p_s_name)
{
	// A hit inside a longer word is passed over and the search resumes one character further on.
	// For "EGL_EXT_device_drm" in "EGL_EXT_device_drm_render_node EGL_EXT_device_drm", the first
	// hit is followed by '_' and rejected; the second stands between a space and the end, and
	// counts.
	const size_t n_length = std::strlen(p_s_name);
	for(const char *p_s_at = p_s_list; p_s_at && (p_s_at = std::strstr(p_s_at, p_s_name)); ++ p_s_at) {
		const bool b_starts = p_s_at == p_s_list || p_s_at[-1] == ' ';
		if(b_starts && (p_s_at[n_length] == ' ' || !p_s_at[n_length]))
			return true;
	}
	return false;
}

std::string s_EGLErrorName(EGLint n_error)
{
	const struct {
		EGLint n_code;
		const char *p_s_name;
	} p_name_list[] = {
		{EGL_SUCCESS, "EGL_SUCCESS"}, {EGL_NOT_INITIALIZED, "EGL_NOT_INITIALIZED"},
		{EGL_BAD_ACCESS, "EGL_BAD_ACCESS"}, {EGL_BAD_ALLOC, "EGL_BAD_ALLOC"},
		{EGL_BAD_ATTRIBUTE, "EGL_BAD_ATTRIBUTE"}, {EGL_BAD_CONFIG, "EGL_BAD_CONFIG"},
		{EGL_BAD_CONTEXT, "EGL_BAD_CONTEXT"}, {EGL_BAD_CURRENT_SURFACE, "EGL_BAD_CURRENT_SURFACE"},
		{EGL_BAD_DISPLAY, "EGL_BAD_DISPLAY"}, {EGL_BAD_MATCH, "EGL_BAD_MATCH"},
		{EGL_BAD_NATIVE_PIXMAP, "EGL_BAD_NATIVE_PIXMAP"}, {EGL_BAD_NATIVE_WINDOW, "EGL_BAD_NATIVE_WINDOW"},
		{EGL_BAD_PARAMETER, "EGL_BAD_PARAMETER"}, {EGL_BAD_SURFACE, "EGL_BAD_SURFACE"},
		{EGL_CONTEXT_LOST, "EGL_CONTEXT_LOST"}
	};
	for(const auto &r_name : p_name_list) {
		if(r_name.n_code == n_error)
			return r_name.p_s_name;
	}
	// A code outside the table, say 0x1234, becomes "EGL error 0x1234". The longest text is 12
	// characters, eight digits and the terminator, 21 bytes of the 32.
	char p_s_number[32];
	std::snprintf(p_s_number, sizeof(p_s_number), "EGL error 0x%04x", unsigned(n_error));
	return p_s_number;
}

CEGLDevices::CEGLDevices()
	:p_egl(p_EGLLibrary())
{
	if(!p_egl) {
		s_error = std::string("EGL missing: ") + p_s_EGLLibraryError();
		return;
	}
	// With EGL_NO_DISPLAY this asks for the client extensions, which exist before any display
	// does. An EGL without them returns null, which b_EGLListed reads as an empty list, so the
	// constructor ends in its last branch.
	const char *p_s_client = p_egl->p_QueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
	const auto p_QueryDevices = reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(
		p_egl->p_GetProcAddress("eglQueryDevicesEXT"));
	p_QueryDeviceString = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(
		p_egl->p_GetProcAddress("eglQueryDeviceStringEXT"));
	// The extension names are tested as well as the pointers, because eglGetProcAddress may return
	// a non-null pointer for a function that is not supported.
	if(b_DevicePlatformWanted() && b_EGLListed(p_s_client, "EGL_EXT_platform_device") &&
	   b_EGLListed(p_s_client, "EGL_EXT_device_enumeration") && p_QueryDevices && p_QueryDeviceString) {
		EGLint n_count = 0;
		// The null array asks for the number only; the second call below fills the vector sized
		// from it.
		if(!p_QueryDevices(0, nullptr, &n_count) || n_count < 0) {
			s_error = "EGL cannot list its devices: " + s_EGLErrorName(p_egl->p_GetError());
			return;
		}
		v_device.resize(size_t(n_count));
		if(n_count && !p_QueryDevices(n_count, v_device.data(), &n_count)) {
			// v_device already has its n_count entries here, so n_Count() alone does not tell
			// success; callers go by b_Ready.
			s_error = "EGL cannot list its devices: " + s_EGLErrorName(p_egl->p_GetError());
			return;
		}
		v_device.resize(size_t(n_count)); // fewer, should one have gone meanwhile
		if(v_device.empty())
			s_error = "no EGL device: EGL lists none";
	} else if(b_EGLListed(p_s_client, "EGL_MESA_platform_surfaceless")) {
		b_surfaceless = true;
		// The null entry is a placeholder that makes n_Count() 1, so that device 0 passes the
		// range check in t_Display. It is not handed to EGL: both methods below test b_surfaceless
		// first.
		v_device.push_back(nullptr);
	} else
		s_error = "no EGL device: EGL offers neither EGL_EXT_platform_device nor EGL_MESA_platform_surfaceless";
}

std::string CEGLDevices::s_Description(int n_device) const
{
	// n_device is not checked here: it must be from 0 to n_Count() - 1.
	if(b_surfaceless)
		return "surfaceless (EGL_MESA_platform_surfaceless)";
	const EGLDeviceEXT p_device = v_device[size_t(n_device)];
	const char *p_s_extensions = p_QueryDeviceString(p_device, EGL_EXTENSIONS);
	// Each string is asked for only when the device lists its extension, and a null answer falls
	// through to the next kind of name.
	if(b_EGLListed(p_s_extensions, "EGL_EXT_device_drm_render_node")) {
		if(const char *p_s_node = p_QueryDeviceString(p_device, EGL_DRM_RENDER_NODE_FILE_EXT))
			return p_s_node;
	}
	if(b_EGLListed(p_s_extensions, "EGL_MESA_device_software"))
		return "software (EGL_MESA_device_software)";
	if(b_EGLListed(p_s_extensions, "EGL_EXT_device_drm")) {
		if(const char *p_s_file = p_QueryDeviceString(p_device, EGL_DRM_DEVICE_FILE_EXT))
			return p_s_file;
	}
	p_egl->p_GetError(); // a string EGL did not have is no error of the run's
	return "unnamed device";
}

EGLDisplay CEGLDevices::t_Display(int n_device, std::string &r_s_error) const
{
	if(!b_Ready()) {
		r_s_error = s_error;
		return EGL_NO_DISPLAY;
	}
	// b_Ready has ruled out an empty list, so n_Count() - 1 is at least 0. With two devices,
	// asking for 2 gives "no EGL device 2 (EGL lists 2, devices 0 to 1)".
	if(n_device < 0 || n_device >= n_Count()) {
		r_s_error = "no EGL device " + std::to_string(n_device) + " (EGL lists " + std::to_string(n_Count()) +
			((n_Count() == 1)? ", device 0)" : ", devices 0 to " + std::to_string(n_Count() - 1) + ")");
		return EGL_NO_DISPLAY;
	}
	const EGLDisplay t_display = (b_surfaceless)?
		p_egl->p_GetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) :
		p_egl->p_GetPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, v_device[size_t(n_device)], nullptr);
	if(t_display == EGL_NO_DISPLAY)
		r_s_error = "EGL gives no display for device " + std::to_string(n_device) + ": " +
			s_EGLErrorName(p_egl->p_GetError());
	return t_display;
}
