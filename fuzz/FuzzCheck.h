// Invariant checks of the fuzz targets. A failed check names itself on
// standard error and aborts; libFuzzer reports the abort as a crash and
// saves the input that caused it. Also the plain readings of an input that
// several targets share.
#ifndef KESTRAVA_FUZZ_FUZZCHECK_H
#define KESTRAVA_FUZZ_FUZZCHECK_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#define FUZZ_CHECK(b_condition) \
	do { \
		if(!(b_condition)) { \
			std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #b_condition, __FILE__, __LINE__); \
			std::abort(); \
		} \
	} while(0)

namespace fuzz {

/**
 * The header of a run's file (32-bit, 256 by 256 pixels, top to bottom) and
 * the size of such a file, written out here rather than taken from the
 * verifier, whose decoding the verifier's targets check against them.
 */
const size_t n_run_header_size = 18, n_run_file_size = n_run_header_size + 256 * 256 * 4;

/** Whether the input starts with the header of a run's file. */
inline bool b_HasRunHeader(const uint8_t *p_data, size_t n_size)
{
	static const unsigned char p_header[n_run_header_size] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 32, 0x20};
	return n_size >= n_run_header_size && std::equal(p_header, p_header + n_run_header_size, p_data);
}

/** The input up to its first NUL (or all of it): the text a C string would hold. */
inline std::string s_Text(const uint8_t *p_data, size_t n_size, size_t n_from = 0)
{
	std::string s_text;
	for(size_t i = n_from; i < n_size && p_data[i]; ++ i)
		s_text += char(p_data[i]);
	return s_text;
}

/** The six ASCII white-space characters (isspace in the "C" locale). */
inline bool b_IsSpace(char n_char)
{
	return n_char == ' ' || n_char == '\t' || n_char == '\n' ||
		n_char == '\v' || n_char == '\f' || n_char == '\r';
}

/** The "|"-separated items of a list as written, empty ones included; none for an empty list. */
inline std::vector<std::string> v_Items(const std::string &s_list)
{
	std::vector<std::string> v_items;
	if(s_list.empty())
		return v_items;
	size_t n_from = 0;
	for(size_t n_bar; (n_bar = s_list.find('|', n_from)) != std::string::npos; n_from = n_bar + 1)
		v_items.push_back(s_list.substr(n_from, n_bar - n_from));
	v_items.push_back(s_list.substr(n_from));
	return v_items;
}

} // namespace fuzz

#endif // KESTRAVA_FUZZ_FUZZCHECK_H
