// Which lookup gives the program its entry points: on EGL, EGL's
// eglGetProcAddress for every one (GLX's lookup is never asked, as no GLX
// context exists there); on GLX, GLX's, with libEGL never asked. A library
// preloaded into the program notes each lookup's names.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(EntryPointLookup, EachPlatformLooksTheEntryPointsUpThroughItsOwnLookup)
{
	TProgramRun t_run;
	t_run.s_dir = s_NewRunDirectory();
	ASSERT_FALSE(t_run.s_dir.empty());
	const std::string s_log = t_run.s_dir + "/.lookups";
	RunProgram(t_run, {"LD_PRELOAD=" KESTRAVA_LOOKUP_LOG_PATH, "KESTRAVA_LOOKUP_LOG=" + s_log}, t_run.s_dir,
		{"--portable-filter"});
	ASSERT_EQ(0, t_run.n_status) << t_run.s_stderr;
	std::set<std::string> t_asked[2]; // the names each lookup was asked for: EGL's, GLX's
	for(const std::string &s_line : v_Lines(s_ReadFile(s_log))) {
		ASSERT_TRUE(!s_line.compare(0, 4, "egl ") || !s_line.compare(0, 4, "glx ")) << s_line;
		t_asked[s_line[0] == 'g'].insert(s_line.substr(4));
	}
	const int n_own = (b_ProgramOnEGL())? 0 : 1;
	const char *const p_s_lookup[2] = {"eglGetProcAddress", "glXGetProcAddressARB"};
	// one entry point of each loader the stages use
	for(const char *p_s_name : {"glActiveTexture", "glBindFramebufferEXT", "glGenProgramsARB", "glCreateProgram",
	   "glCreateShaderObjectARB"}) {
		EXPECT_EQ(1u, t_asked[n_own].count(p_s_name)) << p_s_name << " not asked of " << p_s_lookup[n_own];
		EXPECT_EQ(0u, t_asked[1 - n_own].count(p_s_name)) << p_s_name << " asked of " << p_s_lookup[1 - n_own];
	}
	if(b_ProgramOnEGL())
		EXPECT_EQ(std::set<std::string>(), t_asked[1]) << "GLX's lookup asked on EGL";
	else
		EXPECT_EQ(std::set<std::string>(), t_asked[0]) << "EGL's lookup asked on GLX";
}

} // namespace
