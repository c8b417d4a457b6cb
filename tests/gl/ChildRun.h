// Tests of this binary run again in a child process, for checks that need
// an OpenGL context other than this process's (Mesa reads its overrides from
// the environment when the context is made) or a process of their own.
#ifndef KESTRAVA_TESTS_GL_CHILDRUN_H
#define KESTRAVA_TESTS_GL_CHILDRUN_H

#include <string>

/**
 * Runs this test binary with the environment assignments s_env added ("NAME=value"
 * words for env(1)) and --gtest_filter=s_filter. Its standard output and
 * standard error are appended to r_s_output. True when it exited with status 0.
 */
bool b_RunChildTests(const std::string &s_env, const std::string &s_filter, std::string &r_s_output);

#endif // KESTRAVA_TESTS_GL_CHILDRUN_H
