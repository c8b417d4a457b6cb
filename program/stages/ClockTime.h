// The time the clock stage draws: the local time when the stage runs, or,
// once pinned (the later rounds of --rounds), the time it read last, so that
// every round draws the same clock.
#ifndef KESTRAVA_PROGRAM_CLOCKTIME_H
#define KESTRAVA_PROGRAM_CLOCKTIME_H

#include <ctime>

/** std::time, or the time read last while pinned. */
std::time_t t_ClockStageTime();

/** From now on t_ClockStageTime returns the time it read last (b_pin), or reads the clock again. */
void PinClockStageTime(bool b_pin);

#endif // KESTRAVA_PROGRAM_CLOCKTIME_H
