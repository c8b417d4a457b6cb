// The driver's debug messages filed per stage (see DebugOutput.h).
#include "program/stages/DebugOutput.h"

#include "gl/extensions/ExtensionHandler.h"

#include <cstring>
#include <new>

// Collects the OpenGL driver's debug messages for a run. The callback turns each message into a
// string and hands it to Receive, which files it under the innermost open group and the current
// round, and prints a text when it is first kept. b_Start picks the extension, and that choice
// decides whether groups and labels reach OpenGL and which callback the destructor clears.
// CDebugGroup works on the object this pointer names at its construction, so a group opened while
// the pointer is null is not recorded.
CDebugOutput *p_debug_output = nullptr;

namespace {

const char *const p_s_outside = "(outside the stages)";

/** The callback of both extensions (their types agree): files the message with the CDebugOutput given. */
void APIENTRY DebugCallback(GLenum n_source, GLenum n_type, GLuint n_id, GLenum n_severity,
	GLsizei n_length, const GLchar *p_s_message, const void *p_user)
{
	CDebugOutput *p_output = static_cast<CDebugOutput*>(const_cast<void*>(p_user));
	try {
		std::string s_text;
		// A negative length means a null-terminated text; a null pointer leaves the text empty.
		if(p_s_message)
			s_text.assign(p_s_message, (n_length >= 0)? size_t(n_length) : std::strlen(p_s_message));
		// Nulls go along with the line ends: a length that counts the terminator would put one in
		// the string, and the same words could then be filed as two different texts.
		while(!s_text.empty() && (s_text.back() == '\n' || s_text.back() == '\r' || s_text.back() == '\0'))
			s_text.pop_back(); // a compiler log's last line feed is no part of its words
		p_output->Receive(n_source, n_type, n_id, n_severity, s_text);
	} catch(const std::bad_alloc &) {
		// no exception may leave through the driver's frames: without the
		// memory to keep it, the message is lost, and the run goes on
	}
}

} // namespace

const char *p_s_DebugSourceName(GLenum n_source)
{
	switch(n_source) {
	case GL_DEBUG_SOURCE_API: return "API";
	case GL_DEBUG_SOURCE_WINDOW_SYSTEM: return "window system";
	case GL_DEBUG_SOURCE_SHADER_COMPILER: return "shader compiler";
	case GL_DEBUG_SOURCE_THIRD_PARTY: return "third party";
	case GL_DEBUG_SOURCE_APPLICATION: return "application";
	case GL_DEBUG_SOURCE_OTHER: return "other";
	default: return "unknown source";
	}
}

const char *p_s_DebugTypeName(GLenum n_type)
{
	switch(n_type) {
	case GL_DEBUG_TYPE_ERROR: return "error";
	case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR: return "deprecated behaviour";
	case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR: return "undefined behaviour";
	case GL_DEBUG_TYPE_PORTABILITY: return "portability";
	case GL_DEBUG_TYPE_PERFORMANCE: return "performance";
	case GL_DEBUG_TYPE_MARKER: return "marker";
	case GL_DEBUG_TYPE_PUSH_GROUP: return "push group";
	case GL_DEBUG_TYPE_POP_GROUP: return "pop group";
	case GL_DEBUG_TYPE_OTHER: return "other";
	default: return "unknown type";
	}
}

const char *p_s_DebugSeverityName(GLenum n_severity)
{
	switch(n_severity) {
	case GL_DEBUG_SEVERITY_HIGH: return "high";
	case GL_DEBUG_SEVERITY_MEDIUM: return "medium";
	case GL_DEBUG_SEVERITY_LOW: return "low";
	case GL_DEBUG_SEVERITY_NOTIFICATION: return "notification";
	default: return "unknown";
	}
}

CDebugOutput::CDebugOutput(std::FILE *p_output_stream)
	:p_stream(p_output_stream)
{}

CDebugOutput::~CDebugOutput()
{
	// OpenGL must not call into an object that is gone
	if(n_interface == interface_KHR)
		glep::glDebugMessageCallback(nullptr, nullptr);
	else if(n_interface == interface_ARB)
		glep::glDebugMessageCallbackARB(nullptr, nullptr);
}

