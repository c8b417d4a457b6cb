// Texture levels read back on real OpenGL, and the mipmap relation between
// level 0 and level 1, for the tests that check what a stage uploaded or
// rendered.
#ifndef KESTRAVA_TESTS_SUPPORT_TEXTURELEVEL_H
#define KESTRAVA_TESTS_SUPPORT_TEXTURELEVEL_H

#include <GL/gl.h>

#include <cstddef>
#include <vector>

class CGLState;
class CGLTexture_2D;

/**
 * Level n_level of a square 2D texture as BGRA bytes, rows without padding,
 * row 0 first; r_n_width gets the level's width. Binds the texture directly,
 * behind any guard's record: the caller updates or rebinds afterwards.
 */
std::vector<unsigned char> v_ReadTextureLevel(GLuint n_texture, int n_level, GLint &r_n_width);

/**
 * Level n_level of a 2D texture in n_format (GL_BGRA or GL_RGBA, 4 bytes a
 * texel), rows without padding, row 0 first; bound through p_guard, so that
 * the guard's record stays true.
 */
std::vector<unsigned char> v_ReadTextureLevel(CGLState *p_guard, CGLTexture_2D &r_texture, int n_level,
	GLenum n_format = GL_BGRA);

/**
 * Bytes of level 1 further than n_tolerance from the rounded average of
 * their 2 by 2 block of level 0 (n_width0 texels wide): 0 when level 1 was
 * built from level 0.
 */
size_t n_OffTheBoxAverage(const std::vector<unsigned char> &r_v_level0, int n_width0,
	const std::vector<unsigned char> &r_v_level1, int n_tolerance);

#endif // KESTRAVA_TESTS_SUPPORT_TEXTURELEVEL_H
