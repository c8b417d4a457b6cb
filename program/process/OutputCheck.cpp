// The check of the answer's output (see OutputCheck.h).
#include "program/process/OutputCheck.h"

#include "program/stages/RunRecord.h"

#include <cstdio>

namespace {

bool b_closed_at_start = false;

} // namespace

void StandardOutputWasClosed()
{
	b_closed_at_start = true;
}

int n_CheckOutput(int n_status)
{
	// the error flag also remembers lines that failed before: stdout is
	// line-buffered, so most of them went (or failed to go) long ago, and the
	// reason is gone with them
	if(std::fflush(stdout) == 0 && !std::ferror(stdout) && !b_closed_at_start)
		return n_status;
	b_RunError("output", "cannot write to standard output");
	return (n_status)? n_status : n_lost_output_status;
}
