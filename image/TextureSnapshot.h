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
 * BGRA pixels (n_Width by n_Height) and writes them with b_WriteTGA; the
 * texture stays bound and GL_TEXTURE_2D enabled on the active unit.
 *
 * Returns the writer's result, or false without touching OpenGL when there is
 * no guard, no texture, or the texture has no name (a failed creation: there
 * is nothing of its own to read). When the pixel buffer cannot be allocated
 * it prints "error: not enough memory" to standard error and returns false.
 */
bool b_SaveTextureTGA(const char *p_s_filename, CGLTexture_2D *p_texture);

#endif // KESTRAVA_IMAGE_TEXTURESNAPSHOT_H
