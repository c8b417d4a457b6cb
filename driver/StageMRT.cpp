// (stage not built yet)
#include "driver/Stages.h"

bool b_Stage_MultipleRenderTargets(TRun &)
{
	return true;
}
