// The texture snapshot: level 0 of a 2D texture read back and written as TGA.
#ifndef KESTRAVA_IMAGE_TEXTURESNAPSHOT_H
#define KESTRAVA_IMAGE_TEXTURESNAPSHOT_H

#include <cstdint>
#include <vector>

class CGLState;
class CGLTexture_2D;

/**
 * Binds and enables p_texture through the guard p_state, reads level 0 back as 32-bit
 * BGRA pixels (n_Width by n_Height) into a zero-filled buffer and writes them
 * with b_WriteTGA; the texture stays bound and GL_TEXTURE_2D enabled on the
 * active unit.
 *
 * Returns the writer's result, or false without touching OpenGL when there is
 * no guard, no texture, or the texture has no name (a failed creation: there
 * is nothing of its own to read). An OpenGL error raised by the readback
 * fails it before any file is written; an error already pending before the
 * readback (raised by earlier code) is taken first, so that the two are told
 * apart, and *p_b_error_before (when given) says whether there was one, for
 * the caller's own final error check. When the pixel buffer cannot be
 * allocated it returns false. It prints nothing; after a failure
 * p_s_SnapshotFailure says why.
 */
bool b_SaveTextureTGA(CGLState *p_state, const char *p_s_filename, CGLTexture_2D *p_texture,
	bool *p_b_error_before = nullptr, std::vector<uint32_t> *p_v_pixels = nullptr);

/**
 * The readback of b_SaveTextureTGA without the file: level 0 into the
 * caller's buffer r_v_pixels (resized, zero-filled, to the texture's size),
 * with the same calls, the same errors and the same reasons after a failure
 * (p_s_SnapshotFailure). b_SaveTextureTGA reads through it, into
 * *p_v_pixels when given, which then keeps the pixels it wrote to compare
 * with later.
 */
bool b_ReadTexture(CGLState *p_state, CGLTexture_2D *p_texture, std::vector<uint32_t> &r_v_pixels,
	bool *p_b_error_before = nullptr);

/**
 * Why the last b_SaveTextureTGA that returned false failed, one line without
 * a line feed: the system's error text of the failed file operation, the
 * OpenGL error of the readback, "not enough memory" or "no texture to read".
 * The library prints none of it; the caller does, with the file name.
 */
const char *p_s_SnapshotFailure();

#endif // KESTRAVA_IMAGE_TEXTURESNAPSHOT_H
