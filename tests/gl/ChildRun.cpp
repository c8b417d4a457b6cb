// The test binary run again as a child, see ChildRun.h.
#include "tests/gl/ChildRun.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace {

/** Appends the child's output to r_s_output; true when it exited with status 0. */
bool b_RunChildTests(const std::string &s_env, const std::string &s_filter, std::string &r_s_output)
{
	char p_s_exe[4096];
	// readlink() adds no terminating zero, so one byte is kept back for the one set below.
	const ssize_t n_length = readlink("/proc/self/exe", p_s_exe, sizeof(p_s_exe) - 1);
	if(n_length <= 0)
		return false;
	p_s_exe[n_length] = 0;
	const std::string s_command = "env " + s_env + " '" + p_s_exe + "' --gtest_filter=" + s_filter + " 2>&1";
	FILE *p_pipe = popen(s_command.c_str(), "r");
	if(!p_pipe)
		return false;
	char p_buffer[4096];
	// Reads to the end before pclose(), which would otherwise close the pipe on a child still
	// writing.
	for(size_t n_read; (n_read = std::fread(p_buffer, 1, sizeof(p_buffer), p_pipe)) > 0; )
		r_s_output.append(p_buffer, n_read);
	return pclose(p_pipe) == 0;
}

} // namespace

std::string s_ExpectChildTestsPass(const std::string &s_env, const std::string &s_filter)
{
	std::string s_output;
	EXPECT_TRUE(b_RunChildTests(s_env, s_filter, s_output)) << s_output;
	// "Suite.*" is cut to "Suite.", which any passed test of the suite matches; a name without a
	// star stays whole.
	const std::string s_passed = "[       OK ] " + s_filter.substr(0, s_filter.find('*'));
	EXPECT_NE(s_output.find(s_passed), std::string::npos) << s_output;
	EXPECT_EQ(s_output.find("SKIPPED"), std::string::npos) << s_output;
	return s_output;
}

void PrintChildLines(const std::string &s_output, const std::string &s_marker)
{
	// On a last line without a line feed, npos + 1 wraps to 0 and the length becomes huge, so
	// substr() takes the rest.
	for(size_t n_line = s_output.find(s_marker); n_line != std::string::npos;
	   n_line = s_output.find(s_marker, n_line + 1))
		std::printf("%s", s_output.substr(n_line, s_output.find('\n', n_line) + 1 - n_line).c_str());
}
