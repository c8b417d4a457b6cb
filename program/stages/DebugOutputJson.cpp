// The debug messages of a run as JSON (see DebugOutputJson.h).
#include "program/stages/DebugOutputJson.h"

#include "program/stages/DebugOutput.h"

namespace {

/** The key's fields, in the record's order, of a kept message or of a key's overflow (their fields agree). */
template <class TMessageKey>
nlohmann::ordered_json t_KeyJson(const TMessageKey &r_key)
{
	// The names come from the functions the printed lines use, so a value they do not list appears
	// as "unknown source", "unknown type" or "unknown", not as a number.
	return {{"stage", r_key.s_stage}, {"round", r_key.n_round}, {"source", p_s_DebugSourceName(r_key.n_source)},
		{"type", p_s_DebugTypeName(r_key.n_type)}, {"severity", p_s_DebugSeverityName(r_key.n_severity)},
		{"id", r_key.n_id}};
}

} // namespace

nlohmann::ordered_json t_DebugOutputJson(const CDebugOutput &r_output)
{
	nlohmann::ordered_json t_json;
	switch(r_output.n_Interface()) {
	case CDebugOutput::interface_KHR: t_json["interface"] = "GL_KHR_debug"; break;
	case CDebugOutput::interface_ARB: t_json["interface"] = "GL_ARB_debug_output"; break;
	default: t_json["interface"] = nullptr; break;
	}
	// ordered_json keeps its members in a vector, so adding a key to t_json may move the others:
	// this reference is used up before "messages" is added, and r_messages before "counted_only".
	nlohmann::ordered_json &r_counts = t_json["counts"];
	// A severity that never came is still written, with 0.
	for(GLenum n_severity : {GLenum(GL_DEBUG_SEVERITY_HIGH), GLenum(GL_DEBUG_SEVERITY_MEDIUM),
	   GLenum(GL_DEBUG_SEVERITY_LOW), GLenum(GL_DEBUG_SEVERITY_NOTIFICATION)})
		r_counts[p_s_DebugSeverityName(n_severity)] = r_output.n_Count(n_severity);

	// Assigning an array first makes an empty collection come out as [] and not as null.
	nlohmann::ordered_json &r_messages = t_json["messages"] = nlohmann::ordered_json::array();
	for(const TDebugMessage &r_message : r_output.r_Messages()) {
		r_messages.push_back(t_KeyJson(r_message));
		r_messages.back()["text"] = r_message.s_text;
		r_messages.back()["count"] = r_message.n_count;
	}
	nlohmann::ordered_json &r_counted = t_json["counted_only"] = nlohmann::ordered_json::array();
	for(const TDebugOverflow &r_overflow : r_output.v_Overflows()) {
		r_counted.push_back(t_KeyJson(r_overflow));
		r_counted.back()["count"] = r_overflow.n_count;
	}
	return t_json;
}
