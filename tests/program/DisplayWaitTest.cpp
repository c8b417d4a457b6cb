// A display that takes the connection and never answers: the program gives
// up after the stated time with one error line naming the display, status
// 255 and no file, instead of waiting for ever.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

/** Seconds after which the program counts as waiting for ever. */
const unsigned n_hang_seconds = 20;

/**
 * A silent X server: a listening socket in the abstract namespace at the
 * name that X clients try first for display :N, for an N that no server
 * uses. The kernel completes every connection into the backlog (the client
 * sees an accepted connection), and nothing is ever sent back.
 */
class CSilentDisplay {
public:
	int n_number = -1;

	CSilentDisplay()
	{
		for(int n = 900; n < 1000 && n_number < 0; ++ n) {
			const std::string s_socket = "/tmp/.X11-unix/X" + std::to_string(n);
			if(access(s_socket.c_str(), F_OK) == 0 || access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0)
				continue; // a server of that number listens there, or starts
			n_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
			sockaddr_un t_address = {};
			t_address.sun_family = AF_UNIX;
			std::memcpy(t_address.sun_path + 1, s_socket.data(), s_socket.size()); // sun_path[0] = 0: abstract
			const socklen_t n_length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + s_socket.size());
			if(n_fd >= 0 && bind(n_fd, reinterpret_cast<const sockaddr*>(&t_address), n_length) == 0 &&
			   listen(n_fd, 8) == 0)
				n_number = n;
			else if(n_fd >= 0) {
				close(n_fd);
				n_fd = -1;
			}
		}
	}

	~CSilentDisplay()
	{
		if(n_fd >= 0)
			close(n_fd);
	}

	/** Whether a client connected since the last call (the connection is taken and closed). */
	bool b_Connected()
	{
		const int n_client = accept4(n_fd, nullptr, nullptr, SOCK_CLOEXEC);
		if(n_client < 0)
			return false;
		close(n_client);
		return true;
	}

private:
	int n_fd = -1;
};

TEST(DisplayWait, ADisplayThatNeverAnswersEndsTheRunAfterTheStatedTime)
{
	if(b_ProgramOnEGL())
		GTEST_SKIP() << "on EGL the program waits for no display";
	CSilentDisplay t_display;
	ASSERT_GE(t_display.n_number, 0) << "no free display number for a listener";
	const std::string s_name = ":" + std::to_string(t_display.n_number);
	const char *p_s_display = std::getenv("DISPLAY");
	const std::string s_real = (p_s_display)? p_s_display : ":0";
	// the time shortened for the test; the name from $DISPLAY, or from
	// GLUT's option, which wins over $DISPLAY
	const struct {
		const char *p_s_case;
		std::vector<std::string> v_env, v_args;
	} p_case_list[] = {
		{"DISPLAY", {"DISPLAY=" + s_name, "KESTRAVA_DISPLAY_TIMEOUT=1"}, {}},
		{"-display", {"DISPLAY=" + s_real, "KESTRAVA_DISPLAY_TIMEOUT=2"}, {"-display", s_name, "--gl-info"}},
		{"-display last", {"DISPLAY=" + s_real, "KESTRAVA_DISPLAY_TIMEOUT=1"}, {"--gl-info", "-display", s_name}},
		// the run's record is written by the wait's end too
		{"record", {"DISPLAY=" + s_name, "KESTRAVA_DISPLAY_TIMEOUT=1"}, {"--record", ".record.json"}}
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		TProgramRun t_run;
		t_run.s_dir = s_NewRunDirectory();
		ASSERT_FALSE(t_run.s_dir.empty());
		// the streams go to files that the list of the run's files leaves out
		const std::string s_out = t_run.s_dir + "/.stdout", s_err = t_run.s_dir + "/.stderr";
		const int n_status = n_WaitProgram(n_StartProgram(t_run.s_dir, [&]() {
			dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
			dup2(open(s_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), STDOUT_FILENO);
			dup2(open(s_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), STDERR_FILENO);
			for(const std::string &s_entry : r_case.v_env)
				putenv(const_cast<char*>(s_entry.c_str()));
		}, r_case.v_args, n_hang_seconds));
		const std::string s_seconds = r_case.v_env[1].substr(r_case.v_env[1].find('=') + 1);
		ASSERT_TRUE(WIFEXITED(n_status)) << "ended by signal " << WTERMSIG(n_status) <<
			((WTERMSIG(n_status) == SIGALRM)? ": hung until the test's alarm" : "");
		EXPECT_EQ(255, WEXITSTATUS(n_status));
		EXPECT_EQ("error: the display \"" + s_name + "\" did not answer within " + s_seconds + " second" +
			((s_seconds == "1")? "" : "s") + "\n", s_ReadFile(s_err));
		EXPECT_EQ("", s_ReadFile(s_out));
		EXPECT_EQ(std::vector<std::string>(), t_run.v_Files());
		EXPECT_TRUE(t_display.b_Connected()) << "the program did not connect to the listener";
		if(r_case.v_args.size() == 2 && r_case.v_args[0] == "--record") {
			const nlohmann::json t_record = nlohmann::json::parse(s_ReadFile(t_run.s_dir + "/" + r_case.v_args[1]),
				nullptr, false);
			ASSERT_TRUE(t_record.is_object());
			EXPECT_EQ(nlohmann::json(255), t_record["status"]);
			ASSERT_TRUE(t_record["failure"].is_object());
			EXPECT_EQ("display", t_record["failure"].value("kind", ""));
			EXPECT_EQ("the display \"" + s_name + "\" did not answer within 1 second",
				t_record["failure"].value("message", ""));
			EXPECT_TRUE(t_record["stages"].empty());
		}
	}
}

