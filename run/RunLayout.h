// The layout of a benchmark run, shared by the program that makes the run,
// the verifier that judges it and the tests of both: the files it writes,
// their size, its stages and its progress lines. Nothing here depends on
// OpenGL or on either program.
#ifndef KESTRAVA_RUN_RUNLAYOUT_H
#define KESTRAVA_RUN_RUNLAYOUT_H

/** Side of every image the run writes, in pixels. */
const int n_run_image_size = 256;
/** Size of every file the run writes: 18-byte TGA header, 32-bit pixels (262162 bytes). */
const int n_run_file_size = 18 + n_run_image_size * n_run_image_size * 4;

/** The files of a complete run, in the order the stages write them. */
inline const char *const p_s_run_file_list[] = {
	"0_empty.tga", "1_empty.tga", "2_noise.tga", "3_clock.tga", "4_left.tga",
	"5_right.tga", "6_clock_box_arbfp.tga", "7_clock_box_glsl.tga"
};

/** Indices in p_s_run_file_list. */
enum {
	file_Empty0 = 0,
	file_Empty1 = 1,
	file_Noise = 2,
	file_Clock = 3,
	file_Left = 4,
	file_Right = 5,
	file_ARBfp = 6,
	file_GLSL = 7
};

/** Number of files of a complete run. */
const int n_run_file_num = int(sizeof(p_s_run_file_list) / sizeof(p_s_run_file_list[0]));

/**
 * The stages in the order the run makes them, as the run's record names
 * them; the box filter's two passes are one stage each, the final error
 * check and the cleanup the last one.
 */
inline const char *const p_s_run_stage_list[] = {
	"state guard and textures", "clock", "multiple render targets",
	"box filter pass 0", "box filter pass 1", "cleanup"
};

enum {
	stage_StateAndTextures = 0,
	stage_Clock,
	stage_MultipleRenderTargets,
	stage_BoxFilterPass0,
	stage_BoxFilterPass1,
	stage_Cleanup,
	stage_Count
};
static_assert(stage_Count == sizeof(p_s_run_stage_list) / sizeof(p_s_run_stage_list[0]), "one name per stage");

/** The progress lines of a complete run; the comments count the lines up to and including each. */
inline const char *const p_s_run_progress_list[] = {
	"create state guard\n",                                      // 1
	"create empty texture\n",                                    // 2
	"create noise texture\n",                                    // 3
	"create render-buffer for r2t (with depth buffer)\n",        // 4: the clock stage
	"render something to the texture\n",                         // 5
	"create render-buffer for multi r2t (with depth buffer)\n",  // 6: the MRT stage
	"bulid very simple shader, using CGLShader\n",               // 7
	"bulid box filter shader, using CGLShaderObject\n",          // 8: the box filter stage
	"\tusing low-level GL_ARB_fragment_program\n",               // 9: its pass 0
	"\tusing high-level OpenGL 2.0 core fragment shader\n",      // 10: its pass 1
	"cleanup\n"                                                  // 11
};

/** Indices in p_s_run_progress_list. */
enum {
	progress_StateGuard = 0,
	progress_EmptyTexture,
	progress_NoiseTexture,
	progress_ClockTarget,
	progress_ClockRender,
	progress_MRTTarget,
	progress_MRTShader,
	progress_BoxFilter,
	progress_BoxFilterPass0,
	progress_BoxFilterPass1,
	progress_Cleanup,
	progress_Count
};
static_assert(progress_Count == sizeof(p_s_run_progress_list) / sizeof(p_s_run_progress_list[0]),
	"one index per progress line");

/** Number of progress lines of a complete run. */
const int n_run_progress_num = int(sizeof(p_s_run_progress_list) / sizeof(p_s_run_progress_list[0]));

#endif // KESTRAVA_RUN_RUNLAYOUT_H