bool CDebugOutput::b_Start()
{
	// A loader result of 0 counts as success, so a context that names the extension but fails to
	// give its functions falls through to the ARB branch.
	if((CGLExtensionHandler::b_SupportedVersion(4, 3) || CGLExtensionHandler::b_SupportedExtension("GL_KHR_debug")) &&
	   !CGLExtensionHandler::n_GetKHRDebugFuncPointers()) {
		n_interface = interface_KHR;
		// a context made without the debug flag has the output off
		glEnable(GL_DEBUG_OUTPUT);
		// Receive relies on synchronous output: it reads the group stack as it stands at the time
		// of the call and takes no lock.
		glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
		// This has to come before the two exclusions below, since it enables everything and would
		// undo them.
		glep::glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
		// the groups' own notices would only repeat the groups; set before the
		// first group, so that every group inherits it
		glep::glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_PUSH_GROUP, GL_DONT_CARE, 0, nullptr, GL_FALSE);
		glep::glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_POP_GROUP, GL_DONT_CARE, 0, nullptr, GL_FALSE);
		// OpenGL holds this address from here on, so the object has to stay in place until the
		// destructor clears the callback.
		glep::glDebugMessageCallback(&DebugCallback, this);
		return true;
	}
	if(CGLExtensionHandler::b_SupportedExtension("GL_ARB_debug_output") &&
	   !CGLExtensionHandler::n_GetARBDebugOutputFuncPointers()) {
		n_interface = interface_ARB;
		// The ARB extension has no GL_DEBUG_OUTPUT switch and no groups, so only the synchronous
		// mode is enabled here and nothing is excluded.
		glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
		glep::glDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
		glep::glDebugMessageCallbackARB(&DebugCallback, this);
		return true;
	}
	std::fprintf(stderr, "warning: --debug-output: the context offers neither GL_KHR_debug nor "
		"GL_ARB_debug_output; the run goes on without the driver's messages\n");
	return false;
}

void CDebugOutput::BeginGroup(const char *p_s_name)
{
	// The name is stacked whatever the interface, because Receive files by this stack and not by
	// OpenGL's; stacking it before the push puts a message raised by the push under the new group.
	v_group_stack.push_back(p_s_name);
	if(n_interface == interface_KHR)
		glep::glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, p_s_name);
}

void CDebugOutput::EndGroup()
{
	// An unmatched call is ignored: pop_back on an empty vector is undefined, and the OpenGL pop
	// would raise a stack underflow error.
	if(v_group_stack.empty())
		return;
	v_group_stack.pop_back();
	if(n_interface == interface_KHR)
		glep::glPopDebugGroup();
}

void CDebugOutput::Label(GLenum n_identifier, GLuint n_name, const std::string &s_label) const
{
	if(n_interface == interface_KHR && n_name)
		glep::glObjectLabel(n_identifier, n_name, -1, s_label.c_str());
}

// The reference may point into the stack, so it holds only until the next BeginGroup or EndGroup;
// Receive copies the name at once.
const std::string &CDebugOutput::r_Stage() const
{
	static const std::string s_outside = p_s_outside;
	return (v_group_stack.empty())? s_outside : v_group_stack.back();
}

