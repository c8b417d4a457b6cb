// The progress line of --rounds (see RoundProgress.h).
#include "program/stages/RoundProgress.h"

#include <unistd.h>

#include <cstdio>

// t_last is copied from t_start, which is declared, and so initialised, before it.
CRoundProgress::CRoundProgress(int n_stderr_fd, int n_rounds)
	:n_fd(n_stderr_fd), b_terminal(n_stderr_fd >= 0 && isatty(n_stderr_fd)), n_round_num(n_rounds),
	t_start(TClock::now()), t_last(t_start)
{}

void CRoundProgress::Show(int n_round, int64_t n_heap)
{
	// Nothing is shown after the last round, as no rounds are left.
	if(!b_terminal || n_round >= n_round_num)
		return;
	const TClock::time_point t_now = TClock::now();
	// The limit applies only while a line is shown, so the first one appears at once.
	if(b_shown && t_now - t_last < std::chrono::milliseconds(100))
		return;
	t_last = t_now;
	const double f_elapsed = std::chrono::duration<double>(t_now - t_start).count();
	// The mean time per round so far, times the rounds left: 10 s for 20 of 60 rounds gives 20 s.
	// n_round must be at least 1.
	const double f_left = f_elapsed / n_round * (n_round_num - n_round);
	char p_s_line[160];
	// "\r" goes back to the line's start, and "\033[K" erases what a longer line before left over.
	const int n_length = std::snprintf(p_s_line, sizeof(p_s_line),
		"\rround %d of %d, %d left, heap %.1f MiB, about %.0f s left\033[K",
		n_round, n_round_num, n_round_num - n_round, double(n_heap) / (1024 * 1024), f_left);
	if(n_length > 0 && write(n_fd, p_s_line, size_t(n_length)) > 0)
		b_shown = true;
}

void CRoundProgress::Clear()
{
	if(!b_shown)
		return;
	static const char p_s_clear[] = "\r\033[K";
	if(write(n_fd, p_s_clear, sizeof(p_s_clear) - 1) < 0)
		return; // nothing more to do on a terminal gone
	b_shown = false;
}
