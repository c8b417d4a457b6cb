// What the benchmark run prints on standard output and writes into its
// working directory, in the run's order: one list of each for every test of
// the run or of its stages that expects the run (or its beginning).
#ifndef KESTRAVA_TESTS_SUPPORT_RUNOUTPUT_H
#define KESTRAVA_TESTS_SUPPORT_RUNOUTPUT_H

#include "run/RunLayout.h"

#include <string>

/** The first n_line_num progress lines of the run as one text. */
inline std::string s_RunProgress(int n_line_num)
{
	std::string s_lines;
	for(int i = 0; i < n_line_num && i < n_run_progress_num; ++ i)
		s_lines += p_s_run_progress_list[i];
	return s_lines;
}

/**
 * Whether s_line (without its line feed) is the line that --check-state
 * prints after a stage: "\tstate record consistent with OpenGL (N values)",
 * N a positive decimal number.
 */
inline bool b_IsConsistentStateLine(const std::string &s_line)
{
	const std::string s_head = "\tstate record consistent with OpenGL (", s_tail = " values)";
	if(s_line.size() <= s_head.size() + s_tail.size() || s_line.compare(0, s_head.size(), s_head) ||
	   s_line.compare(s_line.size() - s_tail.size(), s_tail.size(), s_tail))
		return false;
	const std::string s_number = s_line.substr(s_head.size(), s_line.size() - s_head.size() - s_tail.size());
	return s_number[0] != '0' && s_number.find_first_not_of("0123456789") == std::string::npos;
}

#endif // KESTRAVA_TESTS_SUPPORT_RUNOUTPUT_H
