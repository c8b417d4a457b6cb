// The warning about unknown workaround switches (see WorkaroundSwitches.h).
#include "program/process/WorkaroundSwitches.h"

#include "gl/extensions/DriverWorkarounds.h"

#include <cstdio>
#include <string>

void WarnUnknownWorkaroundSwitches()
{
	for(const std::string &r_s_name : CGLDriverWorkarounds::v_UnknownSwitches())
		std::fprintf(stderr, "warning: unknown driver workaround '%s'\n", r_s_name.c_str());
}