TEST(DisplayWait, AnAlarmTheProgramWasStartedWithSurvivesTheWait)
{
	if(b_ProgramOnEGL())
		GTEST_SKIP() << "on EGL the program waits for no display";
	const char *p_s_driver = std::getenv("KESTRAVA_EXPECT_RENDERER");
	if(p_s_driver && std::strcmp(p_s_driver, "llvmpipe"))
		GTEST_SKIP() << "the wait is the same on every driver: run on llvmpipe's suite only";
	// the program's standard output is a full pipe that nobody reads: its
	// first progress line, after the wait, blocks it until the alarm it
	// came with ends it, as the alarm would have without the wait
	const unsigned n_alarm_seconds = 2;
	const struct {
		const char *p_s_case;
		const char *p_s_timeout; ///< the wait's seconds, null for the default
	} p_case_list[] = {
		{"a wait shorter than the alarm", "KESTRAVA_DISPLAY_TIMEOUT=1"},
		{"a wait longer than the alarm", nullptr},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_case);
		TProgramRun t_run;
		t_run.s_dir = s_NewRunDirectory();
		ASSERT_FALSE(t_run.s_dir.empty());
		int p_pipe[2];
		ASSERT_EQ(0, pipe2(p_pipe, O_CLOEXEC | O_NONBLOCK));
		const std::string s_filler(4096, 'x');
		while(write(p_pipe[1], s_filler.data(), s_filler.size()) > 0)
			;
		ASSERT_EQ(0, fcntl(p_pipe[1], F_SETFL, 0)); // the program's writes block
		const auto t_started = std::chrono::steady_clock::now();
		const pid_t n_pid = n_StartProgram(t_run.s_dir, [&]() {
			dup2(open("/dev/null", O_RDWR), STDIN_FILENO);
			dup2(p_pipe[1], STDOUT_FILENO);
			dup2(open("/dev/null", O_RDWR), STDERR_FILENO);
			if(r_case.p_s_timeout)
				putenv(const_cast<char*>(r_case.p_s_timeout));
		}, {"--portable-filter"}, n_alarm_seconds);
		close(p_pipe[1]);
		int n_status = 0;
		bool b_ended = false;
		while(!(b_ended = waitpid(n_pid, &n_status, WNOHANG) == n_pid) &&
		   std::chrono::steady_clock::now() < t_started + std::chrono::seconds(n_hang_seconds))
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		if(!b_ended) {
			kill(n_pid, SIGKILL);
			n_WaitProgram(n_pid);
		}
		close(p_pipe[0]);
		ASSERT_TRUE(b_ended) << "the alarm was lost: the program blocked for ever";
		EXPECT_TRUE(WIFSIGNALED(n_status) && WTERMSIG(n_status) == SIGALRM) << "wait status " << n_status;
		EXPECT_GE(std::chrono::steady_clock::now() - t_started, std::chrono::milliseconds(n_alarm_seconds * 1000 - 100));
	}
}

} // namespace
