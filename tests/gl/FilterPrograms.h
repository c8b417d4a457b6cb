// The 3 by 3 box filter of the box filter stage as program texts, for tests.
//
// Each computes, with S the texture of unit 0 sampled with a level-of-detail
// bias of 1 and (x, y, z, w) the step vector (program local parameter 0, or
// the uniform v_pix):
// 0.25 * (S(u, v) + 0.5 * (the four taps one step right, left, up, down)
//         + 0.25 * (the four diagonal taps)),
// the binomial kernel 1 2 1 / 2 4 2 / 1 2 1 over 16 when y = x, z = -x, w = 0.
#ifndef KESTRAVA_TESTS_GL_FILTERPROGRAMS_H
#define KESTRAVA_TESTS_GL_FILTERPROGRAMS_H

#include "program/stages/BoxFilterSources.h"

namespace filter_programs {

/** The stage's own assembly text: needs the option NV_fragment_program2. */
inline const char *const &p_s_nv_box_filter = p_s_box_filter_arbfp_source;

/** The same filter in plain ARBfp1.0: the same taps in the same order. */
inline const char *const &p_s_arb_box_filter = p_s_box_filter_portable_arbfp_source;

/** The stage's own GLSL text. */
inline const char *const &p_s_glsl_box_filter = p_s_box_filter_glsl_source;

} // namespace filter_programs

#endif // KESTRAVA_TESTS_GL_FILTERPROGRAMS_H
