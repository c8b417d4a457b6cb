// The texture snapshot.
#include "image/TextureSnapshot.h"

#include "gl/state/State.h"
#include "gl/texture/Texture.h"
#include "image/TGA.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

/** The reason of the last failed snapshot (fixed storage: no allocation when memory ran out). */
char p_s_failure[128] = "";

/** Bounds the draining of errors, should an implementation never stop reporting one. */
const int n_max_error_num = 32;

bool b_Fail(const char *p_s_reason)
{
	std::snprintf(p_s_failure, sizeof(p_s_failure), "%s", p_s_reason);
	return false;
}

/** Takes every pending OpenGL error; returns the first one or GL_NO_ERROR. */
GLenum n_TakeErrors()
{
	GLenum n_first = GL_NO_ERROR;
	for(int i = 0; i < n_max_error_num; ++ i) {
		const GLenum n_error = glGetError();
		if(n_error == GL_NO_ERROR)
			break;
		if(n_first == GL_NO_ERROR)
			n_first = n_error;
	}
	return n_first;
}

/**
 * Reads level 0 of the bound texture; false (with the reason) when OpenGL
 * reports an error. r_b_error_before: whether an error was pending before.
 */
bool b_ReadBack(uint32_t *p_buffer, bool &r_b_error_before)
{
	// an error pending from earlier code is not the readback's: take it
	// first, and tell the caller, whose final check it is
	r_b_error_before = n_TakeErrors() != GL_NO_ERROR;
	glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, p_buffer);
	const GLenum n_error = n_TakeErrors();
	if(n_error == GL_NO_ERROR)
		return true;
	char p_s_reason[64];
	std::snprintf(p_s_reason, sizeof(p_s_reason), "OpenGL error 0x%04X in the readback",
		unsigned(n_error));
	return b_Fail(p_s_reason);
}

} // namespace

const char *p_s_SnapshotFailure()
{
	return p_s_failure;
}

bool b_ReadTexture(CGLState *p_state, CGLTexture_2D *p_texture, std::vector<uint32_t> &r_v_pixels,
	bool *p_b_error_before)
{
	if(p_b_error_before)
		*p_b_error_before = false;
	// a texture without a name would read whatever OpenGL's texture 0 holds,
	// of any size, into a buffer sized for this one
	if(!p_state || !p_texture || !p_texture->n_Id || p_texture->n_Width < 0 || p_texture->n_Height < 0)
		return b_Fail("no texture to read");
	// zero-filled: a readback that fills nothing (some drivers, for a
	// texture never given data) must not keep the heap's earlier contents
	const size_t n_pixel_num = size_t(p_texture->n_Width) * size_t(p_texture->n_Height);
	try {
		r_v_pixels.assign(n_pixel_num, 0); // no new block once the buffer has the size
	} catch(const std::bad_alloc&) {
		return b_Fail("not enough memory");
	}
	p_texture->Bind_Enable(p_state);
	bool b_error_before = false;
	const bool b_result = b_ReadBack(r_v_pixels.data(), b_error_before);
	if(p_b_error_before)
		*p_b_error_before = b_error_before;
	return b_result;
}

bool b_SaveTextureTGA(CGLState *p_state, const char *p_s_filename, CGLTexture_2D *p_texture,
	bool *p_b_error_before, std::vector<uint32_t> *p_v_pixels)
{
	std::vector<uint32_t> v_pixels;
	std::vector<uint32_t> &r_v_pixels = (p_v_pixels)? *p_v_pixels : v_pixels;
	if(!b_ReadTexture(p_state, p_texture, r_v_pixels, p_b_error_before))
		return false;
	TImage t_image;
	t_image.n_channel_bits = 8;
	t_image.b_grey = false;
	t_image.b_alpha = true;
	t_image.n_width = p_texture->n_Width;
	t_image.n_height = p_texture->n_Height;
	t_image.p_buffer = r_v_pixels.data();
	if(!b_WriteTGA(p_s_filename, &t_image))
		return b_Fail(std::strerror(errno));
	return true;
}
