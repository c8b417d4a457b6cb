// Runs the benchmark program as a user would: in a fresh temporary
// directory, with chosen environment variables, capturing everything; and
// the output verifier over what a run wrote.
#ifndef KESTRAVA_TESTS_PROGRAM_PROGRAMRUN_H
#define KESTRAVA_TESTS_PROGRAM_PROGRAMRUN_H

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

struct TProgramRun {
	std::string s_dir;     ///< the working directory the program ran in (kept until destruction)
	std::string s_stdout;
	std::string s_stderr;
	int n_status = -1;     ///< exit status (0..255), or -1 when it did not exit normally

	/** Bytes of a file the program wrote into its directory; empty when missing. */
	std::vector<unsigned char> v_File(const std::string &s_name) const;
	bool b_Exists(const std::string &s_name) const;
	/** Names of the files in the directory, sorted. */
	std::vector<std::string> v_Files() const;
	/** Removes s_dir when it is one that s_NewRunDirectory made. */
	~TProgramRun();
};

/** A new empty temporary directory that a TProgramRun removes; empty when none could be made. */
std::string s_NewRunDirectory();

/** Where the standard output of the child of RunProgram or t_Verify goes. */
enum {
	out_Captured,   ///< into s_stdout
	out_DevFull,    ///< every write fails: no space left
	out_ClosedPipe, ///< a pipe nobody reads
	out_Closed      ///< no descriptor 1 at all
};

/**
 * Whether the suite runs the program on EGL: KESTRAVA_TEST_PLATFORM=egl in
 * the tests' environment (ctest's EGL runs, with DISPLAY unset) puts
 * "--platform egl" first on every command line that RunProgram gives it.
 */
bool b_ProgramOnEGL();

/**
 * Runs build/kestrava-bench with its standard input closed. v_env entries
 * "NAME=value" are added to (or, with an empty value "NAME=", replace) the
 * environment. When s_dir is given the program runs there and the directory
 * is not removed afterwards; otherwise a new temporary directory is made and
 * removed with the result. v_args go to the program's command line (after
 * "--platform egl" where b_ProgramOnEGL); n_stdout (one of the out_ values
 * above) says where its standard output goes.
 */
void RunProgram(TProgramRun &r_run, const std::vector<std::string> &v_env = {},
	const std::string &s_dir = "", const std::vector<std::string> &v_args = {}, int n_stdout = out_Captured);

/**
 * Starts build/kestrava-bench with v_args in s_dir and returns its process
 * id; f_child runs in the child before the exec and arranges its
 * descriptors 0 to 2 (and whatever else the test needs). The child is killed
 * by an alarm after n_alarm_seconds (it survives the exec).
 */
pid_t n_StartProgram(const std::string &s_dir, const std::function<void()> &f_child,
	const std::vector<std::string> &v_args = {}, unsigned n_alarm_seconds = 60);

/** The wait status of the child n_pid, once it has ended. */
int n_WaitProgram(pid_t n_pid);

struct TVerifyRun {
	std::string s_output; ///< standard output and standard error
	int n_status = -1;    ///< exit status, or -1 when it did not start or exit normally
};

/** Runs build/kestrava-verify with s_args, appended to its path on a shell command line. */
TVerifyRun t_RunVerifier(const std::string &s_args);

struct TVerifierResult {
	std::string s_stdout, s_stderr;
	int n_status = -1; ///< exit status, or -1 when killed (a hang ends in the alarm)
};

/**
 * Runs build/kestrava-verify with these arguments (no shell) and "NAME=value"
 * environment entries as RunProgram takes them, standard error captured and
 * standard output as chosen; killed after 30 s. t_in_child, when given, runs
 * in the child just before the exec (a limit, other user ids); when it
 * returns false the child ends with status 125.
 */
TVerifierResult t_Verify(const std::vector<std::string> &v_args, int n_stdout = out_Captured,
	const std::vector<std::string> &v_env = {}, const std::function<bool()> &t_in_child = nullptr);

/** The lines of a text, without their line feeds. */
std::vector<std::string> v_Lines(const std::string &s_text);

/** The bytes of a file; empty when it cannot be read. */
std::string s_ReadFile(const std::string &s_path);

#endif // KESTRAVA_TESTS_PROGRAM_PROGRAMRUN_H
