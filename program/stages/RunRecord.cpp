// The run's record (see RunRecord.h).
#include "program/stages/RunRecord.h"

#include "program/process/Options.h"

#include "gl/extensions/DriverWorkarounds.h"
#include "image/FileReplacement.h"
#include "run/RunLayout.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

// Gathers the facts of a run as JSON in memory and turns them into one text at the end. The
// constructor lays out the record's own keys, and later calls fill them in or append to the
// stages, checks and files arrays. StageBegun and StageEnded share b_stage_open with Failure,
// which uses it to tell whether an error fell inside a stage. Sections stay apart in t_sections
// until s_Text merges them into a copy. The two free functions at the end pass failures on through
// p_run_record, which may be null, so both test it.
CRunRecord *p_run_record = nullptr;

namespace {

using TJSON = nlohmann::ordered_json;

/** The wall clock now, "YYYY-MM-DDTHH:MM:SS.mmmZ". */
std::string s_UTCNow()
{
	struct timespec t_now = {};
	clock_gettime(CLOCK_REALTIME, &t_now);
	struct tm t_utc = {};
	gmtime_r(&t_now.tv_sec, &t_utc);
	char p_s_text[64];
	const size_t n_length = std::strftime(p_s_text, sizeof(p_s_text), "%Y-%m-%dT%H:%M:%S", &t_utc);
	// The milliseconds go in right after what strftime wrote. The division truncates, so 999999999
	// ns gives .999 and never a four-digit 1000.
	std::snprintf(p_s_text + n_length, sizeof(p_s_text) - n_length, ".%03ldZ", long(t_now.tv_nsec / 1000000));
	return p_s_text;
}

} // namespace

CRunRecord::CRunRecord(const char *p_s_filename)
	:s_filename(p_s_filename), t_start(std::chrono::steady_clock::now())
{
	// the keys in the order docs/record.md lists them
	t_record["format"] = n_format_version;
	// ordered_json keeps keys in the order of insertion, and assigning to an existing key leaves
	// it in place. Setting each key here therefore fixes the file's order, whatever order the
	// later calls come in.
	t_record["program"] = "kestrava-bench";
	t_record["started"] = s_UTCNow();
	t_record["status"] = nullptr;
	t_record["platform"] = nullptr;
	t_record["device"] = nullptr;
	t_record["options"] = TJSON::array();
	t_record["settings"] = TJSON::object();
	t_record["gl"] = nullptr;
	t_record["workarounds"] = nullptr;
	t_record["stages"] = TJSON::array();
	t_record["checks"] = TJSON::array();
	t_record["failure"] = nullptr;
	t_record["opengl_errors"] = false;
	t_record["files"] = TJSON::array();
	// the run's layout, so that readers take the file list and the stages from here
	TJSON t_layout;
	t_layout["files"] = TJSON(std::vector<std::string>(p_s_run_file_list, p_s_run_file_list + n_run_file_num));
	t_layout["file_size"] = n_run_file_size;
	t_layout["stages"] = TJSON(std::vector<std::string>(p_s_run_stage_list, p_s_run_stage_list + stage_Count));
	t_record["layout"] = std::move(t_layout);
	t_sections = TJSON::object();
}

void CRunRecord::SetPlatform(const char *p_s_platform, const char *p_s_device)
{
	t_record["platform"] = p_s_platform;
	// The null test must come first: a JSON string cannot be built from a null pointer. TJSON() is
	// the JSON null.
	t_record["device"] = (p_s_device)? TJSON(p_s_device) : TJSON();
}

void CRunRecord::SetArguments(int n_arg_num, const char *const *p_arg_list)
{
	TJSON t_options = TJSON::array();
	// Starts at 1 to skip the program's name: {"prog", "--record", "a.json"} gives ["--record",
	// "a.json"].
	for(int i = 1; i < n_arg_num; ++ i)
		t_options.push_back(p_arg_list[i]);
	t_record["options"] = std::move(t_options);
}

