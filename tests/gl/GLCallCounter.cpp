// The state-changing calls among those of the call log (GLCallLog.h).
#include "tests/gl/GLCallCounter.h"

#include <cstring>

namespace {

/** The calls that change state: those the guard makes or skips. */
const char *const p_state_call_list[] = {"glEnable", "glDisable", "glBindTexture", "glColor3f",
	"glClearColor", "glLineWidth", "glDepthMask", "glBlendFunc",
	"glBindProgramARB", "glUseProgram", "glUseProgramObjectARB"};

bool b_ChangesState(const char *p_s_name)
{
	for(const char *p_s_state_call : p_state_call_list) {
		if(!std::strcmp(p_s_name, p_s_state_call))
			return true;
	}
	return false;
}

} // namespace

std::vector<std::string> CGLCallCount::v_Calls() const
{
	std::vector<std::string> v_calls;
	const std::vector<TGLCall> &r_log = t_log.v_Calls();
	for(size_t i = n_cleared_num; i < r_log.size(); ++ i) {
		if(b_ChangesState(r_log[i].p_s_name))
			v_calls.push_back(r_log[i].p_s_name);
	}
	return v_calls;
}

void CGLCallCount::Clear()
{
	n_cleared_num = t_log.v_Calls().size();
}
