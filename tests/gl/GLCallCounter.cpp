// The state-changing calls among those of the call log (GLCallLog.h).
#include "tests/gl/GLCallCounter.h"

#include "tests/gl/GLCallLog.h"

#include <cstring>
#include <memory>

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

std::unique_ptr<CGLCallLog> p_log;
size_t n_cleared_num = 0; ///< calls of the log that Clear forgot
std::vector<std::string> v_calls;

} // namespace

CGLCallCount::CGLCallCount()
{
	p_log = std::make_unique<CGLCallLog>();
	n_cleared_num = 0;
}

CGLCallCount::~CGLCallCount()
{
	p_log.reset();
}

const std::vector<std::string> &CGLCallCount::r_Calls() const
{
	v_calls.clear();
	const std::vector<TGLCall> &r_log = p_log->v_Calls();
	for(size_t i = n_cleared_num; i < r_log.size(); ++ i) {
		if(b_ChangesState(r_log[i].p_s_name))
			v_calls.push_back(r_log[i].p_s_name);
	}
	return v_calls;
}

void CGLCallCount::Clear()
{
	n_cleared_num = p_log->v_Calls().size();
}
