// The library's comparison of the shared record with OpenGL as a test
// assertion, for the tests on real OpenGL.
#ifndef KESTRAVA_TESTS_GL_RECORDMATCHESOPENGL_H
#define KESTRAVA_TESTS_GL_RECORDMATCHESOPENGL_H

#include "gl/state/StateCompare.h"

#include <gtest/gtest.h>

/**
 * Adds a test failure naming the first value of r_record that differs from
 * OpenGL, or an OpenGL error raised while comparing, and returns whether
 * neither happened.
 */
inline bool b_RecordMatchesOpenGL(const CGLStateShadow &r_record)
{
	const TStateComparison t_result = t_CompareRecordWithOpenGL(r_record);
	EXPECT_FALSE(t_result.b_Differs) << t_result.p_s_Name << " is " << t_result.p_s_Record <<
		" in the record, " << t_result.p_s_OpenGL << " in OpenGL";
	const GLenum n_error = glGetError();
	EXPECT_EQ(GLenum(GL_NO_ERROR), n_error) << "while comparing the record with OpenGL";
	return !t_result.b_Differs && n_error == GL_NO_ERROR;
}

#endif // KESTRAVA_TESTS_GL_RECORDMATCHESOPENGL_H
