// The stages' marks in the OpenGL command stream (see TraceMarks.h).
#include "program/stages/TraceMarks.h"

#include "platform/Platform.h"

#include <GL/gl.h>

#include <cstdlib>

const char *const p_s_trace_marks_variable = "KESTRAVA_TRACE_MARKS";

void MarkStage(const char *p_s_stage)
{
	static const bool b_wanted = std::getenv(p_s_trace_marks_variable) && *std::getenv(p_s_trace_marks_variable);
	if(!b_wanted)
		return;
	typedef void (*TStringMarker)(GLsizei n_length, const void *p_string);
	// the entry points do not depend on the context: one lookup that found it serves
	// every later mark (the lookup asks OpenGL whether a context is current)
	static TStringMarker p_marker = nullptr;
	if(!p_marker)
		p_marker = reinterpret_cast<TStringMarker>(p_Platform_GetProcAddress("glStringMarkerGREMEDY"));
	if(p_marker)
		p_marker(0, p_s_stage); // length 0: the string ends with its null byte
}