void CRunRecord::SetOptions(const TOptions &r_options)
{
	TJSON t_settings;
	t_settings["portable_filter"] = r_options.b_PortableFilter;
	t_settings["check_state"] = r_options.b_CheckState;
	t_settings["gl_info"] = r_options.b_GLInfo;
	t_settings["list_devices"] = r_options.b_ListDevices;
	t_settings["platform"] = p_s_PlatformName(r_options.n_Platform);
	t_settings["device"] = (r_options.b_DeviceGiven)? TJSON(r_options.n_Device) : TJSON();
	t_settings["record"] = (r_options.p_s_Record)? TJSON(r_options.p_s_Record) : TJSON();
	t_record["settings"] = std::move(t_settings);
}

bool CRunRecord::b_ReadContext()
{
	const struct {
		GLenum n_name;
		const char *p_s_name;
	} p_string_list[] = {{GL_VENDOR, "GL_VENDOR"}, {GL_RENDERER, "GL_RENDERER"}, {GL_VERSION, "GL_VERSION"}};
	TJSON t_gl;
	bool b_all = true;
	for(const auto &r_string : p_string_list) {
		const GLubyte *p_s_value = glGetString(r_string.n_name);
		t_gl[r_string.p_s_name] = (p_s_value)? TJSON(reinterpret_cast<const char*>(p_s_value)) : TJSON();
		// A missing string does not stop the loop: it is stored as null, the remaining ones are
		// still asked for, and the workarounds are still listed.
		b_all = b_all && p_s_value;
	}
	t_record["gl"] = std::move(t_gl);
	TDriverFacts t_driver; // decided as a guard's record decides them
	t_driver.Decide();
	TJSON t_workarounds = TJSON::array();
	for(int i = 0; i < workaround_Count; ++ i) {
		if(t_driver.b_Workaround[i])
			t_workarounds.push_back(CGLDriverWorkarounds::p_Table()[i].p_s_name);
	}
	t_record["workarounds"] = std::move(t_workarounds);
	return b_all;
}

TJSON CRunRecord::t_Time() const
{
	// Elapsed time comes from the steady clock, so setting the system's clock during a run shifts
	// "utc" but not "seconds".
	const double f_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t_start).count();
	return TJSON{{"seconds", f_seconds}, {"utc", s_UTCNow()}};
}

void CRunRecord::StageBegun(const char *p_s_stage)
{
	TJSON t_stage;
	t_stage["name"] = p_s_stage;
	t_stage["begun"] = t_Time();
	t_stage["ended"] = nullptr;
	t_record["stages"].push_back(std::move(t_stage));
	b_stage_open = true;
}

void CRunRecord::StageEnded()
{
	// The flag is set only after a stage is pushed, so past this test back() has an element. A
	// second call in a row leaves the first end time alone.
	if(!b_stage_open)
		return;
	t_record["stages"].back()["ended"] = t_Time();
	b_stage_open = false;
}

void CRunRecord::Check(const char *p_s_kind, bool b_passed, int n_count, const std::string &s_reason)
{
	TJSON t_check;
	t_check["kind"] = p_s_kind;
	const TJSON &r_stages = t_record["stages"];
	// Takes the last stage begun even if it has ended, so a check after the cleanup carries that
	// stage's name; null before any stage.
	t_check["stage"] = (r_stages.empty())? TJSON() : r_stages.back()["name"];
	t_check["passed"] = b_passed;
	// A count of 0 is kept as 0; a negative one means no count and becomes null.
	t_check["count"] = (n_count >= 0)? TJSON(n_count) : TJSON();
	t_check["reason"] = (b_passed)? TJSON() : TJSON(s_reason);
	t_record["checks"].push_back(std::move(t_check));
}

void CRunRecord::Failure(const char *p_s_kind, const std::string &s_message, const char *p_s_back_end,
	const std::string &s_log)
{
	if(!t_record["failure"].is_null())
		return; // the first failure is the run's: what follows comes of it
	const TJSON &r_stages = t_record["stages"];
	TJSON t_failure;
	// Unlike Check, this names a stage only while one is open; a failure between stages gets null.
	t_failure["stage"] = (b_stage_open)? r_stages.back()["name"] : TJSON();
	t_failure["kind"] = p_s_kind;
	t_failure["message"] = s_message;
	t_failure["back_end"] = (p_s_back_end)? TJSON(p_s_back_end) : TJSON();
	t_failure["log"] = (s_log.empty())? TJSON() : TJSON(s_log);
	t_failure["time"] = t_Time();
	t_record["failure"] = std::move(t_failure);
}

