/*
 * Writes a stage's texture to a file, or in later rounds compares it instead, and gathers pending
 * OpenGL errors in one flag shared by both paths until it is taken.
 */
#include "program/stages/StageSnapshot.h"

#include "program/stages/RoundImages.h"
#include "program/stages/RunRecord.h"
#include "program/stages/Stages.h"
#include "gl/texture/Texture.h"
#include "image/TextureSnapshot.h"

#include <cstdio>

namespace {

/** An OpenGL error that code before a snapshot left pending, which the snapshot took. */
bool b_error_before_snapshot = false;

} // namespace

bool b_StageSnapshot(const char *p_s_filename, CGLTexture_2D *p_texture)
{
	bool b_error_before = false;
	if(p_round_images && p_round_images->b_LaterRounds()) { // --rounds: compared, not written
		const bool b_same = p_round_images->b_Compare(p_s_filename, p_texture, &b_error_before);
		b_error_before_snapshot = b_error_before_snapshot || b_error_before;
		return b_same;
	}
	// The last argument is null without round images or without a texture, so n_Width is not read
	// through a null pointer.
	const bool b_saved = b_SaveTextureTGA(p_state, p_s_filename, p_texture, &b_error_before,
		(p_round_images && p_texture)? p_round_images->p_v_Keep(p_s_filename, p_texture->n_Width) : nullptr);
	// Merged before the result is tested, so a failed save still passes on its pending error.
	b_error_before_snapshot = b_error_before_snapshot || b_error_before;
	if(b_saved) {
		if(p_run_record)
			p_run_record->FileWritten(p_s_filename);
		return true;
	}
	std::fprintf(stderr, "error: error saving texture to file\n\t%s: %s\n", p_s_filename,
		p_s_SnapshotFailure());
	if(p_run_record) {
		p_run_record->Failure("file", "error saving texture to file", nullptr,
			std::string(p_s_filename) + ": " + p_s_SnapshotFailure());
	}
	return false;
}

bool b_TakeErrorBeforeSnapshot()
{
	// Copied before the reset: a second call returns false unless another snapshot found an error.
	const bool b_result = b_error_before_snapshot;
	b_error_before_snapshot = false;
	return b_result;
}
