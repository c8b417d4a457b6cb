// The devices that EGL offers for a context with no window.
#ifndef KESTRAVA_PROGRAM_EGLDEVICES_H
#define KESTRAVA_PROGRAM_EGLDEVICES_H

#include "platform/EGLLibrary.h"

#include <string>
#include <vector>

/**
 * The devices EGL offers: those of eglQueryDevicesEXT on the device platform
 * (EGL_EXT_platform_device), or, where EGL lacks it, the one display of the
 * surfaceless platform (EGL_MESA_platform_surfaceless).
 */
class CEGLDevices {
public:
	/** Asks EGL; on failure b_Ready is false and s_Error says why. */
	CEGLDevices();

	bool b_Ready() const { return s_error.empty(); }
	const std::string &s_Error() const { return s_error; }
	int n_Count() const { return int(v_device.size()); }
	/** The render node ("/dev/dri/renderD128"), "software (EGL_MESA_device_software)" or the like. */
	std::string s_Description(int n_device) const;

	/** Device n_device's display, not yet initialised; EGL_NO_DISPLAY (and r_s_error) on failure. */
	EGLDisplay t_Display(int n_device, std::string &r_s_error) const;

private:
	const TEGLLibrary *p_egl = nullptr;
	bool b_surfaceless = false;            ///< no device platform: the surfaceless display is device 0
	std::vector<EGLDeviceEXT> v_device;
	PFNEGLQUERYDEVICESTRINGEXTPROC p_QueryDeviceString = nullptr;
	std::string s_error;
};

/** The name of an EGL error code ("EGL_BAD_MATCH"), or its number in hexadecimal. */
std::string s_EGLErrorName(EGLint n_error);

/** Whether p_s_name is a whole word of EGL's space-separated list p_s_list (null: none). */
bool b_EGLListed(const char *p_s_list, const char *p_s_name);

#endif // KESTRAVA_PROGRAM_EGLDEVICES_H
