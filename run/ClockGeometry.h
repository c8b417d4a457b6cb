// The clock stage's geometry, shared by the stage that draws the clock and
// the verifier that judges each of its pixels.
#ifndef KESTRAVA_RUN_CLOCKGEOMETRY_H
#define KESTRAVA_RUN_CLOCKGEOMETRY_H

// The constants are single precision on purpose: the angles, and so the
// pixels, are those of a computation in floats.
const float f_clock_pi = 3.1415927f;
const float f_one_180th = 0.0055555557f;
const float f_one_6th = 0.16666667f;
const float f_one_30th = 0.033333335f;
const float f_one_60th = 0.016666668f;

/** Radii in the clock's units: the face, the marks' outer and inner ends, the hands. */
const float f_face_radius = 0.95f;
const float f_mark_outer = 0.9f;
const float f_mark_inner = 0.7f;
const float f_hour_hand = 0.3f;
const float f_minute_hand = 0.8f;

/**
 * The face is a polygon with a corner every n_face_step_degrees; the ring, a
 * loop with one every n_ring_step_degrees.
 */
const int n_face_step_degrees = 15;
const int n_ring_step_degrees = 5;

#endif // KESTRAVA_RUN_CLOCKGEOMETRY_H
