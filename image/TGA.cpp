// The TGA writer.
#include "image/TGA.h"

#include "image/FileReplacement.h"

#include <cerrno>
#include <cstddef>

namespace {

const int n_max_dimension = 0xffff; // the header's width and height are 16 bits

enum {
	n_type_true_colour = 2,
	n_type_greyscale = 3
};

const unsigned char n_descriptor_top_first = 0x20;

/** Pixels converted per block: large writes, a buffer that fits in the cache. */
const size_t n_block_pixel_num = 8192;

/**
 * Writes the pixels, n_pixel_bytes of each 4-byte pixel: 32-bit pixels are
 * the buffer's own bytes and go in one write; narrower ones are converted
 * block by block.
 */
bool b_WritePixels(CFileReplacement &r_file, const unsigned char *p_pixel, size_t n_pixel_num,
	size_t n_pixel_bytes)
{
	if(n_pixel_bytes == 4)
		return r_file.b_Write(p_pixel, n_pixel_num * 4);
	unsigned char p_block[n_block_pixel_num * 3];
	while(n_pixel_num) {
		const size_t n_num = (n_pixel_num < n_block_pixel_num)? n_pixel_num : n_block_pixel_num;
		unsigned char *p_dest = p_block;
		for(size_t i = 0; i < n_num; ++ i, p_pixel += 4) {
			for(size_t j = 0; j < n_pixel_bytes; ++ j)
				*p_dest ++ = p_pixel[j];
		}
		if(!r_file.b_Write(p_block, n_num * n_pixel_bytes))
			return false;
		n_pixel_num -= n_num;
	}
	return true;
}

} // namespace

bool b_WriteTGA(const char *p_s_filename, const TImage *p_image)
{
	errno = EINVAL;
	if(!p_s_filename || !p_image)
		return false;
	const int n_width = p_image->n_width, n_height = p_image->n_height;
	if(n_width < 0 || n_height < 0 || n_width > n_max_dimension || n_height > n_max_dimension) {
		errno = EOVERFLOW;
		return false; // the header could not describe the pixels that follow
	}
	const size_t n_pixel_num = size_t(n_width) * size_t(n_height);
	if(n_pixel_num && !p_image->p_buffer)
		return false;

	const bool b_greyscale = p_image->b_grey && !p_image->b_alpha;
	const unsigned char n_bits = (b_greyscale)? 8 : (p_image->b_alpha)? 32 : 24;
	const unsigned char p_header[18] = {
		0, 0, (unsigned char)((b_greyscale)? n_type_greyscale : n_type_true_colour),
		0, 0, 0, 0, 0, // no colour map
		0, 0, 0, 0, // origin
		(unsigned char)(n_width & 0xff), (unsigned char)(n_width >> 8),
		(unsigned char)(n_height & 0xff), (unsigned char)(n_height >> 8),
		n_bits, n_descriptor_top_first
	};

	CFileReplacement t_file(p_s_filename);
	return t_file.b_Opened() && t_file.b_Write(p_header, sizeof(p_header)) &&
		b_WritePixels(t_file, reinterpret_cast<const unsigned char*>(p_image->p_buffer),
		n_pixel_num, n_bits / 8) && t_file.b_Commit();
}
