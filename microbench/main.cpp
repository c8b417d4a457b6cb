// The microbenchmarks of the library: a 1 by 1 GLUT window for the context,
// as in the program, one state guard for the whole run, then every pair of
// measurement and baseline, and the table of their ratios.
//
// Exit status: 0 when every required ratio is met, 1 when one is not (or a
// required pair could not run), 2 on a bad command line or without a guard.
#include <GL/glut.h>

#include "microbench/Benchmarks.h"
#include "microbench/Pairs.h"
#include "gl/state/State.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <iostream>
#include <new>

int main(int n_arg_num, char **p_arg_list)
{
	glutInit(&n_arg_num, p_arg_list); // takes the X options, leaves the rest
	glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
	glutInitWindowSize(1, 1);
	glutCreateWindow("kestrava microbenchmarks");
	benchmark::Initialize(&n_arg_num, p_arg_list);
	if(benchmark::ReportUnrecognizedArguments(n_arg_num, p_arg_list))
		return 2;

	// the first guard captures the state and loads the entry points that
	// the guard and the shaders call; timed once, since it is the one
	// capture that looks every entry point up for the first time (the
	// benchmark repeats later captures)
	const auto t_capture_start = std::chrono::steady_clock::now();
	CGLState *p_state = new(std::nothrow) CGLState;
	const std::chrono::duration<double, std::micro> t_first_capture =
		std::chrono::steady_clock::now() - t_capture_start;
	if(!p_state || !CGLState::p_Shadow) {
		std::cerr << "error: could not create the state guard\n";
		return 2;
	}
	RegisterStateGuardBenchmarks(p_state);
	RegisterCaptureBenchmarks(p_state);
	RegisterExtensionQueryBenchmarks();
	RegisterLoaderBenchmarks();
	RegisterShaderBindBenchmarks(p_state);
	RegisterTGAWriteBenchmarks();
	RegisterClockVerifyBenchmarks();
	RegisterPeerBenchmarks(p_state);
	RegisterRoundMeasureBenchmarks();

	CPairReporter t_reporter;
	benchmark::RunSpecifiedBenchmarks(&t_reporter);
	benchmark::Shutdown();

	std::cout << "\nmeasurement / baseline, CPU time per operation (the fastest repetition):\n\n";
	const bool b_met = t_reporter.b_PrintTable(std::cout);
	std::cout << "\nthe first guard's capture, once, wall time: " << t_first_capture.count() << " us\n";
	std::cout << "\n" << ((b_met)? "all required ratios met" : "REQUIRED RATIO NOT MET") << "\n";
	delete p_state;
	return (b_met)? 0 : 1;
}
