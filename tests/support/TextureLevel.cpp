// Texture levels read back (see TextureLevel.h).
#include "tests/support/TextureLevel.h"
#include "gl/texture/Texture.h"

#include <cstdlib>

std::vector<unsigned char> v_ReadTextureLevel(GLuint n_texture, int n_level, GLint &r_n_width)
{
	glBindTexture(GL_TEXTURE_2D, n_texture);
	// Starting from 0 matters when the width query fails: it then writes nothing, and the result
	// is an empty vector.
	r_n_width = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, n_level, GL_TEXTURE_WIDTH, &r_n_width);
	// The width serves as the height too, which holds only for a square level.
	std::vector<unsigned char> v_bgra(size_t(r_n_width) * size_t(r_n_width) * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glGetTexImage(GL_TEXTURE_2D, n_level, GL_BGRA, GL_UNSIGNED_BYTE, v_bgra.data());
	return v_bgra;
}

std::vector<unsigned char> v_ReadTextureLevel(CGLState *p_guard, CGLTexture_2D &r_texture, int n_level,
	GLenum n_format)
{
	// The queries below read the texture bound on the active unit, so the bind must come first.
	r_texture.Bind(p_guard);
	GLint n_width = 0, n_height = 0;
	glGetTexLevelParameteriv(GL_TEXTURE_2D, n_level, GL_TEXTURE_WIDTH, &n_width);
	glGetTexLevelParameteriv(GL_TEXTURE_2D, n_level, GL_TEXTURE_HEIGHT, &n_height);
	// Rows are multiples of 4 bytes, so a pack alignment up to 4 adds no padding.
	std::vector<unsigned char> v_pixels(size_t(n_width) * size_t(n_height) * 4);
	glGetTexImage(GL_TEXTURE_2D, n_level, n_format, GL_UNSIGNED_BYTE, v_pixels.data());
	return v_pixels;
}

size_t n_OffTheBoxAverage(const std::vector<unsigned char> &r_v_level0, int n_width0,
	const std::vector<unsigned char> &r_v_level1, int n_tolerance)
{
	const size_t n_row0 = size_t(n_width0) * 4, n_width1 = size_t(n_width0) / 2;
	size_t n_off = 0;
	for(size_t n_row = 0; n_row < n_width1; ++ n_row) {
		for(size_t n_col = 0; n_col < n_width1; ++ n_col) {
			for(size_t n_byte = 0; n_byte < 4; ++ n_byte) {
				// First byte of the 2 by 2 block: with n_width0 4, row 1, column 1 and byte 0 it
				// is 40, its neighbours are 44, 56 and 60, and level 1 is read at 12.
				const size_t n_at = 2 * n_row * n_row0 + 2 * n_col * 4 + n_byte;
				const int n_sum = r_v_level0[n_at] + r_v_level0[n_at + 4] +
					r_v_level0[n_at + n_row0] + r_v_level0[n_at + n_row0 + 4];
				const int n_have = r_v_level1[(n_row * n_width1 + n_col) * 4 + n_byte];
				// Adding 2 rounds to nearest: a sum of 10 gives 3, 9 gives 2. A difference equal
				// to the tolerance still passes.
				n_off += std::abs(n_have - (n_sum + 2) / 4) > n_tolerance;
			}
		}
	}
	return n_off;
}
