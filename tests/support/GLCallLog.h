// The OpenGL calls that the library makes, counted and recorded, for the
// tests on real OpenGL (GLCallCounter.h) and the benchmarks: a redundant
// state change through the guard must make no call at all, and the capture's
// own queries are replayed as the baseline of the capture.
//
// Two ways in, both only in the programs that link this file:
// - the OpenGL 1.1 functions that the guard operations and the capture call
//   are defined again here and forward to the system's OpenGL library; the
//   library, linked statically, calls these;
// - every entry point that the platform looks up is handed out as a counting
//   stand-in that calls the real one (glXGetProcAddressARB is defined again
//   for that), so every entry-point variable holds a stand-in.
// Outside a log the forwarding costs a flag test and a call, alike for the
// shader object and the hand-written uniform calls; the baselines that make
// the OpenGL call itself call the system's functions (t_RealGL).
#ifndef KESTRAVA_TESTS_SUPPORT_GLCALLLOG_H
#define KESTRAVA_TESTS_SUPPORT_GLCALLLOG_H

#include <GL/gl.h>
#include <GL/glext.h>

#include <string>
#include <vector>

/** One OpenGL call made while a log was open. */
struct TGLCall {
	const char *p_s_name;
	/** Makes the same call again with the same leading enumerants; null when it cannot. */
	void (*p_replay)(GLenum n_arg0, GLenum n_arg1);
	GLenum n_arg0, n_arg1;
};

/** Records every call of the library while it exists; one log at a time. */
class CGLCallLog {
public:
	CGLCallLog();
	~CGLCallLog();
	CGLCallLog(const CGLCallLog &r_other) = delete;
	CGLCallLog &operator =(const CGLCallLog &r_other) = delete;

	const std::vector<TGLCall> &v_Calls() const;
	/** "glEnable, glBindTexture" for messages; "none" when empty. */
	std::string s_Names() const;
};

/** The system's own entry points behind the interposed ones, for the baselines. */
struct TRealGL {
	void (*p_glEnable)(GLenum);
	void (*p_glBindTexture)(GLenum, GLuint);
	void (*p_glColor3f)(GLfloat, GLfloat, GLfloat);
	PFNGLUSEPROGRAMPROC p_glUseProgram; ///< null until the OpenGL 2.0 group was loaded
};
TRealGL t_RealGL();

#endif // KESTRAVA_TESTS_SUPPORT_GLCALLLOG_H
