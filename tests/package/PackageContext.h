// The outside program's own OpenGL context, made current: a GLUT window's
// (PackageContextGLUT.cpp, with Kestrava::kestrava) or one from EGL with no
// window (PackageContextEGL.cpp, with Kestrava::kestrava_egl).
#ifndef KESTRAVA_TESTS_PACKAGE_PACKAGECONTEXT_H
#define KESTRAVA_TESTS_PACKAGE_PACKAGECONTEXT_H

/** False after a message on standard error when there is no context. */
bool b_MakeContext(int &r_n_arg_num, char **p_arg_list);

#endif // KESTRAVA_TESTS_PACKAGE_PACKAGECONTEXT_H
