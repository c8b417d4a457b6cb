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

#include "driver/BoxFilterSources.h"

namespace filter_programs {

/** The stage's own assembly text: needs the option NV_fragment_program2. */
inline const char *const &p_s_nv_box_filter = p_s_box_filter_arbfp_source;

/** The same filter in plain ARBfp1.0: the same taps in the same order. */
const char *const p_s_arb_box_filter =
	"!!ARBfp1.0\n"
	"PARAM c[2] = { program.local[0],\n"
	"\t\t{ 1, 0.5, 0.25, 2.0 } };\n"
	"TEMP R0;\n"
	"TEMP R1;\n"
	"TEMP R2;\n"
	"TEMP R3;\n"
	"OUTPUT oCol = result.color;\n"
	"ADD R3, fragment.texcoord[0].xyxy, c[0].xwwy;\n"
	"ADD R2, fragment.texcoord[0].xyxy, -c[0].xwwy;\n"
	"MOV R0.z, c[1].x;\n"
	"MOV R0.xy, fragment.texcoord[0];\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MOV R1.z, c[1].x;\n"
	"MOV R1.xy, R3;\n"
	"TXB R1, R1.xyzz, texture[0], 2D;\n"
	"MAD R1, R1, c[1].y, R0;\n"
	"MOV R0.z, c[1].x;\n"
	"MOV R0.xy, R2;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R1, R0, c[1].y, R1;\n"
	"MOV R0.z, c[1].x;\n"
	"MOV R0.xy, R3.zwzw;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R1, R0, c[1].y, R1;\n"
	"MOV R0.z, c[1].x;\n"
	"MOV R0.xy, R2.zwzw;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R0, R0, c[1].y, R1;\n"
	"MOV R1.z, c[1].x;\n"
	"MOV R1.xy, R3.xwzw;\n"
	"TXB R1, R1.xyzz, texture[0], 2D;\n"
	"MAD R0, R1, c[1].z, R0;\n"
	"MOV R1.z, c[1].x;\n"
	"MOV R1.xy, R2.xwzw;\n"
	"TXB R1, R1.xyzz, texture[0], 2D;\n"
	"MAD R1, R1, c[1].z, R0;\n"
	"MOV R0.z, c[1].x;\n"
	"ADD R0.xy, fragment.texcoord[0], c[0].xzzw;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R1, R0, c[1].z, R1;\n"
	"MOV R0.z, c[1].x;\n"
	"ADD R0.xy, fragment.texcoord[0], -c[0].xzzw;\n"
	"TXB R0, R0.xyzz, texture[0], 2D;\n"
	"MAD R0, R0, c[1].z, R1;\n"
	"MUL oCol, R0, c[1].z;\n"
	"END\n";

/** The stage's own GLSL text. */
inline const char *const &p_s_glsl_box_filter = p_s_box_filter_glsl_source;

} // namespace filter_programs

#endif // KESTRAVA_TESTS_GL_FILTERPROGRAMS_H
