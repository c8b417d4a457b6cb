// The notice of every platform layer: the standard streams stand in for a
// modal message box.
#include "platform/Platform.h"

#include <cstdio>
#include <unistd.h>

void Platform_ShowNotice(const char *p_s_caption, const char *p_s_text)
{
	std::fprintf(stderr, "[%s] %s\n", p_s_caption, p_s_text);
	// Wait for the user only when there is one: an unattended run (CI, a
	// pipe, no standard input) must never hang on the notice.
	if(isatty(STDIN_FILENO)) {
		std::fprintf(stderr, "press Enter to continue\n");
		for(int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar())
			;
	}
}
