// (stage not built yet)
#include "driver/Stages.h"

bool b_Stage_Clock(TRun &)
{
	return true;
}

void DrawClock(CGLState *, int, int, int)
{
}
