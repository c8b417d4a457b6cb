// The info logs of the shader builds on standard error.
#include "program/stages/ShaderLog.h"

#include <cstdio>

const char *p_s_LogText(const char *p_s_log)
{
	return (p_s_log)? p_s_log : "(null)";
}

void WarnAndFreeLog(const char *p_s_step, char *&r_p_s_log)
{
	if(!r_p_s_log)
		return;
	std::fprintf(stderr, "warning: while %s shader:\n%s\n", p_s_step, r_p_s_log);
	delete[] r_p_s_log;
	r_p_s_log = nullptr;
}
