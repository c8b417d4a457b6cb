// The platform layer as the unit tests see it: lookups answer from the fake's
// registry under the scripted policy, and notices are recorded instead of
// shown, so that a test can assert on them and the terminal stays quiet.
#include "platform/Platform.h"
#include "tests/support/fakegl/FakeGL.h"

TGLProc p_Platform_GetProcAddress(const char *p_s_name)
{
	// Counted, but kept out of the call log: the log is for OpenGL calls only.
	return fakegl::p_CountedLookup(p_s_name);
}

void Platform_ShowNotice(const char *p_s_caption, const char *p_s_text)
{
	fakegl::AddNotice(p_s_caption, p_s_text);
}
