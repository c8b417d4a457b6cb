// --gl-info (see GLInfo.h).
#include "program/context/GLInfo.h"

#include "program/stages/RunRecord.h"

#include "gl/extensions/DriverWorkarounds.h"

#include <GL/gl.h>

#include <cstdio>

int n_PrintGLInfo()
{
	const struct {
		GLenum n_name;
		const char *p_s_name;
	} p_string_list[] = {{GL_VENDOR, "GL_VENDOR"}, {GL_RENDERER, "GL_RENDERER"}, {GL_VERSION, "GL_VERSION"}};
	for(const auto &r_string : p_string_list) {
		const GLubyte *p_s_value = glGetString(r_string.n_name);
		// The lines before a missing string are already printed by now: without GL_VERSION, the
		// vendor and renderer still appear.
		if(!p_s_value) {
			b_RunError("context", "OpenGL gives no %s", r_string.p_s_name);
			return -1;
		}
		std::printf("%s: %s\n", r_string.p_s_name, reinterpret_cast<const char*>(p_s_value));
	}
	TDriverFacts t_driver; // decided as a guard's record decides them
	t_driver.Decide();
	// One index serves both b_Workaround and p_Table(), so the table's entries must stay in the
	// order of the workaround constants.
	for(int i = 0; i < workaround_Count; ++ i) {
		if(t_driver.b_Workaround[i])
			std::printf("workaround: %s\n", CGLDriverWorkarounds::p_Table()[i].p_s_name);
	}
	return 0;
}
