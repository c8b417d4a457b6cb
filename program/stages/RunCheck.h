// The run's self-checks of --check-state: the state record against OpenGL
// after each stage, and after the cleanup every OpenGL object that the run
// made asked for again.
#ifndef KESTRAVA_PROGRAM_RUNCHECK_H
#define KESTRAVA_PROGRAM_RUNCHECK_H

#include <GL/gl.h>

class CGLFrameBuffer;
class CGLShader;
struct TRun;

/**
 * The names the run made, collected from the objects themselves while they
 * exist: the kept objects of every stage just before the cleanup, each box
 * filter pass's program just before its shader object is deleted. The list
 * is fixed in size (the run makes a dozen names), so collecting allocates
 * nothing; a name given twice is kept once.
 */
class CRunCheck {
public:
	enum EKind {
		kind_Texture,
		kind_FrameBuffer,
		kind_RenderBuffer,
		kind_Program,         ///< a GLSL program, asked with glIsProgram
		kind_AssemblyProgram  ///< an assembly program, asked with glIsProgramARB
	};

protected:
	struct TObject {
		EKind n_kind;
		GLuint n_name;
	};
	static const int n_max_object_num = 64;
	TObject p_object[n_max_object_num];
	int n_object_num = 0;
	bool b_overflow = false; ///< a name did not fit: the released check cannot vouch for all

public:
	/**
	 * False: the object only collects names (the ledger of --rounds without
	 * --check-state); b_StateConsistent and b_AllReleased then pass at once,
	 * printing nothing and asking OpenGL nothing.
	 */
	bool b_Checks = true;

	/**
	 * Compares the guard's record with OpenGL: prints "\tstate record
	 * consistent with OpenGL (N values)" on standard output and returns
	 * true, or prints the first difference on standard error and returns
	 * false (also without a record to compare).
	 */
	bool b_StateConsistent() const;

	/** Name 0 (none) is not added. */
	void Add(EKind n_kind, GLuint n_name);
	/** The frame buffer object and its renderbuffers. */
	void AddFrameBuffer(const CGLFrameBuffer &r_frame_buffer);
	/** The programs of one of the three low-level shaders (null adds nothing). */
	void AddShader(const CGLShader *p_shader);
	/** Every object that the run keeps to the cleanup. */
	void AddKeptObjects(const TRun &r_run);

	/**
	 * After the cleanup: asks OpenGL for every collected name. Prints "\tall
	 * N OpenGL objects released" on standard output and returns true, or
	 * prints "error: OpenGL object left after the cleanup: KIND NAME" for the
	 * first name still in use on standard error and returns false.
	 */
	bool b_AllReleased() const;
	/** b_AllReleased's question and its error message, without the line after success; also without b_Checks. */
	bool b_NoneLeft() const;

	/** Forgets the collected names (the next round collects its own). */
	void Clear();
	/** How many names of the kind were collected. */
	int n_Count(EKind n_kind) const;
	/** The name a kind has in the messages: "texture", "frame buffer", "render buffer", "program". */
	static const char *p_s_KindName(EKind n_kind);
};

#endif // KESTRAVA_PROGRAM_RUNCHECK_H
