// The debug messages of a run as JSON (see DebugOutputJson.h).
#include "program/stages/DebugOutputJson.h"

#include "program/stages/DebugOutput.h"

nlohmann::ordered_json t_DebugOutputJson(const CDebugOutput &r_output)
{
	nlohmann::ordered_json t_json;
	switch(r_output.n_Interface()) {
	case CDebugOutput::interface_KHR: t_json["interface"] = "GL_KHR_debug"; break;
	case CDebugOutput::interface_ARB: t_json["interface"] = "GL_ARB_debug_output"; break;
	default: t_json["interface"] = nullptr; break;
	}
	nlohmann::ordered_json &r_counts = t_json["counts"];
	for(GLenum n_severity : {GLenum(GL_DEBUG_SEVERITY_HIGH), GLenum(GL_DEBUG_SEVERITY_MEDIUM),
	   GLenum(GL_DEBUG_SEVERITY_LOW), GLenum(GL_DEBUG_SEVERITY_NOTIFICATION)})
		r_counts[p_s_DebugSeverityName(n_severity)] = r_output.n_Count(n_severity);

	nlohmann::ordered_json &r_messages = t_json["messages"] = nlohmann::ordered_json::array();
	for(const TDebugMessage &r_message : r_output.r_Messages()) {
		r_messages.push_back({{"stage", r_message.s_stage}, {"round", r_message.n_round},
			{"source", p_s_DebugSourceName(r_message.n_source)}, {"type", p_s_DebugTypeName(r_message.n_type)},
			{"severity", p_s_DebugSeverityName(r_message.n_severity)}, {"id", r_message.n_id},
			{"text", r_message.s_text}, {"count", r_message.n_count}});
	}
	nlohmann::ordered_json &r_counted = t_json["counted_only"] = nlohmann::ordered_json::array();
	for(const TDebugOverflow &r_overflow : r_output.v_Overflows()) {
		r_counted.push_back({{"stage", r_overflow.s_stage}, {"round", r_overflow.n_round},
			{"source", p_s_DebugSourceName(r_overflow.n_source)}, {"type", p_s_DebugTypeName(r_overflow.n_type)},
			{"severity", p_s_DebugSeverityName(r_overflow.n_severity)}, {"id", r_overflow.n_id},
			{"count", r_overflow.n_count}});
	}
	return t_json;
}
