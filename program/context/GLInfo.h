// --gl-info: which OpenGL the program runs on, for reports of a run.
#ifndef KESTRAVA_PROGRAM_GLINFO_H
#define KESTRAVA_PROGRAM_GLINFO_H

/**
 * Prints "GL_VENDOR: ...", "GL_RENDERER: ..." and "GL_VERSION: ..." of the
 * current context on standard output, then "workaround: NAME" for each
 * driver workaround active on it, in the table's order, and returns 0; where OpenGL gives no
 * string, prints "error: OpenGL gives no NAME" on standard error and returns -1.
 */
int n_PrintGLInfo();

#endif // KESTRAVA_PROGRAM_GLINFO_H
