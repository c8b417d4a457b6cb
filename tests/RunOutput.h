// What the benchmark run prints on standard output and writes into its
// working directory, in the run's order: one list of each for every test of
// the run or of its stages that expects the run (or its beginning).
#ifndef KESTRAVA_TESTS_RUNOUTPUT_H
#define KESTRAVA_TESTS_RUNOUTPUT_H

#include <string>

/** The progress lines; the comments count the lines up to and including each. */
inline const char *const p_s_run_progress_list[] = {
	"create state guard\n",                                      // 1
	"create empty texture\n",                                    // 2
	"create noise texture\n",                                    // 3
	"create render-buffer for r2t (with depth buffer)\n",        // 4: the clock stage
	"render something to the texture\n",                         // 5
	"create render-buffer for multi r2t (with depth buffer)\n",  // 6: the MRT stage
	"bulid very simple shader, using CGLShader\n",               // 7
	"bulid box filter shader, using CGLShaderObject\n",          // 8: the box filter stage
	"\tusing low-level GL_ARB_fragment_program\n",               // 9: its pass 0
	"\tusing high-level OpenGL 2.0 core fragment shader\n",      // 10: its pass 1
	"cleanup\n"                                                  // 11
};

/** Number of progress lines of a complete run. */
const int n_run_progress_num = int(sizeof(p_s_run_progress_list) / sizeof(p_s_run_progress_list[0]));

/** The first n_line_num progress lines of the run as one text. */
inline std::string s_RunProgress(int n_line_num)
{
	std::string s_lines;
	for(int i = 0; i < n_line_num && i < n_run_progress_num; ++ i)
		s_lines += p_s_run_progress_list[i];
	return s_lines;
}

/** The files of a complete run, in the order they are written. */
inline const char *const p_s_run_file_list[] = {
	"0_empty.tga", "1_empty.tga", "2_noise.tga", "3_clock.tga", "4_left.tga",
	"5_right.tga", "6_clock_box_arbfp.tga", "7_clock_box_glsl.tga"
};

/** Number of files of a complete run. */
const int n_run_file_num = int(sizeof(p_s_run_file_list) / sizeof(p_s_run_file_list[0]));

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

#endif // KESTRAVA_TESTS_RUNOUTPUT_H
