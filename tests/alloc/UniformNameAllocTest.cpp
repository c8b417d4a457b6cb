// Every allocation of an active uniform's name fails in turn, for both GLSL
// back ends: without the first buffer the query gives null; without the
// exactly sized copy it gives the first buffer, which holds the same name.
#include "gl/shader/ARBShader.h"
#include "gl/shader/CoreShader.h"
#include "tests/alloc/AllocSweep.h"
#include "tests/alloc/CompleteContext.h"
#include "tests/support/fakegl/fake_glsl.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

struct TGLSLBackEnd {
	const char *p_s_name;
	bool (*p_supported)();
	CGLSLShader *(*p_make)();
};

void PrintTo(const TGLSLBackEnd &r_back_end, std::ostream *p_stream)
{
	*p_stream << r_back_end.p_s_name;
}

const char *const p_s_fragment = "void main() { gl_FragColor = vec4(1.0); }\n";

const TGLSLBackEnd p_back_end_list[] = {
	{"CGL_ARB_shader", []() { return CGL_ARB_shader::b_Supported(false, true); },
		[]() -> CGLSLShader* { return new CGL_ARB_shader(nullptr, p_s_fragment); }},
	{"CGL_Core_shader", []() { return CGL_Core_shader::b_Supported(false, true); },
		[]() -> CGLSLShader* { return new CGL_Core_shader(nullptr, p_s_fragment); }}
};

class CUniformNameAllocTest : public ::testing::TestWithParam<TGLSLBackEnd> {};

TEST_P(CUniformNameAllocTest, WithoutTheExactCopyTheFirstBufferIsGiven)
{
	alloc::ScriptCompleteContext();
	// the longer name sets the maximum length, so the shorter one is copied
	fakegl::SetActiveUniforms({{"n_tex", GL_SAMPLER_2D, 1, 0}, {"v_much_longer_name", GL_FLOAT_VEC4, 3, 1}});
	ASSERT_TRUE(GetParam().p_supported());
	std::unique_ptr<CGLSLShader> p_shader(GetParam().p_make());
	char *p_s_log = nullptr;
	ASSERT_TRUE(p_shader->b_Compile(nullptr, &p_s_log));
	delete[] p_s_log;
	ASSERT_TRUE(p_shader->b_Link(&p_s_log));
	delete[] p_s_log;

	const long n_points = alloc::n_Sweep(std::string("uniform name, ") + GetParam().p_s_name,
		[&](long n_fail) {
			int n_type = -2, n_size = -2;
			alloc::Arm(n_fail);
			char *p_s_name = p_shader->p_s_GetActiveUniform(0, &n_type, &n_size);
			alloc::Disarm();
			if(alloc::b_Injected() && !n_fail)
				EXPECT_EQ(nullptr, p_s_name);
			else {
				ASSERT_NE(nullptr, p_s_name);
				EXPECT_STREQ("n_tex", p_s_name);
				EXPECT_EQ(0x1701, n_type);
				EXPECT_EQ(1, n_size);
			}
			delete[] p_s_name;
			EXPECT_EQ(0u, alloc::n_LiveBlockNum()) << "the caller's delete[] freed the name";
		});
	EXPECT_EQ(2, n_points);
}

// the cases are named by PrintTo
INSTANTIATE_TEST_SUITE_P(GLSLBackEnds, CUniformNameAllocTest, ::testing::ValuesIn(p_back_end_list),
	::testing::PrintToStringParamName());

} // namespace
