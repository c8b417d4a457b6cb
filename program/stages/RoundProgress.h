// The progress line of --rounds on a terminal: the round, the rounds left,
// the heap and the time left, at most ten times a second, cleared at the end.
#ifndef KESTRAVA_PROGRAM_ROUNDPROGRESS_H
#define KESTRAVA_PROGRAM_ROUNDPROGRESS_H

#include <chrono>
#include <cstdint>

class CRoundProgress {
protected:
	typedef std::chrono::steady_clock TClock;
	int n_fd;            ///< where it goes: the real standard error
	bool b_terminal;     ///< nothing at all when not a terminal
	int n_round_num;
	TClock::time_point t_start, t_last;
	bool b_shown = false;

public:
	CRoundProgress(int n_stderr_fd, int n_rounds);
	/** After round n_round: the line, unless one was shown less than 0.1 s ago. */
	void Show(int n_round, int64_t n_heap);
	/** Clears a line shown (before any other text on standard error, and at the end). */
	void Clear();
};

#endif // KESTRAVA_PROGRAM_ROUNDPROGRESS_H
