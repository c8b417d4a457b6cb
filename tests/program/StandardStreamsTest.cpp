// The program's standard streams as a hostile environment or a careful user
// leaves them: closed descriptors (the first connection the program opens
// would take their numbers and receive its messages), and output into a
// file or a pipe when the program is killed midway.
#include "ProgramRun.h"
#include "tests/support/RunOutput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

/** Seconds after which a child that has not ended counts as hung. */
const unsigned n_hang_seconds = 60;

/** Moves descriptor n_fd onto n_target (in the child) unless it is already there. */
void MoveTo(int n_fd, int n_target)
{
	if(n_fd != n_target) {
		dup2(n_fd, n_target);
		close(n_fd);
	}
}

} // namespace

TEST(StandardStreams, ClosedDescriptorsEndTheRunAsUsual)
{
	// with standard error closed the X connection took its number, and the
	// box filter's message went into the X stream: Xlib then waited for ever
	const struct TCase {
		const char *p_s_case;
		bool b_stdin, b_stdout, b_stderr; // which stay open
	} p_case_list[] = {
		{"standard error closed", true, true, false},
		{"standard output and error closed", true, false, false},
		{"standard input and error closed", false, true, false},
		{"all three closed", false, false, false},
		{"standard output closed", true, false, true}
	};
	for(const TCase &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		TProgramRun t_run; // removes the directory
		t_run.s_dir = s_NewRunDirectory();
		ASSERT_FALSE(t_run.s_dir.empty());
		const std::string s_out = t_run.s_dir + "/stdout";
		const pid_t n_pid = n_StartProgram(t_run.s_dir, [&]() {
			// high numbers first, so that closing 0 to 2 cannot free them
			const int n_out = fcntl(open(s_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), F_DUPFD, 10);
			const int n_null = fcntl(open("/dev/null", O_RDWR), F_DUPFD, 10);
			MoveTo(dup(n_null), STDIN_FILENO);
			MoveTo(dup(n_out), STDOUT_FILENO);
			MoveTo(dup(n_null), STDERR_FILENO);
			if(!r_case.b_stdin)
				close(STDIN_FILENO);
			if(!r_case.b_stdout)
				close(STDOUT_FILENO);
			if(!r_case.b_stderr)
				close(STDERR_FILENO);
			close(n_out);
			close(n_null);
		}, {}, n_hang_seconds);
		const int n_status = n_WaitProgram(n_pid);
		ASSERT_TRUE(WIFEXITED(n_status)) << "ended by signal " << WTERMSIG(n_status) <<
			((WIFSIGNALED(n_status) && WTERMSIG(n_status) == SIGALRM)? " (hung)" : "");
		EXPECT_EQ(255, WEXITSTATUS(n_status)); // the default run's end, as with every stream open
		EXPECT_EQ((r_case.b_stdout)? s_RunProgress(9) : "", s_ReadFile(s_out));
		for(int i = 0; i < 6; ++ i)
			EXPECT_TRUE(t_run.b_Exists(p_s_run_file_list[i])) << p_s_run_file_list[i];
	}
}

TEST(StandardStreams, AKilledRunKeepsEveryProgressLineItPrinted)
{
	// standard error is a pipe already full: the run's first message (the
	// box filter's error, after the ninth progress line) blocks it there, so
	// it is killed midway whatever the speed of the machine
	for(const bool b_pipe : {true, false}) {
		SCOPED_TRACE((b_pipe)? "standard output a pipe" : "standard output a file");
		TProgramRun t_run;
		t_run.s_dir = s_NewRunDirectory();
		ASSERT_FALSE(t_run.s_dir.empty());
		const std::string s_out = t_run.s_dir + "/stdout";
		int p_err[2], p_out[2] = {-1, -1};
		ASSERT_EQ(0, pipe2(p_err, O_CLOEXEC));
		ASSERT_TRUE(!b_pipe || pipe2(p_out, O_CLOEXEC) == 0);
		fcntl(p_err[1], F_SETFL, O_NONBLOCK);
		const std::string s_fill(4096, 'x');
		while(write(p_err[1], s_fill.data(), s_fill.size()) > 0)
			;
		fcntl(p_err[1], F_SETFL, 0);
		const pid_t n_pid = n_StartProgram(t_run.s_dir, [&]() {
			const int n_null = open("/dev/null", O_RDONLY);
			MoveTo(n_null, STDIN_FILENO);
			dup2((b_pipe)? p_out[1] : open(s_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), STDOUT_FILENO);
			dup2(p_err[1], STDERR_FILENO);
		}, {}, n_hang_seconds);
		close(p_err[1]);
		if(b_pipe)
			close(p_out[1]);

		// the lines as they arrive, until all nine are there or the time is up
		const std::string s_expected = s_RunProgress(9);
		std::string s_output;
		const auto t_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(n_hang_seconds / 2);
		while(s_output.size() < s_expected.size() && std::chrono::steady_clock::now() < t_deadline) {
			if(b_pipe) {
				pollfd t_poll = {p_out[0], POLLIN, 0};
				if(poll(&t_poll, 1, 100) > 0) {
					char p_buffer[512];
					const ssize_t n_read = read(p_out[0], p_buffer, sizeof(p_buffer));
					if(n_read <= 0)
						break; // the program ended
					s_output.append(p_buffer, size_t(n_read));
				}
			} else {
				std::this_thread::sleep_for(std::chrono::milliseconds(20));
				s_output = s_ReadFile(s_out);
			}
		}
		kill(n_pid, SIGKILL);
		const int n_status = n_WaitProgram(n_pid);
		if(b_pipe) { // whatever else reached the pipe
			char p_buffer[512];
			for(ssize_t n_read; (n_read = read(p_out[0], p_buffer, sizeof(p_buffer))) > 0; )
				s_output.append(p_buffer, size_t(n_read));
			close(p_out[0]);
		} else
			s_output = s_ReadFile(s_out);
		close(p_err[0]);
		EXPECT_TRUE(WIFSIGNALED(n_status) && WTERMSIG(n_status) == SIGKILL) << "killed midway";
		EXPECT_EQ(s_expected, s_output);
	}
}
