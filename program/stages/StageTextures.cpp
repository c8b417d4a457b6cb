// The first stage: the run's state guard, two empty textures and the noise
// texture, each snapshotted right after its creation.
#include "program/stages/Stages.h"
#include "program/stages/DebugOutput.h"
#include "program/stages/ObjectLabels.h"
#include "program/stages/RunRecord.h"
#include "program/stages/StageSnapshot.h"

#include "run/RunLayout.h"

#include "gl/state/State.h"
#include "gl/texture/Texture.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

const int n_texture_size = 256;
const size_t n_noise_size = size_t(n_texture_size) * n_texture_size * 3; // RGB bytes

/** A 256 by 256 RGBA8 texture with automatic mipmaps, from RGB bytes or none. */
CGLTexture_2D *p_NewTexture(const void *p_data)
{
	return new(std::nothrow) CGLTexture_2D(p_state, n_texture_size, n_texture_size,
		GL_RGBA8, true, 0, GL_RGB, GL_UNSIGNED_BYTE, p_data);
}

bool b_OutOfMemory()
{
	return b_RunError("memory", "not enough memory");
}

} // namespace

bool b_Stage_StateAndTextures(TRun &r_run)
{
	const CDebugGroup t_group(p_s_run_stage_list[stage_StateAndTextures]);
	PrintProgress(progress_StateGuard);
	if(!(p_state = new(std::nothrow) CGLState()))
		return b_OutOfMemory();

	PrintProgress(progress_EmptyTexture);
	if(!(r_run.p_texture0 = p_NewTexture(nullptr)))
		return b_OutOfMemory();
	if(!(r_run.p_texture1 = p_NewTexture(nullptr)))
		return b_OutOfMemory();
	LabelObject(r_run.p_texture0, "texture 0");
	LabelObject(r_run.p_texture1, "texture 1");
	if(!b_StageSnapshot(p_s_run_file_list[file_Empty0], r_run.p_texture0) ||
	   !b_StageSnapshot(p_s_run_file_list[file_Empty1], r_run.p_texture1))
		return false;

	PrintProgress(progress_NoiseTexture);
	unsigned char *p_noise = new(std::nothrow) unsigned char[n_noise_size];
	if(!p_noise)
		return b_OutOfMemory();
	// never seeded: the same noise on every run with the same C library
	for(size_t i = 0; i < n_noise_size; ++ i)
		p_noise[i] = (unsigned char)(std::rand() & 0xff);
	r_run.p_clock_texture = p_NewTexture(p_noise);
	delete[] p_noise;
	if(!r_run.p_clock_texture)
		return b_OutOfMemory();
	LabelObject(r_run.p_clock_texture, "clock texture"); // the noise, which the clock stage draws over
	return b_StageSnapshot(p_s_run_file_list[file_Noise], r_run.p_clock_texture);
}
