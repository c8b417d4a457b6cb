// The floor of the state capture: the least work that a capture under the
// library's rules needs, written the plain way, for the capture benchmark
// (CaptureBench.cpp has the reasoning).
#ifndef KESTRAVA_BENCH_PLAINCAPTURE_H
#define KESTRAVA_BENCH_PLAINCAPTURE_H

#include "gl/state/StateShadow.h"

/**
 * Makes the capture's state queries in the capture's order into r_record,
 * and asks the capture's support questions and loads its entry-point groups
 * at the same points and as often: the version string read and parsed with
 * sscanf, the extension string read and searched whole-word with strstr,
 * every name of a group looked up through the platform lookup (the addresses
 * kept from the optimiser, not stored). Makes exactly the OpenGL calls that
 * CGLStateShadow::Capture makes on the same context (the benchmark checks).
 */
void CapturePlainly(CGLStateShadow &r_record);

#endif // KESTRAVA_BENCH_PLAINCAPTURE_H
