// The test binary run again as a child, see ChildRun.h.
#include "tests/gl/ChildRun.h"

#include <unistd.h>

#include <cstdio>

bool b_RunChildTests(const std::string &s_env, const std::string &s_filter, std::string &r_s_output)
{
	char p_s_exe[4096];
	const ssize_t n_length = readlink("/proc/self/exe", p_s_exe, sizeof(p_s_exe) - 1);
	if(n_length <= 0)
		return false;
	p_s_exe[n_length] = 0;
	const std::string s_command = "env " + s_env + " '" + p_s_exe + "' --gtest_filter=" + s_filter + " 2>&1";
	FILE *p_pipe = popen(s_command.c_str(), "r");
	if(!p_pipe)
		return false;
	char p_buffer[4096];
	for(size_t n_read; (n_read = std::fread(p_buffer, 1, sizeof(p_buffer), p_pipe)) > 0; )
		r_s_output.append(p_buffer, n_read);
	return pclose(p_pipe) == 0;
}
