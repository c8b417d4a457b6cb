// Runs the program in a child process, see ProgramRun.h.
#include "ProgramRun.h"
#include "tests/support/RemoveTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>


// Starts the benchmark and the verifier as child processes and hands back what they printed and
// how they ended. RunProgram and t_Verify share RunChild, which forks, sets up descriptors and
// environment, execs, waits and then reads the captured streams from temporary files.
// t_RunVerifier goes through a shell and a pipe instead, while n_StartProgram returns right after
// the fork and leaves the waiting to n_WaitProgram. A temporary run directory is tied to its
// TProgramRun by its path prefix alone, which the destructor tests before removing it.
std::string s_ReadFile(const std::string &s_path)
{
	std::ifstream t_in(s_path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(t_in), std::istreambuf_iterator<char>());
}

// A final line feed adds no empty last line, but empty lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b".
std::vector<std::string> v_Lines(const std::string &s_text)
{
	std::vector<std::string> v_lines;
	std::istringstream t_in(s_text);
	for(std::string s_line; std::getline(t_in, s_line); )
		v_lines.push_back(s_line);
	return v_lines;
}

TVerifyRun t_RunVerifier(const std::string &s_args)
{
	TVerifyRun t_run;
	// The quotes cover just the path, so the shell still splits and expands s_args.
	const std::string s_command = std::string("'") + KESTRAVA_VERIFY_PATH + "' " + s_args + " 2>&1";
	FILE *p_pipe = popen(s_command.c_str(), "r");
	if(!p_pipe)
		return t_run;
	char p_buffer[4096];
	size_t n_read;
	while((n_read = std::fread(p_buffer, 1, sizeof(p_buffer), p_pipe)) > 0)
		t_run.s_output.append(p_buffer, n_read);
	// pclose also waits for the shell, so the status is known once the pipe has been read to its
	// end.
	const int n_wait_status = pclose(p_pipe);
	t_run.n_status = (WIFEXITED(n_wait_status))? WEXITSTATUS(n_wait_status) : -1;
	return t_run;
}

std::vector<unsigned char> TProgramRun::v_File(const std::string &s_name) const
{
	// A missing file and an empty one both give an empty vector here; b_Exists tells them apart.
	const std::string s_data = s_ReadFile(s_dir + "/" + s_name);
	return std::vector<unsigned char>(s_data.begin(), s_data.end());
}

bool TProgramRun::b_Exists(const std::string &s_name) const
{
	return access((s_dir + "/" + s_name).c_str(), F_OK) == 0;
}

std::vector<std::string> TProgramRun::v_Files() const
{
	std::vector<std::string> v_names;
	if(DIR *p_dir = opendir(s_dir.c_str())) {
		while(dirent *p_entry = readdir(p_dir)) {
			// Drops "." and "..", and with them all other names that begin with a dot.
			if(p_entry->d_name[0] != '.')
				v_names.push_back(p_entry->d_name);
		}
		closedir(p_dir);
	}
	std::sort(v_names.begin(), v_names.end());
	return v_names;
}

namespace {

/** The directories of this prefix are the runs' own, removed with their result. */
const char *const p_s_run_dir_prefix = "/tmp/kestrava-run.";

} // namespace

std::string s_NewRunDirectory()
{
	// mkdtemp writes the final name over the six X's, so it needs a writable string.
	std::string s_template = std::string(p_s_run_dir_prefix) + "XXXXXX";
	return (mkdtemp(&s_template[0]))? s_template : "";
}

TProgramRun::~TProgramRun()
{
	// Searching backwards from position 0 can match at the very start only, which makes this a
	// prefix test. A directory with another prefix stays.
	if(!s_dir.empty() && s_dir.rfind(p_s_run_dir_prefix, 0) == 0)
		RemoveTree(s_dir);
}

