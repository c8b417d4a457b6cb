// The search of EGL's extension strings: a name counts only as a whole word
// of the blank-separated list, wherever it stands and whatever longer names
// around it begin or end with it.
#include "program/context/EGLDevices.h"

#include <gtest/gtest.h>

namespace {

TEST(EGLListed, ANameIsFoundOnlyAsAWholeWordOfTheList)
{
	const struct {
		const char *p_s_list;
		const char *p_s_name;
		bool b_listed;
	} p_case_list[] = {
		{"EGL_A", "EGL_A", true},
		{"EGL_A EGL_B EGL_C", "EGL_A", true},
		{"EGL_A EGL_B EGL_C", "EGL_B", true},
		{"EGL_A EGL_B EGL_C", "EGL_C", true},
		{"EGL_A EGL_B ", "EGL_B", true}, // a blank after the last name, as some drivers give
		// the device's strings: the shorter name is not the longer one
		{"EGL_EXT_device_drm_render_node", "EGL_EXT_device_drm", false},
		{"EGL_EXT_device_drm_render_node EGL_EXT_device_drm", "EGL_EXT_device_drm", true},
		{"EGL_EXT_device_drm", "EGL_EXT_device_drm_render_node", false},
		{"XEGL_A", "EGL_A", false},
		{"EGL_AB EGL_A_B", "EGL_A", false},
		// a whole occurrence that starts inside a rejected one
		{"EGL_AEGL_A EGL_A", "EGL_A", true},
		{"EGL_A_EGL_A", "EGL_A", false},
		{"", "EGL_A", false},
		{nullptr, "EGL_A", false}, // the string EGL did not give
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(std::string("\"") + ((r_case.p_s_list)? r_case.p_s_list : "(null)") + "\", " + r_case.p_s_name);
		EXPECT_EQ(r_case.b_listed, b_EGLListed(r_case.p_s_list, r_case.p_s_name));
	}
}

} // namespace
