// The output verifier: checks the TGA files of a benchmark run against what
// a correct run must show. Everything here works on bytes in memory, so the
// checks run without OpenGL and without files.
#ifndef KESTRAVA_VERIFY_VERIFY_H
#define KESTRAVA_VERIFY_VERIFY_H

// The verifier's parts, one job each
#include "verify/ClockCheck.h"
#include "verify/FilterCheck.h"
#include "verify/Noise.h"
#include "verify/Verdicts.h"
#include "verify/VerifyImage.h"

#endif // KESTRAVA_VERIFY_VERIFY_H
