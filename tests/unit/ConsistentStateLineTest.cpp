// The tests' reading of the line that --check-state prints after a stage:
// "\tstate record consistent with OpenGL (N values)" with N a positive
// decimal number, nothing before or after it.
#include "tests/support/RunOutput.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConsistentStateLine, OnlyTheWholeLineWithAPositiveCountIsTheLine)
{
	const struct {
		const char *p_s_line;
		bool b_is;
	} p_case_list[] = {
		{"\tstate record consistent with OpenGL (1 values)", true},
		{"\tstate record consistent with OpenGL (1234 values)", true},
		{"\tstate record consistent with OpenGL (0 values)", false}, // nothing compared
		{"\tstate record consistent with OpenGL (012 values)", false},
		{"\tstate record consistent with OpenGL (-3 values)", false},
		{"\tstate record consistent with OpenGL (1 2 values)", false},
		{"\tstate record consistent with OpenGL (N values)", false},
		{"\tstate record consistent with OpenGL ( values)", false},
		{"\tstate record consistent with OpenGL (values)", false},
		{"state record consistent with OpenGL (12 values)", false}, // without its tab
		{"\tstate record consistent with OpenGL (12 values)\n", false}, // with its line feed
		{"\tstate record consistent with OpenGL (12 values) ", false},
		{"\tstate record consistent with OpenGL (12 value)", false},
		{"\tall 12 OpenGL objects released", false},
		{"", false},
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(r_case.p_s_line);
		EXPECT_EQ(r_case.b_is, b_IsConsistentStateLine(r_case.p_s_line));
	}
}

} // namespace
