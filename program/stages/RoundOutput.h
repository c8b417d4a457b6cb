// What the later rounds of --rounds print: nothing on standard output (the
// stage lines are round 1's), and on standard error the same messages as a
// first round, each "error: " or "warning: " line naming its round.
#ifndef KESTRAVA_PROGRAM_ROUNDOUTPUT_H
#define KESTRAVA_PROGRAM_ROUNDOUTPUT_H

#include <string>

/**
 * Between Begin and End, descriptor 1 goes to /dev/null (with b_quiet_stdout)
 * and descriptor 2 into a memory file; End writes what descriptor 2 received
 * to the real standard error, "round R: " put after each leading "error: "
 * and "warning: ", so that the stages' own messages (and the driver's) are
 * kept and say their round. Descriptors, not streams, are redirected, so
 * that the stages print as they always do.
 */
class CRoundOutput {
protected:
	int n_stdout_fd = -1;  ///< the real standard output while redirected, else -1
	int n_stderr_fd = -1;  ///< the real standard error (kept open from the constructor)
	int n_null_fd = -1;    ///< /dev/null
	int n_memory_fd = -1;  ///< where descriptor 2 goes while redirected
	bool b_redirected = false;

public:
	/** Opens /dev/null and the memory file; b_Ready says whether both are there. */
	CRoundOutput();
	~CRoundOutput();
	CRoundOutput(const CRoundOutput&) = delete;
	CRoundOutput &operator=(const CRoundOutput&) = delete;

	bool b_Ready() const;
	/** The real standard error, also while redirected (for the progress line). */
	int n_StandardError() const { return n_stderr_fd; }

	void Begin(bool b_quiet_stdout);
	/** Restores descriptors 1 and 2 and passes on what 2 received, naming n_round; returns that text. */
	std::string End(int n_round);
};

/** s_text with "round R: " after each "error: " or "warning: " that begins a line. */
std::string s_NameRound(const std::string &s_text, int n_round);

#endif // KESTRAVA_PROGRAM_ROUNDOUTPUT_H
