// The box filter stage, and the whole run, with the text of the stage's
// assembly pass chosen by the caller. Without options the program passes the
// stage's own text; with --portable-filter, and in the tests, the same filter
// in plain ARBfp1.0 (BoxFilterSources.h) where an implementation refuses that
// text's NV_fragment_program2 option, to reach the rest of the stage, the
// error check and the cleanup.
#ifndef KESTRAVA_PROGRAM_STAGEBOXFILTER_H
#define KESTRAVA_PROGRAM_STAGEBOXFILTER_H

#include "program/stages/Stages.h"

/**
 * b_Stage_BoxFilter with p_s_arbfp_source as the fragment program of pass 0
 * (bound to v_pix as local parameter 0, sampling texture unit 0); pass 1 and
 * every message, file and failure are those of the stage.
 */
bool b_Stage_BoxFilter(TRun &r_run, const char *p_s_arbfp_source);

/**
 * n_Run (Stages.h) with that box filter stage; with p_check, the record is
 * compared with OpenGL after each stage (each box filter pass), and after the
 * cleanup every object the run made is asked for (-1 on a failed check);
 * with p_rounds, the round's figures are taken after each stage and after
 * the release of each stage's objects (Rounds.h).
 */
int n_Run(const char *p_s_arbfp_source, CRunCheck *p_check = nullptr, CRounds *p_rounds = nullptr);

#endif // KESTRAVA_PROGRAM_STAGEBOXFILTER_H
