// The GLX platform's entry-point lookup on a real context: it remembers the
// answers, and the remembered answers must be those of GLX, asked by the
// name's text (not by where the text lies, nor by a text that may be gone
// by the next lookup), and never given without a current context.
#include "platform/Platform.h"
#include "platform/PlatformChoice.h"

#include <gtest/gtest.h>

#include <GL/glx.h> // after GoogleTest: X11 defines macros such as None and Bool

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

TGLProc p_Glx(const char *p_s_name)
{
	return glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(p_s_name));
}

TEST(PlatformGL, LookupsGiveGlxsAnswerByTheNamesTextAndNothingWithoutAContext)
{
	if(n_ChosenPlatform() != platform_GLX)
		GTEST_SKIP() << "the tests' context is not GLX's";
	const char *const p_name_list[] = {"glUseProgram", "glBindFramebufferEXT", "glActiveTexture",
		"glKestravaNoSuchEntryPoint"};
	// one buffer for every name: a lookup keyed by the pointer would answer
	// the second name with the first one's address
	char p_s_buffer[64];
	for(const char *p_s_name : p_name_list) {
		SCOPED_TRACE(p_s_name);
		std::strcpy(p_s_buffer, p_s_name);
		const TGLProc p_first = p_Platform_GetProcAddress(p_s_buffer);
		EXPECT_EQ(p_first, p_Glx(p_s_name));
		EXPECT_EQ(p_Platform_GetProcAddress(p_s_name), p_first) << "a second lookup answers otherwise";
	}
	EXPECT_EQ(p_Platform_GetProcAddress(nullptr), nullptr);

	Display *p_display = glXGetCurrentDisplay();
	const GLXDrawable n_drawable = glXGetCurrentDrawable();
	const GLXContext p_context = glXGetCurrentContext();
	ASSERT_NE(p_context, nullptr);
	ASSERT_TRUE(glXMakeCurrent(p_display, None, nullptr));
	for(const char *p_s_name : p_name_list)
		EXPECT_EQ(p_Platform_GetProcAddress(p_s_name), nullptr) << p_s_name << " without a context";
	ASSERT_TRUE(glXMakeCurrent(p_display, n_drawable, p_context));
	EXPECT_EQ(p_Platform_GetProcAddress("glUseProgram"), p_Glx("glUseProgram")) << "with the context again";
}

TEST(PlatformGL, LookupsFromNamesFreedSinceAreAnsweredFromTheLookupsOwnCopies)
{
	// each name lies in a heap block that is freed, its memory given to other
	// text, before the same name is asked again: a memo whose keys are the
	// callers' texts would read freed memory there (AddressSanitizer reports
	// it in the sanitizer build) or another name's text. The names are new
	// to the process-wide memo, so the first round adds them.
	const std::vector<std::string> v_names = {"glKestravaFreedNameFirst", "glKestravaFreedNameSecond",
		"glKestravaFreedNameThird"};
	for(int n_round = 0; n_round < 3; ++ n_round) {
		for(const std::string &s_name : v_names) {
			SCOPED_TRACE(s_name + ", round " + std::to_string(n_round));
			std::unique_ptr<char[]> p_s_copy(new char[s_name.size() + 1]);
			std::memcpy(p_s_copy.get(), s_name.c_str(), s_name.size() + 1);
			EXPECT_EQ(p_Platform_GetProcAddress(p_s_copy.get()), p_Glx(s_name.c_str()));
			p_s_copy.reset();
			// blocks of the same size, likely the freed one among them, now
			// hold other text
			std::vector<std::unique_ptr<char[]>> v_reuse;
			for(int i = 0; i < 4; ++ i) {
				v_reuse.emplace_back(new char[s_name.size() + 1]);
				std::memset(v_reuse.back().get(), 'x', s_name.size());
				v_reuse.back()[s_name.size()] = 0;
			}
		}
	}
}

} // namespace
