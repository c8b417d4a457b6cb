// The test matrix's check that a context is the driver's it asked for: the
// renderer string's first word names the driver, so that a driver that did
// not load and left Mesa to fall back to another never passes for it.
#include "tests/support/RendererCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RendererCheck, TheFirstWordOfTheRendererNamesTheDriver)
{
	const struct {
		const char *p_s_driver;
		const char *p_s_renderer;
		bool b_is;
	} p_case_list[] = {
		{"llvmpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
		{"softpipe", "softpipe", true},
		{"zink", "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
		{"llvmpipe", "zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", false},
		{"zink", "zink(lavapipe)", true},
		{"zink", "zink,lavapipe", true},
		{"softpipe", "llvmpipe (LLVM 15.0.6, 256 bits)", false}, // the fallback of a driver that did not load
		{"llvm", "llvmpipe (LLVM 15.0.6, 256 bits)", false},     // a beginning of the word is not the word
		{"llvmpipe", "llvm", false},
		{"llvmpipe", " llvmpipe", false},
		{"llvmpipe", "", false},
		{"llvmpipe", nullptr, false}, // no renderer string at all
	};
	for(const auto &r_case : p_case_list) {
		SCOPED_TRACE(std::string(r_case.p_s_driver) + ", \"" +
			((r_case.p_s_renderer)? r_case.p_s_renderer : "(null)") + "\"");
		EXPECT_EQ(r_case.b_is, b_RendererIs(r_case.p_s_driver, r_case.p_s_renderer));
	}
}

} // namespace
