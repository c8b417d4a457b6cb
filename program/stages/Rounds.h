// --rounds N: the whole run N times in the one context. Round 1 prints and
// writes as a run without the option; the later rounds print nothing, write
// nothing, compare their readbacks with round 1's, and every round's
// objects are asked for after its cleanup. The memory figures are taken
// after each stage and after the cleanup; after the last round the run's
// account goes to standard output and the growth verdict follows
// (docs/rounds.md).
#ifndef KESTRAVA_PROGRAM_ROUNDS_H
#define KESTRAVA_PROGRAM_ROUNDS_H

#include "program/stages/MemoryFigures.h"
#include "program/process/Options.h"
#include "program/stages/RoundSeries.h"
#include "program/stages/Stages.h"

#include <chrono>

class CRunCheck;

class CRounds {
protected:
	typedef std::chrono::steady_clock TClock;

	TRoundsData &r_data;
	CMemoryProbe t_probe;
	TMemoryFigures p_point[point_num]; ///< this round's figures
	TClock::time_point p_time[point_num];
	TMemoryFigures t_round_start;
	TClock::time_point t_start_time;

public:
	explicit CRounds(TRoundsData &r_rounds_data) : r_data(r_rounds_data) {}

	/** The figures and the time at n_point of the round running (the stages' hook). */
	void TakeFigures(EFigurePoint n_point);

	/** Starts a round: its start is the figures now. */
	void StartRound();
	/** The round's stages' own deltas, its time; added to the data as round n_round. */
	void EndRound(int n_round);
	/** The last figures after a cleanup. */
	const TMemoryFigures &r_LastFigures() const { return p_point[point_Cleanup]; }
	CMemoryProbe &r_Probe() { return t_probe; }
};

/**
 * Before a later round: what a run leaves enabled that the next round's
 * stages do not expect is disabled (GL_FRAGMENT_PROGRAM_ARB, which the box
 * filter's assembly pass enables and its release leaves enabled).
 */
void ResetLeftState();

// n_RunRounds, the rounds' entry point, is declared with the full run in Stages.h.

#endif // KESTRAVA_PROGRAM_ROUNDS_H
