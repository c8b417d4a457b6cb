// Scripting and inspection of the faked assembly program entry points
// (fake_arbprogram.cpp): glGenProgramsARB, glProgramStringARB,
// glDeleteProgramsARB, glProgramEnvParameter4fvARB,
// glProgramLocalParameter4fvARB, glGetProgramEnvParameterfvARB and
// glGetProgramLocalParameterfvARB. (Binding and glGetProgramivARB belong to
// fake_binding.cpp.)
//
// Names are handed out lowest free first, from 1, so a deleted name comes
// back. glProgramStringARB loads the text into the program bound to its
// target and then reports the scripted result of that target: it writes the
// error position into the core fake's store (glGetIntegerv of
// GL_PROGRAM_ERROR_POSITION_ARB) and the error string into its strings
// (glGetString of GL_PROGRAM_ERROR_STRING_ARB); a position other than -1
// also makes GL_INVALID_OPERATION pending, as OpenGL does for a refused text.
// After Reset both targets accept (-1, "") and the store reads -1 and "".
//
// Errors, as OpenGL raises them: a target other than GL_VERTEX_PROGRAM_ARB
// and GL_FRAGMENT_PROGRAM_ARB, or a format other than
// GL_PROGRAM_FORMAT_ASCII_ARB, GL_INVALID_ENUM; a negative count in
// glGenProgramsARB / glDeleteProgramsARB, GL_INVALID_VALUE.
//
// Log formats: "glGenProgramsARB(1, ptr)", "glDeleteProgramsARB(1, [3])",
// "glProgramStringARB(0x8620, 0x8875, 11, \"!!ARBvp1.0\n...\")",
// "glProgramEnvParameter4fvARB(0x8804, 2, [1, 0.5, 0.25, 0])",
// "glProgramLocalParameter4fvARB(0x8804, 0, [1, 2, 3, 4])",
// "glGetProgramEnvParameterfvARB(0x8804, 2, ptr)".
#ifndef KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_ARBPROGRAM_H
#define KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_ARBPROGRAM_H

#include <GL/gl.h>

#include <array>
#include <map>
#include <string>

namespace fakegl {

/**
 * What every later glProgramStringARB on n_target reports, until changed or
 * Reset: the error position (-1 accepts the text) and the error string
 * (null: glGetString answers null).
 */
void SetProgramResult(GLenum n_target, GLint n_error_position, const char *p_s_error_string);

struct TARBProgram {
	GLenum n_target = 0;        ///< target of the last text loaded, 0 before
	std::string s_source;       ///< the last text loaded
	int n_load_count = 0;       ///< glProgramStringARB calls that reached it
	std::map<GLuint, std::array<GLfloat, 4>> t_local; ///< local parameters set
};
/** Program names generated and not deleted. */
std::map<GLuint, TARBProgram> &ARBPrograms();

/** An env parameter of a target (zeros when never set). */
std::array<GLfloat, 4> t_ProgramEnvParameter(GLenum n_target, GLuint n_index);
/** A local parameter of a program (zeros when never set or no such program). */
std::array<GLfloat, 4> t_ProgramLocalParameter(GLuint n_program, GLuint n_index);

} // namespace fakegl

#endif // KESTRAVA_TESTS_SUPPORT_FAKEGL_FAKE_ARBPROGRAM_H
