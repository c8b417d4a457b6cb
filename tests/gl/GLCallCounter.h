// Counts the state-changing OpenGL calls that reach the driver, so that tests
// on real OpenGL can tell a call the state guard skipped from one it made.
//
// The OpenGL 1.1 functions the guard calls (glEnable, glDisable,
// glBindTexture, glColor3f, glClearColor, glLineWidth, glDepthMask,
// glBlendFunc) are defined again in this test binary; the definitions
// forward to the driver's and count while a CGLCallCount is alive. The
// program bindings the guard reaches through entry-point variables
// (glBindProgramARB, glUseProgram, glUseProgramObjectARB) are counted by
// pointing those variables at forwarding wrappers for the same time.
#ifndef KESTRAVA_TESTS_GL_GLCALLCOUNTER_H
#define KESTRAVA_TESTS_GL_GLCALLCOUNTER_H

#include <cstddef>
#include <string>
#include <vector>

/**
 * Counting is on from construction to destruction; one at a time. The
 * entry-point variables must be loaded (a guard has captured) before one is
 * constructed, and must not be reloaded while it lives.
 */
class CGLCallCount {
public:
	CGLCallCount();
	~CGLCallCount();
	CGLCallCount(const CGLCallCount &r_other) = delete;
	CGLCallCount &operator =(const CGLCallCount &r_other) = delete;

	/** Names of the counted functions called so far, in order. */
	const std::vector<std::string> &r_Calls() const;
	size_t n_Count() const { return r_Calls().size(); }
	/** Forgets the calls counted so far; counting goes on. */
	void Clear();
};

#endif // KESTRAVA_TESTS_GL_GLCALLCOUNTER_H
