// (stage not built yet)
#include "driver/Stages.h"

bool b_Stage_StateAndTextures(TRun &)
{
	return true;
}
