/*
 * Saves a texture to a TGA file and reports any failure.
 */
#include "driver/StageSnapshot.h"

#include "image/TextureSnapshot.h"

#include <cstdio>

bool b_StageSnapshot(const char *p_s_filename, CGLTexture_2D *p_texture)
{
	if(b_SaveTextureTGA(p_s_filename, p_texture))
		return true;
	// The reason is fetched without naming the file, so ask before another save.
	std::fprintf(stderr, "error: error saving texture to file\n\t%s: %s\n", p_s_filename,
		p_s_SnapshotFailure());
	return false;
}
