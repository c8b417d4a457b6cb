// The fake scripted as a context on which the whole benchmark run succeeds:
// OpenGL 2.1 with frame buffer objects, assembly programs and both GLSL
// interfaces, and the box filter's two uniforms. Every compile and link
// succeeds with a warning, so that the info logs and the driver's warning
// paths allocate too. Logging is off: the sweeps need no call log.
#ifndef KESTRAVA_TESTS_ALLOC_COMPLETECONTEXT_H
#define KESTRAVA_TESTS_ALLOC_COMPLETECONTEXT_H

namespace alloc {

/** The messages that the scripted compiles and links report. */
extern const char *const p_s_vertex_warning;
extern const char *const p_s_geometry_warning;
extern const char *const p_s_fragment_warning;
extern const char *const p_s_link_warning;
extern const char *const p_s_vertex_program_warning;
extern const char *const p_s_fragment_program_warning;

/** fakegl::Reset, then the complete context described above. */
void ScriptCompleteContext();

} // namespace alloc

#endif // KESTRAVA_TESTS_ALLOC_COMPLETECONTEXT_H
