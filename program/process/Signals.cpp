// The program's signal handling (see Signals.h).
#include "program/process/Signals.h"

#include "image/FileReplacement.h"

#include <csignal>

namespace {

/** Only async-signal-safe calls: unlink, signal, raise. */
extern "C" void OnTerminatingSignal(int n_signal)
{
	FileReplacement_RemoveTemporary();
	// the default action once the handler returns (the signal is blocked
	// until then): the parent sees the program killed by n_signal
	std::signal(n_signal, SIG_DFL);
	std::raise(n_signal);
}

} // namespace

void InstallSignalHandlers()
{
	std::signal(SIGPIPE, SIG_IGN);
	const int p_terminating_list[] = {SIGINT, SIGTERM, SIGHUP};
	for(int n_signal : p_terminating_list) {
		struct sigaction t_action = {};
		t_action.sa_handler = OnTerminatingSignal;
		sigemptyset(&t_action.sa_mask);
		t_action.sa_flags = SA_RESTART;
		struct sigaction t_previous;
		if(sigaction(n_signal, nullptr, &t_previous) == 0 && t_previous.sa_handler != SIG_IGN)
			sigaction(n_signal, &t_action, nullptr);
	}
}
