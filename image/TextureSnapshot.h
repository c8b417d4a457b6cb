// The texture snapshot: level 0 of a 2D texture read back and written as TGA.
#ifndef KESTRAVA_IMAGE_TEXTURESNAPSHOT_H
#define KESTRAVA_IMAGE_TEXTURESNAPSHOT_H

class CGLState;
class CGLTexture_2D;

/**
 * The run's one state guard, set by the first stage; the snapshot binds
 * through it. Defined here because the snapshot, part of the library, reads it.
 */
extern CGLState *p_state;

/**
 * Binds and enables p_texture through p_state, reads level 0 back as 32-bit
 * BGRA pixels (n_Width by n_Height) into a zero-filled buffer and writes them
 * with b_WriteTGA; the texture stays bound and GL_TEXTURE_2D enabled on the
 * active unit.
 *
 * Returns the writer's result, or false without touching OpenGL when there is
 * no guard, no texture, or the texture has no name (a failed creation: there
 * is nothing of its own to read). An OpenGL error raised by the readback
 * fails it before any file is written. When the pixel buffer cannot be
 * allocated it prints "error: not enough memory" to standard error and
 * returns false. After a failure p_s_SnapshotFailure says why.
 */
bool b_SaveTextureTGA(const char *p_s_filename, CGLTexture_2D *p_texture);

/**
 * Why the last b_SaveTextureTGA that returned false failed, one line without
 * a line feed: the system's error text of the failed file operation, the
 * OpenGL error of the readback, "not enough memory" or "no texture to read".
 * The library prints none of it; the caller does, with the file name.
 */
const char *p_s_SnapshotFailure();

/**
 * Whether a snapshot found an OpenGL error already pending before its
 * readback (raised by earlier code, not the readback's); clears the mark.
 * The snapshot takes such an error to tell its own readback's errors apart,
 * so a caller's final error check asks here as well as glGetError.
 */
bool b_TakeErrorBeforeSnapshot();

#endif // KESTRAVA_IMAGE_TEXTURESNAPSHOT_H
