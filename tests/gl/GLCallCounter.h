// Counts the state-changing OpenGL calls that reach the driver, so that tests
// on real OpenGL can tell a call the state guard skipped from one it made:
// glEnable, glDisable, glBindTexture, glColor3f, glClearColor, glLineWidth,
// glDepthMask, glBlendFunc and the program bindings glBindProgramARB,
// glUseProgram and glUseProgramObjectARB, as the call log (GLCallLog.h)
// records them.
#ifndef KESTRAVA_TESTS_GL_GLCALLCOUNTER_H
#define KESTRAVA_TESTS_GL_GLCALLCOUNTER_H

#include "tests/support/GLCallLog.h"

#include <cstddef>
#include <string>
#include <vector>

/** Counting is on from construction to destruction; one at a time. */
class CGLCallCount {
public:
	/** Names of the counted functions called so far, in order. */
	std::vector<std::string> v_Calls() const;
	size_t n_Count() const { return v_Calls().size(); }
	/** Forgets the calls counted so far; counting goes on. */
	void Clear();

private:
	CGLCallLog t_log; ///< one at a time, as the log is
	size_t n_cleared_num = 0; ///< calls of the log that Clear forgot
};

#endif // KESTRAVA_TESTS_GL_GLCALLCOUNTER_H
