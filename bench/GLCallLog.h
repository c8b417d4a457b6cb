// The OpenGL calls that the library makes, counted and recorded for the
// benchmarks' requirements: a redundant state change through the guard must
// make no call at all, and the capture's own queries are replayed as the
// baseline of the capture.
//
// Two ways in, both only in the benchmark program:
// - the OpenGL 1.1 functions that the guard operations and the capture call
//   are defined again in this program (GLCallLog.cpp) and forward to the
//   system's OpenGL library; the library, linked statically, calls these;
// - while a log is open, every non-null entry-point variable calls through a
//   counting stand-in, and entry points that the platform looks up meanwhile
//   get one as well (glXGetProcAddressARB is defined again for that).
// Outside a log the forwarding costs one flag test; the baselines that make
// OpenGL calls call the system's functions (t_Real) and pay nothing.
#ifndef KESTRAVA_BENCH_GLCALLLOG_H
#define KESTRAVA_BENCH_GLCALLLOG_H

#include <GL/gl.h>

#include <string>
#include <vector>

/** One OpenGL call made while a log was open. */
struct TGLCall {
	const char *p_s_name;
	/** Makes the same call again with the same leading enumerants; null when it cannot. */
	void (*p_replay)(GLenum n_arg0, GLenum n_arg1);
	GLenum n_arg0, n_arg1;
};

/**
 * Records every call of the library while it exists. One log at a time; the
 * entry-point variables are restored to the real entry points when it ends.
 */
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

/** The system's own entry points of the interposed OpenGL 1.1 functions, for the baselines. */
struct TRealGL {
	void (*p_glEnable)(GLenum);
	void (*p_glBindTexture)(GLenum, GLuint);
	void (*p_glColor3f)(GLfloat, GLfloat, GLfloat);
};
extern const TRealGL &t_Real;

#endif // KESTRAVA_BENCH_GLCALLLOG_H
