// Compares the state guard's shared record with what OpenGL reports, for the
// tests on real OpenGL.
#ifndef KESTRAVA_TESTS_GL_STATECOMPARE_H
#define KESTRAVA_TESTS_GL_STATECOMPARE_H

#include "gl/state/State.h"

/**
 * Adds a test failure for every field of r_record that differs from
 * OpenGL's current state, and returns whether all were equal.
 *
 * The fields the guard's operations keep up to date are compared with
 * OpenGL queries of their own (not through the capture), per texture unit
 * on every unit the record covers; a blend factor or equation the record
 * does not know (-1) is skipped. All other fields are compared with a fresh
 * capture into a second record, since nothing the guard does may change
 * them. The active texture unit is selected directly to read the per-unit
 * state and restored; entry points are looked up again by the fresh capture
 * (so no CGLCallCount may be alive).
 */
bool b_RecordMatchesOpenGL(const CGLStateShadow &r_record);

#endif // KESTRAVA_TESTS_GL_STATECOMPARE_H