namespace {

/**
 * Runs the program at p_s_path in s_dir (unless empty) with its standard
 * input closed, standard error captured and standard output as n_stdout
 * says; killed by an alarm after n_alarm_seconds (it survives the exec).
 */
void RunChild(const char *p_s_path, const std::string &s_dir, const std::vector<std::string> &v_args,
	const std::vector<std::string> &v_env, int n_stdout, unsigned n_alarm_seconds,
	std::string &r_s_stdout, std::string &r_s_stderr, int &r_n_status,
	const std::function<bool()> &t_in_child = nullptr)
{
	// With files instead of pipes the parent can simply wait first and read later: no full pipe
	// can block the child.
	char p_s_out[] = "/tmp/kestrava-out.XXXXXX", p_s_err[] = "/tmp/kestrava-err.XXXXXX";
	const int n_out = mkstemp(p_s_out), n_err = mkstemp(p_s_err);
	int p_pipe[2] = {-1, -1};
	// The read end is closed before the fork, so neither process holds a reader and the child's
	// writes fail.
	if(n_stdout == out_ClosedPipe && pipe(p_pipe) == 0)
		close(p_pipe[0]);

	const pid_t n_pid = fork();
	if(n_pid == 0) {
		if(!s_dir.empty() && chdir(s_dir.c_str()) != 0)
			_exit(126);
		const int n_null = open("/dev/null", O_RDONLY);
		dup2(n_null, STDIN_FILENO);
		if(n_stdout == out_DevFull)
			dup2(open("/dev/full", O_WRONLY), STDOUT_FILENO);
		else if(n_stdout == out_ClosedPipe)
			dup2(p_pipe[1], STDOUT_FILENO);
		else if(n_stdout == out_Closed)
			close(STDOUT_FILENO);
		else
			dup2(n_out, STDOUT_FILENO);
		dup2(n_err, STDERR_FILENO);
		// the sanitizer build checks for leaks at exit (every exit path
		// releases what the run kept); the list of suppressed driver blocks
		// is no output of the program's
		const char *p_s_lsan = std::getenv("LSAN_OPTIONS");
		setenv("LSAN_OPTIONS", (std::string((p_s_lsan)? p_s_lsan : "") + ":print_suppressions=0").c_str(), 1);
		// a hanging program is killed rather than hanging the tests
		alarm(n_alarm_seconds);
		// The split is at the first '=', so "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"
		// sets ASAN_OPTIONS to "verify_asan_link_order=0:detect_leaks=0". Entries are applied in
		// order, after LSAN_OPTIONS above, so a later one of the same name wins.
		for(const std::string &s_entry : v_env) {
			const size_t n_eq = s_entry.find('=');
			const std::string s_name = s_entry.substr(0, n_eq);
			const std::string s_value = (n_eq == std::string::npos)? "" : s_entry.substr(n_eq + 1);
			setenv(s_name.c_str(), s_value.c_str(), 1);
		}
		std::vector<char*> v_argv;
		v_argv.push_back(const_cast<char*>(p_s_path));
		for(const std::string &s_arg : v_args)
			v_argv.push_back(const_cast<char*>(s_arg.c_str()));
		v_argv.push_back(nullptr);
		// Comes last, so that a limit or a changed user id cannot hinder the set-up above.
		if(t_in_child && !t_in_child())
			_exit(125);
		execv(p_s_path, v_argv.data());
		// Reached only when execv failed. _exit skips the exit handlers and stdio buffers
		// inherited from the test process, which would otherwise run or be flushed twice.
		_exit(127);
	}
	if(p_pipe[1] >= 0)
		close(p_pipe[1]);
	int n_wait_status = 0;
	waitpid(n_pid, &n_wait_status, 0);
	// A child killed by a signal, such as the alarm's, gives -1.
	r_n_status = WIFEXITED(n_wait_status)? WEXITSTATUS(n_wait_status) : -1;
	close(n_out);
	close(n_err);
	// Reopened by name to read from the start: n_out shares its file offset with the child, whose
	// writes have moved it. Unless the output was captured, this file is empty.
	r_s_stdout = s_ReadFile(p_s_out);
	r_s_stderr = s_ReadFile(p_s_err);
	unlink(p_s_out);
	unlink(p_s_err);
}

} // namespace

bool b_ProgramOnEGL()
{
	const char *p_s_platform = std::getenv("KESTRAVA_TEST_PLATFORM");
	return p_s_platform && !std::strcmp(p_s_platform, "egl");
}

namespace {

/** The benchmark's arguments for v_args: "--platform egl" first where b_ProgramOnEGL. */
std::vector<std::string> v_BenchArguments(const std::vector<std::string> &v_args)
{
	std::vector<std::string> v_line;
	if(b_ProgramOnEGL())
		v_line = {"--platform", "egl"};
	v_line.insert(v_line.end(), v_args.begin(), v_args.end());
	return v_line;
}

} // namespace

void RunProgram(TProgramRun &r_run, const std::vector<std::string> &v_env,
	const std::string &s_dir, const std::vector<std::string> &v_args, int n_stdout)
{
	r_run.s_dir = (s_dir.empty())? s_NewRunDirectory() : s_dir;
	if(r_run.s_dir.empty()) {
		r_run.n_status = 126; // no directory to run in: never the tests' own
		return;
	}
	RunChild(KESTRAVA_BENCH_PATH, r_run.s_dir, v_BenchArguments(v_args), v_env, n_stdout, 300,
		r_run.s_stdout, r_run.s_stderr, r_run.n_status);
}

TVerifierResult t_Verify(const std::vector<std::string> &v_args, int n_stdout,
	const std::vector<std::string> &v_env, const std::function<bool()> &t_in_child)
{
	TVerifierResult t_result;
	// With no directory given the child stays in the tests' own, where relative paths in v_args
	// are resolved.
	RunChild(KESTRAVA_VERIFY_PATH, "", v_args, v_env, n_stdout, 30,
		t_result.s_stdout, t_result.s_stderr, t_result.n_status, t_in_child);
	return t_result;
}

pid_t n_StartProgram(const std::string &s_dir, const std::function<void()> &f_child,
	const std::vector<std::string> &v_args, unsigned n_alarm_seconds)
{
	// Has to be a named variable that lives until the exec, as v_argv holds pointers into its
	// strings.
	const std::vector<std::string> v_line = v_BenchArguments(v_args);
	std::vector<char*> v_argv;
	v_argv.push_back(const_cast<char*>(KESTRAVA_BENCH_PATH));
	for(const std::string &s_arg : v_line)
		v_argv.push_back(const_cast<char*>(s_arg.c_str()));
	v_argv.push_back(nullptr);
	const pid_t n_pid = fork();
	if(n_pid == 0) {
		if(chdir(s_dir.c_str()) != 0)
			_exit(126);
		// Runs after the chdir, so relative paths it opens lie in s_dir, and before the alarm, so
		// its own time is not counted.
		f_child();
		alarm(n_alarm_seconds);
		execv(KESTRAVA_BENCH_PATH, v_argv.data());
		_exit(127);
	}
	return n_pid;
}

int n_WaitProgram(pid_t n_pid)
{
	int n_status = 0;
	// A signal handled by the tests can interrupt the wait, which is then taken up again.
	while(waitpid(n_pid, &n_status, 0) < 0 && errno == EINTR)
		;
	// This is the raw wait status, to be taken apart with WIFEXITED and WEXITSTATUS, unlike the
	// n_status that RunChild fills in.
	return n_status;
}
