// The TGA writer.
#include "image/TGA.h"

#include "image/FileReplacement.h"

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

const int n_max_dimension = 0xffff; // the header's width and height are 16 bits

enum {
	n_type_true_colour = 2,
	n_type_greyscale = 3
};

const unsigned char n_descriptor_top_first = 0x20;

/** Pixels converted per block: large writes, a buffer that fits in the cache and on any stack. */
const size_t n_block_pixel_num = 16384;

/** n_num pixels as their first three bytes (blue, green, red); p_dest has one byte to spare. */
void ConvertTo24Bits(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num)
{
	// four bytes copied, three kept: the next pixel overwrites the alpha
	for(size_t i = 0; i < n_num; ++ i, p_pixel += 4, p_dest += 3)
		std::memcpy(p_dest, p_pixel, 4);
}

/** n_num pixels as their first byte. */
void ConvertTo8Bits(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num)
{
	for(size_t i = 0; i < n_num; ++ i)
		p_dest[i] = p_pixel[4 * i];
}

/**
 * Writes the header and the pixels, n_pixel_bytes of each 4-byte pixel:
 * 32-bit pixels are the buffer's own bytes and go in one write after the
 * header; narrower ones are converted block by block behind the header.
 */
bool b_WriteImage(CFileReplacement &r_file, const unsigned char *p_header, size_t n_header_size,
	const unsigned char *p_pixel, size_t n_pixel_num, size_t n_pixel_bytes)
{
	if(n_pixel_bytes == 4) {
		return r_file.b_Write(p_header, n_header_size) &&
			r_file.b_Write(p_pixel, n_pixel_num * 4);
	}
	unsigned char p_block[n_block_pixel_num * 3 + 1];
	std::memcpy(p_block, p_header, n_header_size);
	size_t n_used = n_header_size;
	do {
		const size_t n_room = (sizeof(p_block) - 1 - n_used) / n_pixel_bytes;
		const size_t n_num = (n_pixel_num < n_room)? n_pixel_num : n_room;
		if(n_pixel_bytes == 3)
			ConvertTo24Bits(p_block + n_used, p_pixel, n_num);
		else
			ConvertTo8Bits(p_block + n_used, p_pixel, n_num);
		if(!r_file.b_Write(p_block, n_used + n_num * n_pixel_bytes))
			return false;
		p_pixel += 4 * n_num;
		n_pixel_num -= n_num;
		n_used = 0;
	} while(n_pixel_num);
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
	return t_file.b_Opened() && b_WriteImage(t_file, p_header, sizeof(p_header),
		reinterpret_cast<const unsigned char*>(p_image->p_buffer), n_pixel_num, n_bits / 8) &&
		t_file.b_Commit();
}
