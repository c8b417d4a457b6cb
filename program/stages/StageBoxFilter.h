// The box filter stage with the text of its assembly pass chosen by the
// caller, and the whole run with it: both are declared with the rest of the
// full run in Stages.h; this header stays for the box filter's own sources.
#ifndef KESTRAVA_PROGRAM_STAGEBOXFILTER_H
#define KESTRAVA_PROGRAM_STAGEBOXFILTER_H

#include "program/stages/Stages.h"

#endif // KESTRAVA_PROGRAM_STAGEBOXFILTER_H
