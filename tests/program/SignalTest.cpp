// Signals from outside the run: a reader of the progress lines that goes
// away (as "kestrava-bench | head -n 1" does), and an interruption or
// termination that arrives while a file is being written.
#include "ProgramRun.h"
#include "tests/support/RunOutput.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

/** Standard input and error on /dev/null, in the child. */
void QuietStreams()
{
	const int n_null = open("/dev/null", O_RDWR);
	dup2(n_null, STDIN_FILENO);
	dup2(n_null, STDERR_FILENO);
	close(n_null);
}

/** The names of the run's files that r_run's directory holds, in the run's order. */
std::vector<std::string> v_RunFilesPresent(const TProgramRun &r_run)
{
	std::vector<std::string> v_names;
	for(const char *p_s_name : p_s_run_file_list) {
		if(r_run.b_Exists(p_s_name))
			v_names.push_back(p_s_name);
	}
	return v_names;
}

/** The temporary files of replacements left in r_run's directory. */
std::vector<std::string> v_TemporaryFiles(const TProgramRun &r_run)
{
	std::vector<std::string> v_names;
	if(DIR *p_dir = opendir(r_run.s_dir.c_str())) {
		while(const dirent *p_entry = readdir(p_dir)) {
			if(!std::strncmp(p_entry->d_name, ".kestrava-", 10))
				v_names.push_back(p_entry->d_name);
		}
		closedir(p_dir);
	}
	return v_names;
}

/** The text at n_address in the stopped tracee n_pid (empty when it cannot be read). */
std::string s_TraceeString(pid_t n_pid, uint64_t n_address)
{
	std::string s_text;
	char p_chunk[64];
	while(s_text.size() < 4096) {
		const iovec t_local = {p_chunk, sizeof(p_chunk)};
		const iovec t_remote = {reinterpret_cast<void*>(n_address + s_text.size()), sizeof(p_chunk)};
		const ssize_t n_read = process_vm_readv(n_pid, &t_local, 1, &t_remote, 1, 0);
		if(n_read <= 0)
			return "";
		const void *p_end = std::memchr(p_chunk, 0, size_t(n_read));
		s_text.append(p_chunk, (p_end)? static_cast<const char*>(p_end) - p_chunk : n_read);
		if(p_end)
			return s_text;
	}
	return "";
}

/**
 * Follows the system calls of the traced child n_pid (stopped at its exec)
 * until it enters a write into the temporary file of a replacement; true
 * then, with the child stopped there and the file's name in r_s_temp. False
 * when the child ended or the tracing failed first. Signals on the way are
 * passed on.
 */
