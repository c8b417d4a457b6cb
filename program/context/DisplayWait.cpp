// The bounded wait for the display (see DisplayWait.h).
#include "program/context/DisplayWait.h"

#include "image/FileReplacement.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

/** The error line, made before the wait: the handler may only write it. */
char p_s_message[512];
size_t n_message_length = 0;

/** The seconds asked for, and the alarm the program was started with (0: none). */
unsigned n_wait_seconds = 0, n_inherited_alarm = 0;

void (*p_previous_handler)(int) = SIG_DFL;

/** --record's file and the record's text for the end by the wait (SetDisplayWaitRecord). */
const char *p_s_record_file = nullptr;
std::string s_record_text;

extern "C" void OnDisplayTimeout(int)
{
	// write and _exit only: the interrupted code is somewhere in Xlib (the
	// replacement makes no heap allocation: open, write, rename, close; its
	// temporary name is formatted from integers only)
	if(write(STDERR_FILENO, p_s_message, n_message_length) < 0) {
		// nothing more to tell it with
	}
	if(p_s_record_file) {
		CFileReplacement t_file(p_s_record_file);
		if(!t_file.b_Opened() || !t_file.b_Write(s_record_text.data(), s_record_text.size()) || !t_file.b_Commit()) {
			const char *p_s_reason = std::strerror(errno); // glibc's known reasons are static texts
			const char *p_s_part[] = {"error: cannot write the record ", p_s_record_file, ": ", p_s_reason, "\n"};
			for(const char *p_s_text : p_s_part) {
				if(write(STDERR_FILENO, p_s_text, std::strlen(p_s_text)) < 0)
					break;
			}
			_exit(2);
		}
	}
	_exit(255);
}

unsigned n_WaitSeconds()
{
	const char *p_s_value = std::getenv("KESTRAVA_DISPLAY_TIMEOUT");
	if(!p_s_value || !*p_s_value)
		return n_display_wait_seconds;
	char *p_s_end;
	const unsigned long n_value = std::strtoul(p_s_value, &p_s_end, 10);
	return (*p_s_end || !n_value || n_value > 86400 || *p_s_value == '-')? n_display_wait_seconds : unsigned(n_value);
}

} // namespace

const char *p_s_DisplayName(int n_arg_num, const char *const *p_arg_list)
{
	const char *p_s_name = std::getenv("DISPLAY");
	for(int i = 1; i + 1 < n_arg_num; ++ i) {
		if(!std::strcmp(p_arg_list[i], "-display"))
			p_s_name = p_arg_list[i + 1];
	}
	return (p_s_name)? p_s_name : "";
}

void StartDisplayWait(int n_arg_num, const char *const *p_arg_list)
{
	n_wait_seconds = n_WaitSeconds();
	const int n_length = std::snprintf(p_s_message, sizeof(p_s_message),
		"error: the display \"%.400s\" did not answer within %u second%s\n",
		p_s_DisplayName(n_arg_num, p_arg_list), n_wait_seconds, (n_wait_seconds == 1)? "" : "s");
	n_message_length = (n_length < 0)? 0 : std::strlen(p_s_message);
	p_previous_handler = std::signal(SIGALRM, OnDisplayTimeout);
	n_inherited_alarm = alarm(n_wait_seconds);
	if(n_inherited_alarm && n_inherited_alarm <= n_wait_seconds) {
		// the alarm the program came with ends it first, as it would have
		alarm(n_inherited_alarm);
		std::signal(SIGALRM, p_previous_handler);
		n_wait_seconds = 0;
	}
}

std::string s_DisplayWaitMessage()
{
	// "error: " and the line feed off
	return (n_message_length > 8)? std::string(p_s_message + 7, n_message_length - 8) : std::string();
}

void SetDisplayWaitRecord(const char *p_s_filename, const std::string &s_text)
{
	s_record_text = s_text;
	p_s_record_file = p_s_filename;
}

void EndDisplayWait()
{
	if(!n_wait_seconds)
		return;
	const unsigned n_left = alarm(0);
	std::signal(SIGALRM, p_previous_handler);
	if(n_inherited_alarm) {
		const unsigned n_waited = n_wait_seconds - n_left;
		alarm((n_inherited_alarm > n_waited + 1)? n_inherited_alarm - n_waited : 1);
	}
}
