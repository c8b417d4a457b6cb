// The time the clock stage draws (see ClockTime.h).
#include "program/stages/ClockTime.h"

namespace {

std::time_t t_last = 0;
bool b_pinned = false;

} // namespace

std::time_t t_ClockStageTime()
{
	if(!b_pinned)
		t_last = std::time(nullptr);
	return t_last;
}

void PinClockStageTime(bool b_pin)
{
	b_pinned = b_pin;
}