std::string CRunRecord::s_FailureMessage() const
{
	const TJSON &r_failure = t_record["failure"];
	return (r_failure.is_null())? std::string() : r_failure["message"].get<std::string>();
}

void CRunRecord::OpenGLErrors()
{
	t_record["opengl_errors"] = true;
}

void CRunRecord::FileWritten(const char *p_s_filename)
{
	TJSON t_file;
	t_file["name"] = p_s_filename;
	t_file["written"] = t_Time();
	t_record["files"].push_back(std::move(t_file));
}

TJSON &CRunRecord::r_Section(const std::string &s_name)
{
	// Creates the section as null on first use. ordered_json keeps its members in a vector, so
	// adding another section can move this one: do not hold the reference across a call with a new
	// name.
	return t_sections[s_name];
}

std::string CRunRecord::s_Text(int n_status) const
{
	TJSON t_whole = t_record;
	// The unknown status is tested before the mask, which would turn -1000 into a plausible 24.
	// The mask keeps the low eight bits, so -1 becomes 255 and 256 becomes 0.
	t_whole["status"] = (n_status == n_status_unknown)? TJSON() : TJSON(n_status & 0xff);
	for(auto &r_section : t_sections.items()) {
		if(!t_whole.contains(r_section.key())) // a section never hides one of the record's own fields
			t_whole[r_section.key()] = r_section.value();
	}
	// Set after the merge, so this time replaces any section named "finished".
	t_whole["finished"] = t_Time();
	// bytes that are not UTF-8 (a driver's log, a file name) become U+FFFD
	return t_whole.dump(1, '\t', false, TJSON::error_handler_t::replace) + "\n";
}

std::string CRunRecord::s_TextOnFailure(int n_status, const char *p_s_kind, const std::string &s_message) const
{
	// The copy brings along the open stage, the start time and any failure already kept; in that
	// last case the new message is ignored, as Failure keeps the first.
	CRunRecord t_copy(*this);
	t_copy.Failure(p_s_kind, s_message);
	return t_copy.s_Text(n_status);
}

int CRunRecord::n_Write(int n_status)
{
	if(b_written)
		return n_status;
	// Set before the attempt, so a failed write is not tried again and a later call returns its
	// own n_status.
	b_written = true;
	const std::string s_text = s_Text(n_status);
	CFileReplacement t_file(s_filename.c_str());
	// The order matters: the commit is reached only once the whole text has been written.
	if(t_file.b_Opened() && t_file.b_Write(s_text.data(), s_text.size()) && t_file.b_Commit())
		return n_status;
	std::fprintf(stderr, "error: cannot write the record %s: %s\n", s_filename.c_str(), std::strerror(errno));
	return n_record_failed_status;
}

bool b_RunError(const char *p_s_kind, const char *p_s_format, ...)
{
	va_list t_args, t_copy;
	va_start(t_args, p_s_format);
	// vsnprintf uses up t_args, so the long-message path below needs a list of its own.
	va_copy(t_copy, t_args);
	// one buffered write of the whole line, as fprintf(stderr, "error: ...\n") makes
	char p_s_line[1024];
	const int n_length = std::vsnprintf(p_s_line, sizeof(p_s_line), p_s_format, t_args);
	va_end(t_args);
	if(n_length >= 0 && size_t(n_length) < sizeof(p_s_line) - 1)
		std::fprintf(stderr, "error: %s\n", p_s_line);
	else {
		std::fputs("error: ", stderr); // a message this long is unusual; no heap is needed for it either
		std::vfprintf(stderr, p_s_format, t_copy);
		std::fputc('\n', stderr);
	}
	va_end(t_copy);
	// Messages up to 1023 characters are recorded whole; from 1024 on the buffer holds a cut text,
	// so a fixed note stands in for it.
	if(p_run_record && n_length >= 0)
		p_run_record->Failure(p_s_kind, (size_t(n_length) < sizeof(p_s_line))? p_s_line : "(message too long)");
	return false;
}

void RecordShaderFailure(const char *p_s_kind, const char *p_s_message, const char *p_s_back_end,
	const char *p_s_log)
{
	// A null log becomes an empty string, which Failure stores as null.
	if(p_run_record)
		p_run_record->Failure(p_s_kind, p_s_message, p_s_back_end, (p_s_log)? p_s_log : "");
}
