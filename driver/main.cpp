// Kestrava OpenGL objects memory consistency benchmark: opens a 1 by 1 GLUT
// window only to get an OpenGL context (or, with --platform egl, gets one
// from EGL with no window), then runs the stages.
#include <GL/glut.h>
#include <GL/freeglut_ext.h>

#include "driver/DisplayWait.h"
#include "driver/GLXDebugContext.h"
#include "driver/Options.h"
#include "driver/OutputCheck.h"
#include "driver/LoadedModules.h"
#include "driver/Program.h"
#include "driver/Signals.h"
#include "driver/WorkaroundSwitches.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

/**
 * Makes the standard streams safe before anything opens a descriptor: a
 * closed descriptor 0, 1 or 2 is opened on /dev/null, or the first file or
 * connection opened (the X connection) would take its number and receive the
 * messages meant for it. A file-size limit makes an ordinary failed write
 * rather than a kill (SIGXFSZ ignored). Standard output is line-buffered,
 * so that every progress line printed survives a kill or a crash, also in a
 * file or a pipe. Signals: see InstallSignalHandlers.
 */
void PrepareProcess()
{
	for(int n_fd = STDIN_FILENO; n_fd <= STDERR_FILENO; ++ n_fd) {
		if(fcntl(n_fd, F_GETFD) != -1 || errno != EBADF)
			continue;
		// the lowest free number is n_fd itself: those below it are open
		const int n_null = open("/dev/null", (n_fd == STDIN_FILENO)? O_RDONLY : O_WRONLY);
		if(n_null >= 0 && n_null != n_fd) {
			dup2(n_null, n_fd);
			close(n_null);
		}
	}
	std::signal(SIGXFSZ, SIG_IGN);
	InstallSignalHandlers();
	std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

} // namespace

int main(int n_arg_num, char **p_arg_list)
{
	PrepareProcess();
	// the program's own options are long ones, never GLUT's: a refused line
	// and --help are answered before GLUT needs a display
	TOptions t_options;
	if(!b_ReadOptions(n_arg_num, p_arg_list, true, t_options))
		return n_usage_status;
	if(t_options.b_Help) {
		PrintUsage(stdout);
		return n_CheckOutput(0);
	}
	WarnUnknownWorkaroundSwitches(); // a misspelt switch would otherwise do nothing silently
	if(t_options.n_Platform == platform_EGL)
		return n_MainOnEGL(n_arg_num, p_arg_list, t_options);
	StartDisplayWait(n_arg_num, p_arg_list);
	const std::string s_display = p_s_DisplayName(n_arg_num, p_arg_list); // glutInit takes -display NAME
	glutInit(&n_arg_num, p_arg_list); // takes GLUT's own arguments out of the list
	if(b_address_sanitized)
		PinLoadedModules(); // a refused word below exits before the window exists
	if(!b_ReadOptions(n_arg_num, p_arg_list, false, t_options))
		return n_usage_status; // a single-dash word that GLUT did not take either
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH); // 18
	glutInitWindowSize(1, 1);
	if(t_options.b_DebugOutput && b_GLXDebugContextAvailable(s_display.c_str())) {
		glutInitContextVersion(n_debug_context_major, n_debug_context_minor);
		glutInitContextFlags(GLUT_DEBUG);
	}
	glutCreateWindow("Kestrava OpenGL objects memory consistency benchmark");
	EndDisplayWait();
	if(b_address_sanitized)
		PinLoadedModules(); // the leak check at exit then names the driver's own blocks
	// no event loop: the window only provides the context, current from here on
	return n_RunInContext(t_options, nullptr);
}
