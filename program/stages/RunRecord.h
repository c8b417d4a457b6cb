// The run's record of --record FILE: what the run was given, what it met
// and what it did, as one JSON object (its fields: docs/record.md), written
// once whole however the run ends.
#ifndef KESTRAVA_PROGRAM_RUNRECORD_H
#define KESTRAVA_PROGRAM_RUNRECORD_H

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

struct TOptions;

/**
 * The record of one run of the program. main makes it (when --record is
 * given) and makes it the current one (p_run_record); the stages and the
 * run tell it what happens through the calls below, which change nothing
 * the run prints or asks OpenGL (only b_ReadContext asks OpenGL anything).
 * Each call keeps its facts in memory; n_Write writes them once, to the
 * file, with the same atomic replace as the images (image/FileReplacement):
 * the file holds a whole record or the one it had before.
 *
 * Sections of later capabilities: r_Section("NAME") gives the JSON value
 * kept under the top-level key NAME (null until it is first assigned), for
 * a capability to fill as it runs, e.g.
 *
 *     if(p_run_record)
 *         p_run_record->r_Section("rounds").push_back({{"round", n_round}, {"bytes", n_bytes}});
 *
 * The section goes into the record as it stands when it is written. Give
 * the section a name of its own (not one of the keys docs/record.md lists)
 * and describe its fields in docs/record.md; a new section leaves the format
 * version as it is, a changed or removed field raises it.
 */
class CRunRecord {
public:
	/** The record's "format": raised when a field changes meaning or goes. */
	static const int n_format_version = 1;

	explicit CRunRecord(const char *p_s_filename);

	/** "platform" ("glx" or "egl") and "device" (EGL's "N: DESCRIPTION"; null for none). */
	void SetPlatform(const char *p_s_platform, const char *p_s_device);
	/** "options": the command line after the program's name, as given (before GLUT takes its own). */
	void SetArguments(int n_arg_num, const char *const *p_arg_list);
	/** "settings": the program's options as read. */
	void SetOptions(const TOptions &r_options);
	/**
	 * "gl": GL_VENDOR, GL_RENDERER and GL_VERSION of the current context, and
	 * "workarounds": the driver workarounds active on it, decided as a state
	 * guard's record decides them. Asks OpenGL; false when a string is missing.
	 */
	bool b_ReadContext();

	/** A stage begins ("stages": its name and time); an earlier one still open is left unfinished. */
	void StageBegun(const char *p_s_stage);
	/** The current stage ended without failure. */
	void StageEnded();
	/**
	 * A check of --check-state ("checks"): p_s_kind "state" (after a stage)
	 * or "released" (after the cleanup); n_count the values or objects it
	 * compared; s_reason the error it printed, empty when it passed.
	 */
	void Check(const char *p_s_kind, bool b_passed, int n_count, const std::string &s_reason);
	/**
	 * The run's failure ("failure"), in the current stage: p_s_kind a word
	 * (docs/record.md lists them), s_message the error line's text after
	 * "error: ", p_s_back_end the shader back end it concerns or null,
	 * s_log the lines printed after the error line (the driver's log, the
	 * file and the reason; empty for none). The first failure is kept.
	 */
	void Failure(const char *p_s_kind, const std::string &s_message, const char *p_s_back_end = nullptr,
		const std::string &s_log = std::string());
	/** The message of the failure kept (empty before there is one). */
	std::string s_FailureMessage() const;
	/** The final error check found OpenGL errors ("opengl_errors"; the run goes on). */
	void OpenGLErrors();
	/** A file the run wrote whole ("files": its name and time). */
	void FileWritten(const char *p_s_filename);

	/** The section under the top-level key s_name, for a later capability to fill. */
	nlohmann::ordered_json &r_Section(const std::string &s_name);

	/**
	 * Writes the record with the exit status that the program's status
	 * n_status makes ("status": -1 is 255), or null for n_status_unknown.
	 * Returns n_status; when the record cannot be written, prints "error:
	 * cannot write the record FILE: REASON" on standard error and returns
	 * n_record_failed_status. The record is written once: later calls
	 * return n_status and do nothing.
	 */
	int n_Write(int n_status);

	/**
	 * The text n_Write would write had the run ended now with status
	 * n_status after the failure p_s_kind, s_message (in the current
	 * stage); the record itself stays as it is. For an end that cannot make
	 * it then (the display wait's handler).
	 */
	std::string s_TextOnFailure(int n_status, const char *p_s_kind, const std::string &s_message) const;

	/** Whether n_Write was called. */
	bool b_Written() const { return b_written; }

	/** n_Write's status for an end whose exit status is not known (an exit inside GLUT). */
	static const int n_status_unknown = -1000;

	/** Exit status of a run whose record could not be written. */
	static const int n_record_failed_status = 2;

protected:
	/** The record's text with the status n_status (n_Write's rule). */
	std::string s_Text(int n_status) const;

	/** Seconds since the record was made, and the wall clock as ISO 8601 UTC. */
	nlohmann::ordered_json t_Time() const;

	std::string s_filename;
	std::chrono::steady_clock::time_point t_start;
	nlohmann::ordered_json t_record;
	nlohmann::ordered_json t_sections;
	bool b_stage_open = false;
	bool b_written = false;
};

/** The record of the program's run while it runs; null without --record (every call site asks). */
extern CRunRecord *p_run_record;

/**
 * A failure's error line: prints "error: " and the formatted message and a
 * line feed on standard error (one write, as a single fprintf would), tells
 * the record (when there is one) of the failure of kind p_s_kind, and
 * returns false, for the stage to return in turn.
 */
bool b_RunError(const char *p_s_kind, const char *p_s_format, ...) __attribute__((format(printf, 2, 3)));

/**
 * A refused shader build, after its error line and logs are printed: tells
 * the record (when there is one) of the failure p_s_kind ("compile", "link"
 * or "build" when the library gave no log) with its back end and log.
 */
void RecordShaderFailure(const char *p_s_kind, const char *p_s_message, const char *p_s_back_end,
	const char *p_s_log);

#endif // KESTRAVA_PROGRAM_RUNRECORD_H
