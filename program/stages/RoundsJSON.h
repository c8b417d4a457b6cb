// The rounds' data as JSON, for the run's record: the per-round (above
// n_max_bucket_num rounds, per-bucket) series of the memory figures after
// each cleanup with each bucket's minimum and maximum, each stage's own
// deltas, the times, the objects, the readbacks and the verdicts. Columns
// of numbers, one entry per bucket, so that the value stays a few MB for
// any number of rounds (docs/rounds.md).
#ifndef KESTRAVA_PROGRAM_ROUNDSJSON_H
#define KESTRAVA_PROGRAM_ROUNDSJSON_H

#include "program/stages/RoundSeries.h"

#include <nlohmann/json.hpp>

/** The "rounds" section of the record. */
nlohmann::ordered_json t_RoundsJSON(const TRoundsData &r_data);

#endif // KESTRAVA_PROGRAM_ROUNDSJSON_H
