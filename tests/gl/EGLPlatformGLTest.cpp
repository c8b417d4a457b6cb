// The EGL platform's entry-point lookup on a real context (gl_tests on EGL):
// EGL's answers, by the name's text, and nothing without a current context.
#include "platform/EGLLibrary.h"
#include "platform/PlatformChoice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EGLPlatformGL, LookupsGiveEglsAnswerByTheNamesTextAndNothingWithoutAContext)
{
	if(n_ChosenPlatform() != platform_EGL)
		GTEST_SKIP() << "the tests' context is not EGL's";
	const TEGLLibrary *p_egl = p_EGLLibrary();
	ASSERT_NE(p_egl, nullptr);
	const char *const p_name_list[] = {"glUseProgram", "glBindFramebufferEXT", "glActiveTexture"};
	char p_s_buffer[64]; // one buffer for every name, as in the GLX test
	for(const char *p_s_name : p_name_list) {
		SCOPED_TRACE(p_s_name);
		std::strcpy(p_s_buffer, p_s_name);
		const TGLProc p_address = p_Platform_GetProcAddress(p_s_buffer);
		EXPECT_NE(p_address, nullptr);
		EXPECT_EQ(p_address, reinterpret_cast<TGLProc>(p_egl->p_GetProcAddress(p_s_name)));
	}
	EXPECT_EQ(p_Platform_GetProcAddress(nullptr), nullptr);

	const auto p_GetCurrentDisplay = reinterpret_cast<PFNEGLGETCURRENTDISPLAYPROC>(
		p_egl->p_GetProcAddress("eglGetCurrentDisplay"));
	ASSERT_NE(p_GetCurrentDisplay, nullptr);
	const EGLDisplay t_display = p_GetCurrentDisplay();
	const EGLContext t_context = p_egl->p_GetCurrentContext();
	ASSERT_NE(t_context, EGL_NO_CONTEXT);
	ASSERT_TRUE(p_egl->p_MakeCurrent(t_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
	for(const char *p_s_name : p_name_list)
		EXPECT_EQ(p_Platform_GetProcAddress(p_s_name), nullptr) << p_s_name << " without a context";
	ASSERT_TRUE(p_egl->p_MakeCurrent(t_display, EGL_NO_SURFACE, EGL_NO_SURFACE, t_context));
	EXPECT_NE(p_Platform_GetProcAddress("glUseProgram"), nullptr) << "with the context again";
}

} // namespace