bool b_StopAtTemporaryFileWrite(pid_t n_pid, std::string &r_s_temp)
{
	if(ptrace(PTRACE_SETOPTIONS, n_pid, 0, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0)
		return false;
	int n_signal = 0;
	long n_temp_fd = -1;
	uint64_t n_open_path = 0; // the path of the openat entered, 0 after any other call
	for(;;) {
		int n_status = 0;
		if(ptrace(PTRACE_SYSCALL, n_pid, 0, n_signal) != 0 || waitpid(n_pid, &n_status, 0) != n_pid ||
		   !WIFSTOPPED(n_status))
			return false;
		n_signal = 0;
		if(WSTOPSIG(n_status) != (SIGTRAP | 0x80)) {
			n_signal = WSTOPSIG(n_status);
			continue;
		}
		__ptrace_syscall_info t_info;
		if(ptrace(PTRACE_GET_SYSCALL_INFO, n_pid, sizeof(t_info), &t_info) <= 0)
			return false;
		if(t_info.op == PTRACE_SYSCALL_INFO_ENTRY) {
			if(t_info.entry.nr == SYS_write && n_temp_fd >= 0 && long(t_info.entry.args[0]) == n_temp_fd)
				return true;
			n_open_path = (t_info.entry.nr == SYS_openat)? t_info.entry.args[1] : 0;
		} else if(t_info.op == PTRACE_SYSCALL_INFO_EXIT && n_open_path && !t_info.exit.is_error) {
			const std::string s_path = s_TraceeString(n_pid, n_open_path);
			const size_t n_slash = s_path.rfind('/');
			if(!s_path.compare((n_slash == std::string::npos)? 0 : n_slash + 1, 10, ".kestrava-")) {
				n_temp_fd = long(t_info.exit.rval);
				r_s_temp = s_path;
			}
			n_open_path = 0;
		}
	}
}

/**
 * Starts the program in r_run's directory traced from its exec (with
 * n_ignored, when not 0, ignored as its caller left it) and stops it at its
 * first write into a temporary file, whose name goes to r_s_temp; r_n_pid is
 * then the stopped child, or -1 when this process may not trace its
 * children (the test then skips). A failure is fatal to the test.
 */
void StopAtFirstTemporaryWrite(const TProgramRun &r_run, int n_ignored, const std::vector<std::string> &r_v_args,
	pid_t &r_n_pid, std::string &r_s_temp)
{
	r_n_pid = n_StartProgram(r_run.s_dir, [n_ignored]() {
		QuietStreams();
		dup2(STDERR_FILENO, STDOUT_FILENO);
		if(n_ignored)
			signal(n_ignored, SIG_IGN);
		if(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
			_exit(125);
	}, r_v_args);
	int n_status = 0;
	ASSERT_EQ(r_n_pid, waitpid(r_n_pid, &n_status, 0));
	if(WIFEXITED(n_status) && WEXITSTATUS(n_status) == 125) {
		r_n_pid = -1;
		return;
	}
	ASSERT_TRUE(WIFSTOPPED(n_status));
	const bool b_stopped = b_StopAtTemporaryFileWrite(r_n_pid, r_s_temp);
	if(!b_stopped)
		kill(r_n_pid, SIGKILL);
	ASSERT_TRUE(b_stopped) << "the program wrote no temporary file";
}

TEST(Signals, AnInterruptionDuringAWriteRemovesTheTemporaryFileAndEndsByTheSignal)
{
	// the child is traced from its exec to its first write into a temporary
	// file, gets the signal there and runs on untraced: the handler runs
	// once that write returns, with the temporary file complete and not yet
	// renamed
	for(const int n_signal : {SIGINT, SIGTERM, SIGHUP}) {
		SCOPED_TRACE(strsignal(n_signal));
		TProgramRun t_run;
		t_run.s_dir = s_NewRunDirectory();
		ASSERT_FALSE(t_run.s_dir.empty());
		pid_t n_pid = -1;
		std::string s_temp;
		ASSERT_NO_FATAL_FAILURE(StopAtFirstTemporaryWrite(t_run, 0, {}, n_pid, s_temp));
		if(n_pid < 0)
			GTEST_SKIP() << "this process may not trace its children";
		int n_status = 0;
		EXPECT_EQ(0, access((t_run.s_dir + "/" + s_temp).c_str(), F_OK)) << s_temp << " is not there";
		EXPECT_EQ(0, syscall(SYS_tgkill, n_pid, n_pid, n_signal));
		EXPECT_EQ(0, ptrace(PTRACE_DETACH, n_pid, nullptr, nullptr));
		n_status = n_WaitProgram(n_pid);
		EXPECT_TRUE(WIFSIGNALED(n_status) && WTERMSIG(n_status) == n_signal) << "wait status " << n_status;
		EXPECT_EQ(std::vector<std::string>(), v_TemporaryFiles(t_run));
		EXPECT_EQ(std::vector<std::string>(), v_RunFilesPresent(t_run)); // the first file was not complete
	}
}

TEST(Signals, ASignalIgnoredWhenTheProgramStartsStaysIgnored)
{
	// under nohup SIGHUP is ignored, and a script's background job ignores
	// SIGINT: the signal arrives during the first write into a temporary
	// file (as above) and the run goes on to its normal end
	const char *p_s_driver = std::getenv("KESTRAVA_EXPECT_RENDERER");
	if(p_s_driver && std::strcmp(p_s_driver, "llvmpipe"))
		GTEST_SKIP() << "the signals are the same on every driver: run on llvmpipe's suites only";
	for(const int n_signal : {SIGHUP, SIGINT}) {
		SCOPED_TRACE(strsignal(n_signal));
		TProgramRun t_run;
		t_run.s_dir = s_NewRunDirectory();
		ASSERT_FALSE(t_run.s_dir.empty());
		pid_t n_pid = -1;
		std::string s_temp;
		ASSERT_NO_FATAL_FAILURE(StopAtFirstTemporaryWrite(t_run, n_signal, {"--portable-filter"}, n_pid, s_temp));
		if(n_pid < 0)
			GTEST_SKIP() << "this process may not trace its children";
		int n_status = 0;
		EXPECT_EQ(0, syscall(SYS_tgkill, n_pid, n_pid, n_signal));
		EXPECT_EQ(0, ptrace(PTRACE_DETACH, n_pid, nullptr, nullptr));
		n_status = n_WaitProgram(n_pid);
		ASSERT_TRUE(WIFEXITED(n_status)) << "ended by signal " << WTERMSIG(n_status);
		EXPECT_EQ(0, WEXITSTATUS(n_status));
		EXPECT_EQ(std::vector<std::string>(p_s_run_file_list, p_s_run_file_list + n_run_file_num),
			v_RunFilesPresent(t_run));
	}
}

TEST(Signals, AReaderThatGoesAwayCostsTheProgressLinesButNoFile)
{
	// the pipe holds a page; all of it but the first line is taken already,
	// so once the first line is in, the second waits for room: then the
	// reader goes, as head -n 1 does after its line
	const struct {
		const char *p_s_case;
		std::vector<std::string> v_args;
		int n_status; // the run's own
		int n_file_num;
	} p_case_list[] = {
		{"the default run", {}, 255, 6},
		{"a complete run", {"--portable-filter"}, 0, n_run_file_num}
	};
	const std::string s_first_line = p_s_run_progress_list[0];
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		TProgramRun t_run;
		t_run.s_dir = s_NewRunDirectory();
		ASSERT_FALSE(t_run.s_dir.empty());
		int p_pipe[2];
		ASSERT_EQ(0, pipe2(p_pipe, O_CLOEXEC));
		const int n_capacity = fcntl(p_pipe[1], F_SETPIPE_SZ, 4096);
		ASSERT_GT(n_capacity, int(s_first_line.size()));
		const std::string s_filler(size_t(n_capacity) - s_first_line.size(), 'x');
		ASSERT_EQ(ssize_t(s_filler.size()), write(p_pipe[1], s_filler.data(), s_filler.size()));
		const pid_t n_pid = n_StartProgram(t_run.s_dir, [&]() {
			QuietStreams();
			dup2(p_pipe[1], STDOUT_FILENO);
		}, r_case.v_args);
		close(p_pipe[1]);
		int n_queued = 0, n_status = 0;
		bool b_ended = false;
		const auto t_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(50);
		while(ioctl(p_pipe[0], FIONREAD, &n_queued) == 0 && n_queued < n_capacity &&
		   !(b_ended = waitpid(n_pid, &n_status, WNOHANG) == n_pid) && std::chrono::steady_clock::now() < t_deadline)
			std::this_thread::sleep_for(std::chrono::milliseconds(5));
		EXPECT_EQ(n_capacity, n_queued) << "the first line did not arrive";
		close(p_pipe[0]);
		if(!b_ended)
			n_status = n_WaitProgram(n_pid);
		ASSERT_TRUE(WIFEXITED(n_status)) << "ended by signal " << WTERMSIG(n_status);
		EXPECT_EQ(r_case.n_status, WEXITSTATUS(n_status));
		EXPECT_EQ(std::vector<std::string>(p_s_run_file_list, p_s_run_file_list + r_case.n_file_num),
			v_RunFilesPresent(t_run));
	}
}

} // namespace