void CDebugOutput::Receive(GLenum n_source, GLenum n_type, GLuint n_id, GLenum n_severity, const std::string &s_text)
{
	// Counted before any return below, so the severity figures cover kept, repeated and
	// overflowing messages alike.
	++ t_severity_count[n_severity];
	const TKey t_key(r_Stage(), n_current_round, n_source, n_type, n_id, n_severity);
	// Looked up before the limit is checked, so a text already kept goes on adding to its own
	// count after its key is full.
	const auto t_kept = t_kept_index.find(std::make_pair(t_key, s_text));
	if(t_kept != t_kept_index.end()) {
		++ v_messages[t_kept->second].n_count;
		return;
	}
	auto t_state = t_keys.find(t_key);
	if(t_state == t_keys.end()) {
		t_state = t_keys.emplace(t_key, TKeyState()).first;
		v_key_order.push_back(t_key);
	}
	// The 101st different text of a key is only counted. Its words are not remembered, so each
	// time it comes again it adds one more to the overflow.
	if(t_state->second.n_kept >= n_max_kept_per_key) {
		++ t_state->second.n_overflow;
		return;
	}
	++ t_state->second.n_kept;
	// The size before push_back is the index the message is about to get; messages are only ever
	// appended, so stored indices stay right.
	t_kept_index.emplace(std::make_pair(t_key, s_text), v_messages.size());
	v_messages.push_back(TDebugMessage{r_Stage(), n_current_round, n_source, n_type, n_severity, n_id, s_text, 1});
	PrintMessage(v_messages.back());
}

void CDebugOutput::PrintMessage(const TDebugMessage &r_message) const
{
	// one line per message: a multi-line text (a compiler log) has its line
	// feeds shown as " | "
	std::string s_line;
	// Carriage returns are dropped, so "a\r\nb" prints as "a | b"; the stored text keeps its line
	// breaks.
	for(char n_char : r_message.s_text) {
		if(n_char == '\n')
			s_line += " | ";
		else if(n_char != '\r')
			s_line += n_char;
	}
	std::string s_round;
	if(r_message.n_round)
		s_round = "round " + std::to_string(r_message.n_round) + ", ";
	std::fprintf(p_stream, "debug: %s%s: %s %s, severity %s, id %u: %s\n", s_round.c_str(),
		r_message.s_stage.c_str(), p_s_DebugSourceName(r_message.n_source), p_s_DebugTypeName(r_message.n_type),
		p_s_DebugSeverityName(r_message.n_severity), unsigned(r_message.n_id), s_line.c_str());
}

std::vector<TDebugOverflow> CDebugOutput::v_Overflows() const
{
	std::vector<TDebugOverflow> v_overflows;
	for(const TKey &r_key : v_key_order) {
		const TKeyState &r_state = t_keys.at(r_key);
		if(r_state.n_overflow) {
			// The key holds the id before the severity and TDebugOverflow the other way round,
			// hence element 5 ahead of element 4.
			v_overflows.push_back(TDebugOverflow{std::get<0>(r_key), std::get<1>(r_key), std::get<2>(r_key),
				std::get<3>(r_key), std::get<5>(r_key), std::get<4>(r_key), r_state.n_overflow});
		}
	}
	return v_overflows;
}

int CDebugOutput::n_Count(GLenum n_severity) const
{
	const auto t_count = t_severity_count.find(n_severity);
	return (t_count == t_severity_count.end())? 0 : t_count->second;
}

void CDebugOutput::PrintAccount(std::FILE *p_output) const
{
	// For example, 100 texts kept under one key, one of them seen 3 times, and 5 messages past the
	// limit give messages 107, kept 100 (102 with their repeats), counted only 5.
	int n_total = 0, n_kept = 0;
	for(const auto &r_count : t_severity_count)
		n_total += r_count.second;
	for(const TDebugMessage &r_message : v_messages)
		n_kept += r_message.n_count;
	std::fprintf(p_output, "debug output: messages %d (high %d, medium %d, low %d, notification %d), "
		"kept %d (%d with their repeats), counted only %d\n", n_total, n_Count(GL_DEBUG_SEVERITY_HIGH),
		n_Count(GL_DEBUG_SEVERITY_MEDIUM), n_Count(GL_DEBUG_SEVERITY_LOW), n_Count(GL_DEBUG_SEVERITY_NOTIFICATION),
		int(v_messages.size()), n_kept, n_total - n_kept);
}

// The pointer is copied so that the destructor closes the group on the object that opened it, even
// if p_debug_output has changed since; that object must outlive the group.
CDebugGroup::CDebugGroup(const char *p_s_name)
	:p_output(p_debug_output)
{
	if(p_output)
		p_output->BeginGroup(p_s_name);
}

CDebugGroup::~CDebugGroup()
{
	if(p_output)
		p_output->EndGroup();
}
