// Tests of this binary run again in a child process, for checks that need
// an OpenGL context other than this process's (Mesa reads its overrides from
// the environment when the context is made) or a process of their own.
#ifndef KESTRAVA_TESTS_GL_CHILDRUN_H
#define KESTRAVA_TESTS_GL_CHILDRUN_H

#include <string>

/**
 * Runs this test binary with the environment assignments s_env added ("NAME=value"
 * words for env(1)) and --gtest_filter=s_filter, a test's name or "Suite.*".
 * Adds a test failure unless the child exited with status 0, reported a test
 * of s_filter as passed and skipped none (the child tests skip themselves
 * outside a child, so a skip means the checks did not run). Returns the
 * child's standard output and standard error.
 */
std::string s_ExpectChildTestsPass(const std::string &s_env, const std::string &s_filter);

/** Prints every line of s_output from each place s_marker appears in it (the child's findings). */
void PrintChildLines(const std::string &s_output, const std::string &s_marker);

#endif // KESTRAVA_TESTS_GL_CHILDRUN_H
