// The library's codes for OpenGL uniform types.
#include "gl/shader/Shader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string s_Hex(int n_value)
{
	char p_s_buffer[32];
	std::snprintf(p_s_buffer, sizeof(p_s_buffer), "0x%X", unsigned(n_value));
	return p_s_buffer;
}

TEST(ParamTypeCodeTest, EveryUniformTypeHasItsCode)
{
	// OpenGL's enumerant values written out, so that a wrong constant on
	// either side shows
	struct TCase {
		int n_gl_type;
		int n_code;
	};
	const TCase p_cases[] = {
		{0x1406, 0x1100}, {0x8B50, 0x2100}, {0x8B51, 0x3100}, {0x8B52, 0x4100}, // float
		{0x1404, 0x1200}, {0x8B53, 0x2200}, {0x8B54, 0x3200}, {0x8B55, 0x4200}, // int
		{0x8B56, 0x1300}, {0x8B57, 0x2300}, {0x8B58, 0x3300}, {0x8B59, 0x4300}, // bool
		{0x1405, 0x1400}, {0x8DC6, 0x2400}, {0x8DC7, 0x3400}, {0x8DC8, 0x4400}, // unsigned
		{0x8B5A, 0x4500}, {0x8B5B, 0x9500}, {0x8B5C, 0x10500},                  // square
		{0x8B65, 0x6600}, {0x8B66, 0x8601}, {0x8B67, 0x6602},                   // non-square
		{0x8B68, 0xC603}, {0x8B69, 0x8604}, {0x8B6A, 0xC605},
		// samplers: 1D, 2D, 3D, cube, 1D shadow, 2D shadow, rect, rect shadow
		{0x8B5D, 0x1700}, {0x8B5E, 0x1701}, {0x8B5F, 0x1702}, {0x8B60, 0x1703},
		{0x8B61, 0x1704}, {0x8B62, 0x1705}, {0x8B63, 0x1706}, {0x8B64, 0x1707},
		// 1D array, 2D array, buffer, 1D array shadow, 2D array shadow, cube shadow
		{0x8DC0, 0x1708}, {0x8DC1, 0x1709}, {0x8DC2, 0x170A}, {0x8DC3, 0x170B},
		{0x8DC4, 0x170C}, {0x8DC5, 0x170D},
		// int samplers
		{0x8DC9, 0x170E}, {0x8DCA, 0x170F}, {0x8DCB, 0x1710}, {0x8DCC, 0x1711},
		{0x8DCD, 0x1712}, {0x8DCE, 0x1713}, {0x8DCF, 0x1714}, {0x8DD0, 0x1715},
		// unsigned int samplers
		{0x8DD1, 0x1716}, {0x8DD2, 0x1717}, {0x8DD3, 0x1718}, {0x8DD4, 0x1719},
		{0x8DD5, 0x171A}, {0x8DD6, 0x171B}, {0x8DD7, 0x171C}, {0x8DD8, 0x171D},
	};
	for(const TCase &t_case : p_cases) {
		SCOPED_TRACE(s_Hex(t_case.n_gl_type));
		EXPECT_EQ(s_Hex(n_ParamTypeCode(t_case.n_gl_type)), s_Hex(t_case.n_code));
	}
}

TEST(ParamTypeCodeTest, OtherEnumerantsHaveNoCode)
{
	const int p_unknown[] = {
		0x140A,         // GL_DOUBLE
		0, -1,
		0x1400, 0x1401, 0x1402, 0x1403, 0x1407, // the other data types around GL_INT..GL_FLOAT
		0x8B4F, 0x8B6B, // just outside the 2.0 / 2.1 uniform types
		0x8DBF, 0x8DD9, // just outside the GL_EXT_gpu_shader4 types
		0x1106, 0x2100, // codes are not types
		0x10000 | 0x1406, // a type with stray high bits
	};
	for(int n_type : p_unknown) {
		SCOPED_TRACE(s_Hex(n_type));
		EXPECT_EQ(n_ParamTypeCode(n_type), -1);
	}
}

} // namespace
