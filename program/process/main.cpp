// Kestrava OpenGL objects memory consistency benchmark: opens a 1 by 1 GLUT
// window only to get an OpenGL context (or, with --platform egl, gets one
// from EGL with no window), then runs the stages.
#include <GL/glut.h>
#include <GL/freeglut_ext.h>

#include "program/context/DisplayWait.h"
#include "program/context/GLXDebugContext.h"
#include "program/process/Options.h"
#include "program/process/OutputCheck.h"
#include "program/process/LoadedModules.h"
#include "program/process/Program.h"
#include "program/stages/RunRecord.h"
#include "program/process/Signals.h"
#include "program/process/WorkaroundSwitches.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

/**
 * Makes the standard streams safe before anything opens a descriptor: a
 * closed descriptor 0, 1 or 2 is opened on /dev/null, or the first file or
 * connection opened (the X connection) would take its number and receive the
 * messages meant for it; an answer (--help, --gl-info, --list-devices) then
 * counts as lost. A file-size limit makes an ordinary failed write
 * rather than a kill (SIGXFSZ ignored). Standard output is line-buffered,
 * so that every progress line printed survives a kill or a crash, also in a
 * file or a pipe. Signals: see InstallSignalHandlers.
 */
void PrepareProcess()
{
	for(int n_fd = STDIN_FILENO; n_fd <= STDERR_FILENO; ++ n_fd) {
		if(fcntl(n_fd, F_GETFD) != -1 || errno != EBADF)
			continue;
		if(n_fd == STDOUT_FILENO)
			StandardOutputWasClosed(); // an answer written to /dev/null is lost all the same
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

/**
 * --record when the program ends inside GLUT (which exits on a display it
 * cannot open): the record says so, with no status; a record that cannot
 * be written makes the status 2, as everywhere.
 */
extern "C" void WriteRecordAtExit()
{
	if(!p_run_record || p_run_record->b_Written())
		return;
	p_run_record->Failure("context", "GLUT ended the program");
	if(p_run_record->n_Write(CRunRecord::n_status_unknown) == CRunRecord::n_record_failed_status)
		_exit(CRunRecord::n_record_failed_status);
}

/** The program's status, once the record (where there is one) is written. */
int n_Finish(int n_status)
{
	return (p_run_record)? p_run_record->n_Write(n_status) : n_status;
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
	if(t_options.p_s_Record) {
		static CRunRecord t_record(t_options.p_s_Record); // for the handler at exit too
		p_run_record = &t_record;
		t_record.SetArguments(n_arg_num, p_arg_list);
		t_record.SetOptions(t_options);
		std::atexit(WriteRecordAtExit); // does nothing once main has written the record
	}
	if(t_options.n_Platform == platform_EGL)
		return n_Finish(n_MainOnEGL(n_arg_num, p_arg_list, t_options));
	StartDisplayWait(n_arg_num, p_arg_list);
	const std::string s_display = p_s_DisplayName(n_arg_num, p_arg_list); // glutInit takes -display NAME
	if(p_run_record) {
		SetDisplayWaitRecord(t_options.p_s_Record,
			p_run_record->s_TextOnFailure(-1, "display", s_DisplayWaitMessage()));
	}
	glutInit(&n_arg_num, p_arg_list); // takes GLUT's own arguments out of the list
	if(b_address_sanitized)
		PinLoadedModules(); // a refused word below exits before the window exists
	if(!b_ReadOptions(n_arg_num, p_arg_list, false, t_options)) {
		// a single-dash word that GLUT did not take either
		if(p_run_record)
			p_run_record->Failure("options", "refused command line");
		return n_Finish(n_usage_status);
	}
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH); // 18
	glutInitWindowSize(1, 1);
	if(t_options.b_DebugOutput && b_GLXDebugContextAvailable(s_display.c_str())) {
		glutInitContextVersion(n_debug_context_major, n_debug_context_minor);
		glutInitContextFlags(GLUT_DEBUG);
	}
	glutCreateWindow("Kestrava OpenGL objects memory consistency benchmark");
	EndDisplayWait(); // the record of the wait's end is no longer the run's
	if(b_address_sanitized)
		PinLoadedModules(); // the leak check at exit then names the driver's own blocks
	// no event loop: the window only provides the context, current from here on
	return n_Finish(n_RunInContext(t_options, nullptr));
}
