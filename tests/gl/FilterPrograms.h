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

namespace filter_programs {

/** The stage's assembly text: needs the option NV_fragment_program2. */
const char *const p_s_nv_box_filter =
	"!!ARBfp1.0\n"
	"OPTION NV_fragment_program2;\n"
	"PARAM c[2] = { program.local[0],\n"
	"\t\t{ 1, 0.5, 0.25, 2.0 } };\n"
	"TEMP R0;\n"
	"TEMP R1;\n"
	"TEMP R2;\n"
	"TEMP R3;\n"
	"TEMP RC;\n"
	"TEMP HC;\n"
	"OUTPUT oCol = result.color;\n"
	"ADDR  R3, fragment.texcoord[0].xyxy, c[0].xwwy;\n"
	"ADDR  R2, fragment.texcoord[0].xyxy, -c[0].xwwy;\n"
	"MOVR  R0.z, c[1].x;\n"
	"MOVR  R0.xy, fragment.texcoord[0];\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MOVR  R1.z, c[1].x;\n"
	"MOVR  R1.xy, R3;\n"
	"TXB   R1, R1.xyzz, texture[0], 2D;\n"
	"MADR  R1, R1, c[1].y, R0;\n"
	"MOVR  R0.z, c[1].x;\n"
	"MOVR  R0.xy, R2;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R1, R0, c[1].y, R1;\n"
	"MOVR  R0.z, c[1].x;\n"
	"MOVR  R0.xy, R3.zwzw;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R1, R0, c[1].y, R1;\n"
	"MOVR  R0.z, c[1].x;\n"
	"MOVR  R0.xy, R2.zwzw;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R0, R0, c[1].y, R1;\n"
	"MOVR  R1.z, c[1].x;\n"
	"MOVR  R1.xy, R3.xwzw;\n"
	"TXB   R1, R1.xyzz, texture[0], 2D;\n"
	"MADR  R0, R1, c[1].z, R0;\n"
	"MOVR  R1.z, c[1].x;\n"
	"MOVR  R1.xy, R2.xwzw;\n"
	"TXB   R1, R1.xyzz, texture[0], 2D;\n"
	"MADR  R1, R1, c[1].z, R0;\n"
	"MOVR  R0.z, c[1].x;\n"
	"ADDR  R0.xy, fragment.texcoord[0], c[0].xzzw;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R1, R0, c[1].z, R1;\n"
	"MOVR  R0.z, c[1].x;\n"
	"ADDR  R0.xy, fragment.texcoord[0], -c[0].xzzw;\n"
	"TXB   R0, R0.xyzz, texture[0], 2D;\n"
	"MADR  R0, R0, c[1].z, R1;\n"
	"MULR oCol, R0, c[1].z;\n"
	"END\n"
	"# 39 instructions, 4 R-regs, 0 H-regs\n"
	"\n";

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

/** The stage's GLSL text (uniforms n_tex and v_pix). */
const char *const p_s_glsl_box_filter =
	"uniform sampler2D n_tex;\n"
	"uniform vec4 v_pix;\n"
	"void main()\n"
	"{\n"
	"    vec4 v_accum = texture2D(n_tex, gl_TexCoord[0].xy, 1.0);\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy + v_pix.xw, 1.0) * .5;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy - v_pix.xw, 1.0) * .5;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy + v_pix.wy, 1.0) * .5;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy - v_pix.wy, 1.0) * .5;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy + v_pix.xy, 1.0) * .25;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy - v_pix.xy, 1.0) * .25;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy + v_pix.xz, 1.0) * .25;\n"
	"    v_accum += texture2D(n_tex, gl_TexCoord[0].xy - v_pix.xz, 1.0) * .25;\n"
	"    gl_FragColor = v_accum * .25;\n"
	"}\n";

} // namespace filter_programs

#endif // KESTRAVA_TESTS_GL_FILTERPROGRAMS_H
