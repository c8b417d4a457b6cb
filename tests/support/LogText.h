// The info logs that the shader layers hand out, as the tests compare them.
#ifndef KESTRAVA_TESTS_SUPPORT_LOGTEXT_H
#define KESTRAVA_TESTS_SUPPORT_LOGTEXT_H

#include <string>

namespace testlog {

/** The log as a text, "(null)" for none; frees it with delete[], as its caller must, and clears the pointer. */
inline std::string s_TakeLog(char *&r_p_s_log)
{
	const std::string s_log = (r_p_s_log)? r_p_s_log : "(null)";
	delete[] r_p_s_log;
	r_p_s_log = nullptr;
	return s_log;
}

} // namespace testlog

#endif // KESTRAVA_TESTS_SUPPORT_LOGTEXT_H
