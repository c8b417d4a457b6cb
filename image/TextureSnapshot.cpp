// The texture snapshot.
#include "image/TextureSnapshot.h"

#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "image/TGA.h"

#include <cstdio>
#include <new>

CGLState *p_state = nullptr;

bool b_SaveTextureTGA(const char *p_s_filename, CGLTexture_2D *p_texture)
{
	// a texture without a name would read whatever OpenGL's texture 0 holds,
	// of any size, into a buffer sized for this one
	if(!p_state || !p_texture || !p_texture->n_Id ||
	   p_texture->n_Width < 0 || p_texture->n_Height < 0)
		return false;
	TImage t_image;
	t_image.n_channel_bits = 8;
	t_image.b_grey = false;
	t_image.b_alpha = true;
	t_image.n_width = p_texture->n_Width;
	t_image.n_height = p_texture->n_Height;
	t_image.p_buffer = new(std::nothrow) uint32_t[size_t(t_image.n_width) * size_t(t_image.n_height)];
	if(!t_image.p_buffer) {
		std::fprintf(stderr, "error: not enough memory\n");
		return false;
	}
	p_texture->Bind_Enable(p_state);
	glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, t_image.p_buffer);
	const bool b_result = b_WriteTGA(p_s_filename, &t_image);
	delete[] t_image.p_buffer;
	return b_result;
}
