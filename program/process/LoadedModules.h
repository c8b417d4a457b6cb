// Leak checking of a process that uses an OpenGL driver.
#ifndef KESTRAVA_PROGRAM_LOADEDMODULES_H
#define KESTRAVA_PROGRAM_LOADEDMODULES_H

#include "program/process/AddressSanitizer.h"

/** Whether this build runs under AddressSanitizer (and so LeakSanitizer at exit). */
#ifdef KESTRAVA_ADDRESS_SANITIZER
const bool b_address_sanitized = true;
#else
const bool b_address_sanitized = false;
#endif

/**
 * Keeps every shared object loaded so far loaded until the process ends.
 * The OpenGL driver is unloaded at exit before LeakSanitizer looks; its own
 * allocations then show as "unknown module" and cannot be told apart from
 * ours. Pinned, they are named after the driver and tests/lsan.supp can
 * suppress exactly them. Call it once the context exists.
 */
void PinLoadedModules();

#endif // KESTRAVA_PROGRAM_LOADEDMODULES_H
