// The two program texts of the box filter stage: the same 3 by 3 binomial
// filter (weights 1 2 1, 2 4 2, 1 2 1 over 16, sampled with a level-of-detail
// bias of 1) over texture unit 0, with the step vector v_pix.
#ifndef KESTRAVA_PROGRAM_BOXFILTERSOURCES_H
#define KESTRAVA_PROGRAM_BOXFILTERSOURCES_H

/** GLSL fragment shader: uniforms n_tex (sampler2D) and v_pix (vec4). */
extern const char *const p_s_box_filter_glsl_source;
/** Assembly fragment program (requests NV_fragment_program2); v_pix is local parameter 0. */
extern const char *const p_s_box_filter_arbfp_source;
/**
 * The same filter in plain ARBfp1.0, the same taps in the same order, for
 * implementations that refuse NV_fragment_program2 (the program's option
 * --portable-filter); v_pix is local parameter 0.
 */
extern const char *const p_s_box_filter_portable_arbfp_source;

#endif // KESTRAVA_PROGRAM_BOXFILTERSOURCES_H
