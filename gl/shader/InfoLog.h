// Assembly of the info logs that the shader layers hand to their callers.
#ifndef KESTRAVA_GL_SHADER_INFOLOG_H
#define KESTRAVA_GL_SHADER_INFOLOG_H

#include <GL/gl.h>

#include <cstddef>
#include <cstring>
#include <new>

/**
 * The text pointer an operation with a p_s_info_log argument writes to: the
 * caller's, cleared, or for a null p_s_info_log one of its own, whose text
 * is deleted when the operation ends (the messages are then discarded).
 */
class CInfoLogTarget {
protected:
	char *p_s_Discarded;
	char **p_s_Target;

public:
	explicit CInfoLogTarget(char **p_s_info_log)
		:p_s_Discarded(nullptr), p_s_Target((p_s_info_log)? p_s_info_log : &p_s_Discarded)
	{
		*p_s_Target = nullptr;
	}
	~CInfoLogTarget() { delete[] p_s_Discarded; }
	CInfoLogTarget(const CInfoLogTarget &r_other) = delete;
	CInfoLogTarget &operator =(const CInfoLogTarget &r_other) = delete;

	char **p_s_Log() const { return p_s_Target; }
};

/**
 * Appends one section to an info log: a new buffer of exactly the old text,
 * the separator "\n\n" (only when there is an old text), the header and a
 * message of n_message_size bytes (its terminating zero included), which
 * f_fill writes in place behind the header (so an OpenGL info log can be
 * fetched straight into it). The old buffer is deleted and *p_s_info_log
 * points to the new one. When the buffer cannot be allocated, returns false
 * and leaves *p_s_info_log as it was.
 */
template <class TFill>
bool b_AppendInfoLogSection(char **p_s_info_log, const char *p_s_header,
	size_t n_message_size, TFill f_fill)
{
	char *p_s_old = *p_s_info_log;
	const size_t n_old_length = (p_s_old)? std::strlen(p_s_old) : 0;
	const size_t n_separator_length = (p_s_old)? 2 : 0;
	const size_t n_header_length = std::strlen(p_s_header);
	if(!n_message_size)
		n_message_size = 1; // room for the terminating zero at least
	const size_t n_size = n_old_length + n_separator_length + n_header_length + n_message_size;
	char *p_s_new = new(std::nothrow) char[n_size];
	if(!p_s_new)
		return false;
	char *p_s_dest = p_s_new;
	if(p_s_old) {
		std::memcpy(p_s_dest, p_s_old, n_old_length);
		std::memcpy(p_s_dest + n_old_length, "\n\n", 2);
		p_s_dest += n_old_length + 2;
	}
	std::memcpy(p_s_dest, p_s_header, n_header_length);
	p_s_dest += n_header_length;
	*p_s_dest = 0;
	f_fill(p_s_dest);
	p_s_new[n_size - 1] = 0; // whatever the fill wrote, the text ends in the buffer
	delete[] p_s_old;
	*p_s_info_log = p_s_new;
	return true;
}

/** Appends a section whose message is a plain text. */
inline bool b_AppendInfoLogText(char **p_s_info_log, const char *p_s_header, const char *p_s_message)
{
	const size_t n_size = std::strlen(p_s_message) + 1;
	return b_AppendInfoLogSection(p_s_info_log, p_s_header, n_size,
		[=](char *p_s_dest) { std::memcpy(p_s_dest, p_s_message, n_size); });
}

/**
 * Appends the info log of a GLSL shader or program object as a section, when
 * it has one: p_get_iv(n_object, n_length_pname, &length) asks its length
 * (the terminating zero included), and a length above 1 is fetched with
 * p_get_log(n_object, length, nullptr, buffer) straight behind the header.
 * The two interfaces differ only in those entry points. False when the
 * buffer cannot be allocated (the log is then as it was).
 */
template <class TObject, class TGetIv, class TGetLog>
bool b_AppendObjectInfoLog(char **p_s_info_log, const char *p_s_header, TObject n_object,
	TGetIv p_get_iv, GLenum n_length_pname, TGetLog p_get_log)
{
	GLint n_log_length = 0;
	p_get_iv(n_object, n_length_pname, &n_log_length);
	if(n_log_length <= 1)
		return true;
	return b_AppendInfoLogSection(p_s_info_log, p_s_header, size_t(n_log_length),
		[=](char *p_s_dest) { p_get_log(n_object, n_log_length, nullptr, p_s_dest); });
}

#endif // KESTRAVA_GL_SHADER_INFOLOG_H
