// The program on EGL, as a user on a headless machine runs it: the same run
// as on GLX with no X server, the devices listed, and every way to get no
// context ending in one error line, status 255 and no file.
#include "ProgramRun.h"
#include "tests/support/RendererCheck.h"
#include "tests/support/RunOutput.h"
#include "verify/Verify.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> v_egl = {"--platform", "egl"};

std::vector<std::string> operator +(std::vector<std::string> v_first, const std::vector<std::string> &v_second)
{
	v_first.insert(v_first.end(), v_second.begin(), v_second.end());
	return v_first;
}

TEST(EGL, TheRunOnEGLsDeviceAndSurfacelessPlatformsEqualsTheRunOnGLX)
{
	if(b_ProgramOnEGL())
		GTEST_SKIP() << "the GLX run needs the X server of the GLX suite";
	const std::vector<std::string> v_args = {"--portable-filter", "--check-state"};
	TProgramRun t_glx;
	RunProgram(t_glx, {}, "", v_args);
	ASSERT_EQ(0, t_glx.n_status) << t_glx.s_stderr;
	const struct {
		const char *p_s_case;
		std::vector<std::string> v_env;
	} p_case_list[] = {
		// an X server that is not there: the run must not need one
		{"device platform", {"DISPLAY=:999"}},
		{"surfaceless platform", {"DISPLAY=:999", "KESTRAVA_EGL_SURFACELESS=1"}},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		TProgramRun t_egl;
		RunProgram(t_egl, r_case.v_env, "", v_egl + v_args);
		EXPECT_EQ(t_glx.n_status, t_egl.n_status);
		EXPECT_EQ(t_glx.s_stdout, t_egl.s_stdout);
		EXPECT_EQ(t_glx.s_stderr, t_egl.s_stderr);
		ASSERT_EQ(t_glx.v_Files(), t_egl.v_Files());
		// the clock's files show the time of the run: the verifier judges them
		for(const char *p_s_name : {"0_empty.tga", "1_empty.tga", "2_noise.tga", "4_left.tga", "5_right.tga"})
			EXPECT_TRUE(t_glx.v_File(p_s_name) == t_egl.v_File(p_s_name)) << p_s_name << " differs";
		for(const TFileVerdict &r_verdict : v_VerifyFiles(t_ReadRunFiles(t_egl.s_dir)))
			EXPECT_EQ(verdict_Consistent, r_verdict.n_verdict) << s_FormatVerdict(r_verdict);
	}
}

TEST(EGL, ListDevicesNamesEachDeviceAndTheRendererOfAContextOnIt)
{
	const char *p_s_expected = std::getenv("KESTRAVA_EXPECT_RENDERER");
	const struct {
		const char *p_s_case;
		std::vector<std::string> v_env;
		const char *p_s_first_line; ///< its head, the renderer follows
	} p_case_list[] = {
		{"device platform", {}, "device 0: software (EGL_MESA_device_software), GL_RENDERER: "},
		{"surfaceless platform", {"KESTRAVA_EGL_SURFACELESS=1"},
			"device 0: surfaceless (EGL_MESA_platform_surfaceless), GL_RENDERER: "},
		// only the value 1 asks for the surfaceless platform
		{"switch 0", {"KESTRAVA_EGL_SURFACELESS=0"}, "device 0: software (EGL_MESA_device_software), GL_RENDERER: "},
		{"switch empty", {"KESTRAVA_EGL_SURFACELESS="}, "device 0: software (EGL_MESA_device_software), GL_RENDERER: "},
		{"switch 11", {"KESTRAVA_EGL_SURFACELESS=11"}, "device 0: software (EGL_MESA_device_software), GL_RENDERER: "},
		{"switch yes", {"KESTRAVA_EGL_SURFACELESS=yes"}, "device 0: software (EGL_MESA_device_software), GL_RENDERER: "},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		TProgramRun t_run;
		RunProgram(t_run, r_case.v_env, "", v_egl + std::vector<std::string>{"--list-devices"});
		EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
		EXPECT_EQ("", t_run.s_stderr);
		const std::vector<std::string> v_lines = v_Lines(t_run.s_stdout);
		ASSERT_FALSE(v_lines.empty());
		// Mesa's software device, wherever it stands in the list
		bool b_found = false;
		for(size_t i = 0; i < v_lines.size(); ++ i) {
			const std::string s_head = "device " + std::to_string(i) + ": ";
			EXPECT_EQ(0u, v_lines[i].find(s_head)) << v_lines[i];
			const std::string s_first = r_case.p_s_first_line;
			const std::string s_ours = s_head + s_first.substr(s_first.find(": ") + 2);
			b_found = b_found || (!v_lines[i].find(s_ours) &&
				(!p_s_expected || b_RendererIs(p_s_expected, v_lines[i].c_str() + s_ours.size())));
		}
		EXPECT_TRUE(b_found) << t_run.s_stdout;
		EXPECT_EQ(std::vector<std::string>(), t_run.v_Files());
	}
}

