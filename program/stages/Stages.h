// The full run, declared in this one header: the stages in the order the
// run makes them (callable one by one: the program runs them in order, the
// tests run them in-process), the whole run (n_Run and its overloads, the
// rounds' n_RunRounds) and the cleanup.
#ifndef KESTRAVA_PROGRAM_STAGES_H
#define KESTRAVA_PROGRAM_STAGES_H

class CGLState;
class CGLTexture_2D;
class CGLFrameBuffer;
class CGLShader;
class CRunCheck;
class CRounds;
struct TOptions;
struct TRoundsData;

/** The run's one state guard, made by the first stage and released last. */
extern CGLState *p_state;

/** The objects that live from their stage to the cleanup. */
struct TRun {
	CGLTexture_2D *p_texture0 = nullptr;     ///< empty; colour target of the MRT and box filter stages
	CGLTexture_2D *p_texture1 = nullptr;     ///< empty; second colour target of the MRT stage
	CGLTexture_2D *p_clock_texture = nullptr; ///< noise, then the clock; source of the box filter
	CGLFrameBuffer *p_clock_fbo = nullptr;   ///< one colour attachment and a depth renderbuffer
	CGLFrameBuffer *p_mrt_fbo = nullptr;     ///< two colour attachments and a depth renderbuffer
	CGLShader *p_mrt_shader = nullptr;       ///< fragment shader writing two colours (a CGL_Core_shader)
	CRunCheck *p_check = nullptr;            ///< --check-state: the checks the stages make; null for none
	CRounds *p_rounds = nullptr;             ///< --rounds: the figures after each stage; null for one round
};

// Each stage prints its progress on standard output and returns true, or
// prints its one error message on standard error and returns false (the
// run then releases what the stages kept, without printing "cleanup", and
// exits with -1).

/** "create state guard", textures 0 and 1, the noise texture; 0_ to 2_*.tga. */
bool b_Stage_StateAndTextures(TRun &r_run);
/** The clock rendered into the noise texture through a frame buffer; 3_clock.tga. */
bool b_Stage_Clock(TRun &r_run);
/** Textures 0 and 1 filled at once by one fragment shader; 4_left.tga, 5_right.tga. */
bool b_Stage_MultipleRenderTargets(TRun &r_run);
/** The 3 by 3 filter over the clock, as ARB program and as GLSL; 6_ and 7_*.tga. */
bool b_Stage_BoxFilter(TRun &r_run);
/**
 * b_Stage_BoxFilter with p_s_arbfp_source as the fragment program of pass 0
 * (bound to v_pix as local parameter 0, sampling texture unit 0); pass 1 and
 * every message, file and failure are those of the stage. Without options
 * the program passes the stage's own text; with --portable-filter, and in
 * the tests, the same filter in plain ARBfp1.0 (BoxFilterSources.h) where an
 * implementation refuses that text's NV_fragment_program2 option, to reach
 * the rest of the stage, the error check and the cleanup.
 */
bool b_Stage_BoxFilter(TRun &r_run, const char *p_s_arbfp_source);

/** Prints progress line n_line of run/RunLayout.h (progress_...) on standard output. */
void PrintProgress(int n_line);

/** The clock face, marks and hands at the given time, drawn with the guard. */
void DrawClock(CGLState *p_state, int n_hour, int n_minute, int n_second);

/**
 * The final error check: prints "error: OpenGL errors detected" on an error
 * pending now or taken earlier by a snapshot.
 */
void CheckErrors();
/** Prints "cleanup" and releases the kept objects (Release). */
void Cleanup(TRun &r_run);
/**
 * Deletes the kept objects that exist in reverse stage order, the guard
 * last, and empties r_run; prints nothing (the failure paths use it).
 */
void Release(TRun &r_run);

/** The whole run after the window exists: 0 after success, -1 at the first failure (after Release). */
int n_Run();

/**
 * n_Run with that box filter stage (b_Stage_BoxFilter with a source); with
 * p_check, the record is compared with OpenGL after each stage (each box
 * filter pass), and after the cleanup every object the run made is asked
 * for (-1 on a failed check); with p_rounds, the round's figures are taken
 * after each stage and after the release of each stage's objects (Rounds.h).
 */
int n_Run(const char *p_s_arbfp_source, CRunCheck *p_check = nullptr, CRounds *p_rounds = nullptr);

/**
 * --rounds N: the whole run N times (Rounds.h), with the options' box filter
 * source and checks: returns 0 after the account, -1 after the first failure
 * (a stage's, the ledger's, a readback's, the growth verdict's), each one
 * line naming its round. r_data receives what was measured, also on failure
 * (RoundsJSON.h).
 */
int n_RunRounds(const TOptions &r_options, const char *p_s_arbfp_source, TRoundsData &r_data);

#endif // KESTRAVA_PROGRAM_STAGES_H
