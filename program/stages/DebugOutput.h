// --debug-output: the driver's own messages (GL_KHR_debug, or
// GL_ARB_debug_output before it), each filed under the stage whose call
// caused it, and the debug groups that show the stages to a trace or a frame
// debugger. Without the option nothing here makes an OpenGL call: every hook
// below does nothing while no CDebugOutput is the run's (p_debug_output).
#ifndef KESTRAVA_PROGRAM_DEBUGOUTPUT_H
#define KESTRAVA_PROGRAM_DEBUGOUTPUT_H

#include <GL/gl.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

/** One message the driver gave, kept once with the number of times it came. */
struct TDebugMessage {
	std::string s_stage; ///< the innermost group open when it came ("clock", "box filter pass 0", ...)
	int n_round;         ///< the round of the run, 0 when the run has no rounds
	GLenum n_source, n_type, n_severity;
	GLuint n_id;
	std::string s_text;  ///< the driver's own words
	int n_count;         ///< how many times it came
};

/** Messages of one key (stage, round, source, type, id, severity) beyond the kept ones. */
struct TDebugOverflow {
	std::string s_stage;
	int n_round;
	GLenum n_source, n_type, n_severity;
	GLuint n_id;
	int n_count; ///< messages of this key that were counted, not kept
};

/**
 * The run's collection of debug messages. The messages are synchronous (each
 * comes inside the call that caused it), so the stage open at that time is
 * the stage of the call. A message whose key and text were kept before only
 * adds to that one's count; a key keeps at most n_max_kept_per_key different
 * texts, the rest of its messages are counted in its overflow. Each message
 * kept is printed once, when it first comes, on the stream given (standard
 * error) as one line "debug: [round N, ]STAGE: SOURCE TYPE, severity SEVERITY,
 * id ID: TEXT".
 */
class CDebugOutput {
public:
	static const int n_max_kept_per_key = 100;

	/** What the context offered; set by b_Start. */
	enum EInterface {
		interface_None,      ///< neither extension: no message, no group, no label
		interface_KHR,       ///< GL_KHR_debug or OpenGL 4.3: messages, groups and labels
		interface_ARB        ///< GL_ARB_debug_output: messages only
	};

	explicit CDebugOutput(std::FILE *p_stream = stderr);
	CDebugOutput(const CDebugOutput &r_other) = delete;
	CDebugOutput &operator =(const CDebugOutput &r_other) = delete;
	/** Takes the callback back from OpenGL (the context must still be current). */
	~CDebugOutput();

	/**
	 * On the current context: loads the entry points, turns every message
	 * on (but the groups' own push and pop notices), makes the output
	 * synchronous and installs the callback. Where neither extension is
	 * there, prints one "warning: ..." line on standard error and returns
	 * false; the run goes on without messages.
	 */
	bool b_Start();
	EInterface n_Interface() const { return n_interface; }

	/** The round that the messages from now on belong to (0: no rounds). */
	void SetRound(int n_round) { n_current_round = n_round; }

	/** Opens a debug group named p_s_name: the stage of the messages until its EndGroup. */
	void BeginGroup(const char *p_s_name);
	/** Closes the innermost group. */
	void EndGroup();
	/** glObjectLabel of name n_name in OpenGL's namespace n_identifier (GL_TEXTURE, ...); 0 is skipped. */
	void Label(GLenum n_identifier, GLuint n_name, const std::string &s_label) const;

	/** Files one message under the current stage and round (what the callback does). */
	void Receive(GLenum n_source, GLenum n_type, GLuint n_id, GLenum n_severity, const std::string &s_text);

	const std::vector<TDebugMessage> &r_Messages() const { return v_messages; }
	/** The keys that reached the limit, with the messages they did not keep. */
	std::vector<TDebugOverflow> v_Overflows() const;
	/** Every message that came of severity n_severity, kept or not. */
	int n_Count(GLenum n_severity) const;

	/**
	 * The run's account on p_stream: "debug output: messages N (high H,
	 * medium M, low L, notification N), kept K (R with their repeats),
	 * counted only D" (K different messages printed, R messages in all that
	 * were theirs, D beyond the limit of their keys).
	 */
	void PrintAccount(std::FILE *p_stream) const;

	/** The current stage's name: the innermost open group, or "(outside the stages)". */
	const std::string &r_Stage() const;

private:
	typedef std::tuple<std::string, int, GLenum, GLenum, GLuint, GLenum> TKey; ///< stage, round, source, type, id, severity
	struct TKeyState {
		int n_kept = 0;     ///< different texts kept
		int n_overflow = 0; ///< messages counted, not kept
	};

	std::FILE *p_stream;
	EInterface n_interface = interface_None;
	int n_current_round = 0;
	std::vector<std::string> v_group_stack;
	std::vector<TDebugMessage> v_messages;
	std::map<TKey, TKeyState> t_keys;
	std::vector<TKey> v_key_order; ///< the keys in the order they first came
	std::map<std::pair<TKey, std::string>, size_t> t_kept_index;
	std::map<GLenum, int> t_severity_count;

	void PrintMessage(const TDebugMessage &r_message) const;
};

/** The names of the message fields, as the lines and the record give them ("API", "error", "high", ...). */
const char *p_s_DebugSourceName(GLenum n_source);
const char *p_s_DebugTypeName(GLenum n_type);
const char *p_s_DebugSeverityName(GLenum n_severity);

/** The run's debug output: null without --debug-output. */
extern CDebugOutput *p_debug_output;

/**
 * A debug group for the lifetime of the object (a stage, a box filter pass);
 * nothing without the run's debug output.
 */
class CDebugGroup {
public:
	explicit CDebugGroup(const char *p_s_name);
	~CDebugGroup();
	CDebugGroup(const CDebugGroup &r_other) = delete;
	CDebugGroup &operator =(const CDebugGroup &r_other) = delete;

private:
	CDebugOutput *p_output; ///< the one that opened the group, or null
};

#endif // KESTRAVA_PROGRAM_DEBUGOUTPUT_H
