// Every allocation of the info logs of the three low-level shaders fails in
// turn, with every stage and the link reporting a warning: the operation
// returns false and the log holds what it held before that allocation (null,
// or the complete earlier sections), which the caller still frees.
#include "gl/shader/ARBProgram.h"
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "tests/alloc/AllocSweep.h"
#include "tests/alloc/CompleteContext.h"
#include "tests/support/LogText.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

const char *const p_s_vertex_glsl = "void main() { gl_Position = ftransform(); }\n";
const char *const p_s_geometry_glsl = "void main() { EmitVertex(); }\n";
const char *const p_s_fragment_glsl = "void main() { gl_FragColor = vec4(1.0); }\n";
const char *const p_s_vertex_program = "!!ARBvp1.0\nMOV result.position, vertex.position;\nEND\n";
const char *const p_s_fragment_program = "!!ARBfp1.0\nMOV result.color, fragment.color;\nEND\n";

std::string s_Section(const char *p_s_header, const char *p_s_message)
{
	return std::string(p_s_header) + p_s_message;
}

struct TBackEnd {
	const char *p_s_name;
	std::function<bool()> f_supported; ///< loads the entry points
	std::function<CGLShader*()> f_make;
	std::vector<std::string> v_compile_sections;
	std::string s_link_log; ///< none for assembly programs, which are not linked
};

void PrintTo(const TBackEnd &r_back_end, std::ostream *p_stream)
{
	*p_stream << r_back_end.p_s_name;
}

const TBackEnd p_back_end_list[] = {
	{"CGL_ARB_program", []() { return CGL_ARB_program::b_Supported(true, true); },
		[]() -> CGLShader* { return new CGL_ARB_program(p_s_vertex_program, p_s_fragment_program); },
		{s_Section("=== vertex program (ARB) ===\n", alloc::p_s_vertex_program_warning),
		 s_Section("=== fragment program (ARB) ===\n", alloc::p_s_fragment_program_warning)}, ""},
	{"CGL_ARB_shader", []() { return CGL_ARB_shader::b_Supported(true, true); },
		[]() -> CGLShader* { return new CGL_ARB_shader(p_s_vertex_glsl, p_s_fragment_glsl); },
		{s_Section("=== vertex shader (ARB) ===\n", alloc::p_s_vertex_warning),
		 s_Section("=== fragment shader (ARB) ===\n", alloc::p_s_fragment_warning)},
		s_Section("=== shader (ARB) ===\n", alloc::p_s_link_warning)},
	{"CGL_Core_shader", []() { return CGL_Core_shader::b_Supported(true, true, true); },
		[]() -> CGLShader* { return new CGL_Core_shader(p_s_vertex_glsl, p_s_geometry_glsl,
			p_s_fragment_glsl); },
		{s_Section("=== vertex shader (OpenGL 2.0 core) ===\n", alloc::p_s_vertex_warning),
		 s_Section("=== geometry shader (EXT) ===\n", alloc::p_s_geometry_warning),
		 s_Section("=== fragment shader (OpenGL 2.0 core) ===\n", alloc::p_s_fragment_warning)},
		s_Section("=== shader (OpenGL 2.0 core) ===\n", alloc::p_s_link_warning)}
};

/** The first n sections joined as the logs join them. */
std::string s_Sections(const std::vector<std::string> &r_v_sections, size_t n_section_num)
{
	std::string s_log;
	for(size_t i = 0; i < n_section_num; ++ i)
		s_log += ((i)? "\n\n" : "") + r_v_sections[i];
	return s_log;
}

class CInfoLogAllocTest : public ::testing::TestWithParam<TBackEnd> {
protected:
	std::unique_ptr<CGLShader> p_shader;

	void SetUp() override
	{
		alloc::ScriptCompleteContext();
		ASSERT_TRUE(GetParam().f_supported());
		p_shader.reset(GetParam().f_make());
	}
};

TEST_P(CInfoLogAllocTest, ACompileThatCannotGrowItsLogKeepsTheEarlierSections)
{
	const std::vector<std::string> &r_v_sections = GetParam().v_compile_sections;
	const long n_points = alloc::n_Sweep(std::string("compile log, ") + GetParam().p_s_name,
		[&](long n_fail) {
			char *p_s_log = nullptr;
			alloc::Arm(n_fail);
			const bool b_result = p_shader->b_Compile(nullptr, &p_s_log);
			alloc::Disarm();
			const std::string s_log = testlog::s_TakeLog(p_s_log);
			if(!alloc::b_Injected()) {
				EXPECT_TRUE(b_result);
				EXPECT_EQ(s_Sections(r_v_sections, r_v_sections.size()), s_log);
			} else {
				EXPECT_FALSE(b_result);
				// the section that could not be added is the one after those kept
				const std::string s_kept = (n_fail)? s_Sections(r_v_sections, size_t(n_fail)) : "(null)";
				EXPECT_EQ(s_kept, s_log);
			}
			p_shader->Delete();
			EXPECT_EQ(0u, alloc::n_LiveBlockNum());
		});
	EXPECT_EQ(long(r_v_sections.size()), n_points) << "one allocation per section";
}

/** The GLSL back ends only: assembly programs are not linked. */
class CLinkLogAllocTest : public CInfoLogAllocTest {};

TEST_P(CLinkLogAllocTest, ALinkThatCannotAllocateItsLogFails)
{
	CGLSLShader *p_glsl = static_cast<CGLSLShader*>(p_shader.get()); // n_Api 1 or 2
	const long n_points = alloc::n_Sweep(std::string("link log, ") + GetParam().p_s_name,
		[&](long n_fail) {
			char *p_s_log = nullptr;
			ASSERT_TRUE(p_shader->b_Compile(nullptr, &p_s_log));
			delete[] p_s_log;
			alloc::Arm(n_fail);
			const bool b_result = p_glsl->b_Link(&p_s_log);
			alloc::Disarm();
			EXPECT_EQ(!alloc::b_Injected(), b_result);
			EXPECT_EQ((alloc::b_Injected())? "(null)" : GetParam().s_link_log, testlog::s_TakeLog(p_s_log));
			p_shader->Delete();
			EXPECT_EQ(0u, alloc::n_LiveBlockNum());
		});
	EXPECT_EQ(1, n_points);
}

// the cases are named by PrintTo
INSTANTIATE_TEST_SUITE_P(BackEnds, CInfoLogAllocTest, ::testing::ValuesIn(p_back_end_list),
	::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(GLSLBackEnds, CLinkLogAllocTest,
	::testing::ValuesIn(std::begin(p_back_end_list) + 1, std::end(p_back_end_list)),
	::testing::PrintToStringParamName());

} // namespace
