// The debug messages of a run as JSON, for the run's record.
#ifndef KESTRAVA_PROGRAM_DEBUGOUTPUTJSON_H
#define KESTRAVA_PROGRAM_DEBUGOUTPUTJSON_H

#include <nlohmann/json.hpp>

class CDebugOutput;

/**
 * The collection of r_output as one object, keys in this order:
 * "interface" ("GL_KHR_debug", "GL_ARB_debug_output" or null where the
 * context had neither); "counts", every message that came per severity
 * ({"high": H, "medium": M, "low": L, "notification": N}); "messages", the
 * kept ones in the order they came, each {"stage", "round" (0 without
 * rounds), "source", "type", "severity", "id", "text", "count"} with the
 * names the "debug: " lines use ("API", "error", "high", ...); and
 * "counted_only", per key that reached its limit {"stage", "round",
 * "source", "type", "severity", "id", "count"}, count being the messages it
 * did not keep.
 */
nlohmann::ordered_json t_DebugOutputJson(const CDebugOutput &r_output);

#endif // KESTRAVA_PROGRAM_DEBUGOUTPUTJSON_H
