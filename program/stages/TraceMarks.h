// Marks of the run's stages in the OpenGL command stream, for the call
// accounting of scripts/gl_calls.sh, which finds each stage by them.
#ifndef KESTRAVA_PROGRAM_TRACEMARKS_H
#define KESTRAVA_PROGRAM_TRACEMARKS_H

/** The environment variable that asks for the marks (gl_calls.sh sets it to 1). */
extern const char *const p_s_trace_marks_variable; // "KESTRAVA_TRACE_MARKS"

/**
 * With KESTRAVA_TRACE_MARKS set and not empty: glStringMarkerGREMEDY(0,
 * p_s_stage) where the context offers GL_GREMEDY_string_marker (apitrace
 * does while it traces; a driver alone usually does not, and then nothing
 * is called). Without the variable it looks nothing up and calls nothing, so
 * the run makes exactly the OpenGL calls it makes without marks.
 */
void MarkStage(const char *p_s_stage);

#endif // KESTRAVA_PROGRAM_TRACEMARKS_H