TEST(EGL, EachWayToGetNoContextIsOneErrorLineStatus255AndNoFile)
{
	// an empty file where the loader looks first for libEGL: EGL cannot load
	TProgramRun t_broken_egl;
	t_broken_egl.s_dir = s_NewRunDirectory();
	ASSERT_FALSE(t_broken_egl.s_dir.empty());
	std::ofstream(t_broken_egl.s_dir + "/libEGL.so.1");
	const struct {
		const char *p_s_case;
		std::vector<std::string> v_env, v_args;
		const char *p_s_error;  ///< the head of the one line on standard error
		const char *p_s_listed; ///< the head of --list-devices' line, null when it fails alike
	} p_case_list[] = {
		// the list shows every device, whichever is picked
		{"index out of range", {}, {"--device", "99"}, "error: no EGL device 99 (EGL lists ", "device 0: "},
		{"EGL missing", {"LD_LIBRARY_PATH=" + t_broken_egl.s_dir}, {},
			"error: EGL missing: cannot load libEGL.so.1: ", nullptr},
		// glvnd with no vendor library offers neither platform
		{"no device", {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/kestrava.json"}, {},
			"error: no EGL device: EGL offers neither ", nullptr},
		// Mesa's failed initialisation unloads its driver with blocks it
		// never freed: the sanitizer build cannot tell them from the program's
		{"display refused", {"GALLIUM_DRIVER=kestrava-none", "ASAN_OPTIONS=detect_leaks=0"}, {},
			"error: EGL cannot initialise device 0: EGL_NOT_INITIALIZED", "no context: EGL cannot initialise"},
		{"context refused", {"MESA_GL_VERSION_OVERRIDE=0.5"}, {},
			"error: EGL refused the OpenGL context: EGL_BAD_MATCH", "no context: EGL refused"},
		{"core profile", {"MESA_GL_VERSION_OVERRIDE=3.3FC"}, {},
			"error: the OpenGL context lacks the compatibility profile (GL_VERSION: 3.3 (Core Profile)",
			"no context: the OpenGL context lacks"},
		// the profiles begin at 3.1 (GL_ARB_compatibility tells) and 3.2 (the profile mask tells)
		{"core profile of 3.1", {"MESA_GL_VERSION_OVERRIDE=3.1FC"}, {},
			"error: the OpenGL context lacks the compatibility profile (GL_VERSION: 3.1 (Core Profile)",
			"no context: the OpenGL context lacks"},
		{"core profile of 3.2", {"MESA_GL_VERSION_OVERRIDE=3.2FC"}, {},
			"error: the OpenGL context lacks the compatibility profile (GL_VERSION: 3.2 (Core Profile)",
			"no context: the OpenGL context lacks"},
		// one device only: the index equal to the count is the first one past the end
		{"index equal to the count", {"KESTRAVA_EGL_SURFACELESS=1"}, {"--device", "1"},
			"error: no EGL device 1 (EGL lists 1, device 0)", "device 0: surfaceless"},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		for(const char *p_s_option : {"--portable-filter", "--gl-info", "--list-devices"}) {
			SCOPED_TRACE(p_s_option);
			TProgramRun t_run;
			RunProgram(t_run, r_case.v_env, "", v_egl + r_case.v_args + std::vector<std::string>{p_s_option});
			EXPECT_EQ(std::vector<std::string>(), t_run.v_Files());
			if(r_case.p_s_listed && std::string(p_s_option) == "--list-devices") {
				// a device without a context is listed so
				EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
				EXPECT_NE(std::string::npos, t_run.s_stdout.find(r_case.p_s_listed)) << t_run.s_stdout;
				continue;
			}
			EXPECT_EQ(255, t_run.n_status);
			EXPECT_EQ("", t_run.s_stdout);
			// the program's one line; Mesa's own warnings ("libEGL warning: ...") may come first
			std::vector<std::string> v_lines;
			for(const std::string &s_line : v_Lines(t_run.s_stderr)) {
				if(s_line.find("libEGL ") != 0)
					v_lines.push_back(s_line);
			}
			ASSERT_EQ(1u, v_lines.size()) << t_run.s_stderr;
			EXPECT_EQ(0u, v_lines[0].find(r_case.p_s_error)) << v_lines[0];
		}
	}
}

TEST(EGL, TheDeviceIndexEqualToTheCountIsRefusedAndTheLastOneRuns)
{
	// on whatever devices the machine has: the index one past the last is
	// refused, the last one is not
	TProgramRun t_list;
	RunProgram(t_list, {}, "", v_egl + std::vector<std::string>{"--list-devices"});
	ASSERT_EQ(0, t_list.n_status) << t_list.s_stderr;
	const size_t n_count = v_Lines(t_list.s_stdout).size();
	ASSERT_GT(n_count, 0u);
	const std::string s_last = std::to_string(n_count - 1), s_count = std::to_string(n_count);
	TProgramRun t_past;
	RunProgram(t_past, {}, "", v_egl + std::vector<std::string>{"--device", s_count, "--gl-info"});
	EXPECT_EQ(255, t_past.n_status);
	EXPECT_EQ("", t_past.s_stdout);
	EXPECT_NE(std::string::npos, t_past.s_stderr.find("error: no EGL device " + s_count + " (EGL lists " + s_count +
		", ")) << t_past.s_stderr;
	// the last device listed is one that can be picked (a device may lack a
	// context for reasons of its own, never for its index)
	const std::string s_line = v_Lines(t_list.s_stdout).back();
	EXPECT_EQ(std::string::npos, s_line.find("no EGL device")) << s_line;
	TProgramRun t_last;
	RunProgram(t_last, {}, "", v_egl + std::vector<std::string>{"--device", s_last, "--gl-info"});
	EXPECT_EQ(std::string::npos, t_last.s_stderr.find("error: no EGL device")) << t_last.s_stderr;
	if(s_line.find(", no context: ") != std::string::npos)
		return;
	EXPECT_EQ(0, t_last.n_status) << t_last.s_stderr;
	EXPECT_NE(std::string::npos, t_last.s_stdout.find("\ndevice: " + s_line.substr(7, s_line.find(", GL_RENDERER: ") - 7) +
		"\n")) << t_last.s_stdout;
}

TEST(EGL, TheCompatibilityProfileOf31And32IsTaken)
{
	for(const char *p_s_version : {"3.1", "3.2"}) {
		SCOPED_TRACE(p_s_version);
		TProgramRun t_run;
		RunProgram(t_run, {std::string("MESA_GL_VERSION_OVERRIDE=") + p_s_version}, "",
			v_egl + std::vector<std::string>{"--gl-info"});
		EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
		EXPECT_NE(std::string::npos, t_run.s_stdout.find(std::string("\nGL_VERSION: ") + p_s_version + " ")) <<
			t_run.s_stdout;
	}
}

TEST(EGL, TheProgramOnGLXRunsWhereLibEGLCannotBeLoaded)
{
	if(b_ProgramOnEGL())
		GTEST_SKIP() << "GLX needs the X server of the GLX suite";
	TProgramRun t_broken_egl; // an empty libEGL.so.1 first in the loader's path
	t_broken_egl.s_dir = s_NewRunDirectory();
	ASSERT_FALSE(t_broken_egl.s_dir.empty());
	std::ofstream(t_broken_egl.s_dir + "/libEGL.so.1");
	TProgramRun t_run;
	RunProgram(t_run, {"LD_LIBRARY_PATH=" + t_broken_egl.s_dir}, "", {"--gl-info"});
	EXPECT_EQ(0, t_run.n_status) << t_run.s_stderr;
	EXPECT_NE(std::string::npos, t_run.s_stdout.find("\nplatform: glx\n")) << t_run.s_stdout;
}

TEST(EGL, BadPlatformAndDeviceOptionsAreRefusedWithTheUsageAndStatus2)
{
	TProgramRun t_help;
	RunProgram(t_help, {"DISPLAY="}, "", {"--help"});
	const std::string s_usage = t_help.s_stdout;
	ASSERT_EQ(0u, s_usage.find("usage: kestrava-bench")) << s_usage;
	const struct {
		std::vector<std::string> v_args;
		const char *p_s_error;
	} p_case_list[] = {
		{{"--platform", "wayland"}, "error: unknown platform 'wayland' (glx or egl)"},
		{{"--platform"}, "error: option '--platform' needs a value"},
		{{"--platform", "egl", "--device"}, "error: option '--device' needs a value"},
		{{"--platform", "egl", "--device", "-1"}, "error: bad device number '-1'"},
		{{"--platform", "egl", "--device", "1x"}, "error: bad device number '1x'"},
		{{"--platform", "egl", "--device", "99999999999"}, "error: bad device number '99999999999'"},
		// the last --platform counts; GLX has no devices to pick
		{{"--platform", "egl", "--platform", "glx", "--device", "0"},
			"error: --device and --list-devices need --platform egl"},
		{{"--platform", "glx", "--list-devices"}, "error: --device and --list-devices need --platform egl"},
		// no GLUT on EGL to take its own options
		{{"--platform", "egl", "-display", ":0"}, "error: unknown option '-display'"},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_error);
		TProgramRun t_run;
		RunProgram(t_run, {"DISPLAY="}, "", r_case.v_args);
		EXPECT_EQ(2, t_run.n_status);
		EXPECT_EQ("", t_run.s_stdout);
		EXPECT_EQ(r_case.p_s_error + std::string("\n") + s_usage, t_run.s_stderr);
		EXPECT_EQ(std::vector<std::string>(), t_run.v_Files());
	}
}

} // namespace
