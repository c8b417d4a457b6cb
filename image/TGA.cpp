// The TGA writer.
#include "image/TGA.h"

#include <cstddef>
#include <cstdio>

namespace {

const int n_max_dimension = 0xffff; // the header's width and height are 16 bits

enum {
	n_type_true_colour = 2,
	n_type_greyscale = 3
};

const unsigned char n_descriptor_top_first = 0x20;

/** Writes the pixels one write per pixel; the caller holds the stream lock. */
bool b_WritePixels(std::FILE *p_fp, const unsigned char *p_pixel, size_t n_pixel_num,
	size_t n_pixel_bytes)
{
	// the stream buffers; locking once for the whole image leaves each
	// per-pixel write with nothing but the copy into that buffer
	for(size_t i = 0; i < n_pixel_num; ++ i, p_pixel += 4) {
		if(n_pixel_bytes == 1) {
			if(putc_unlocked(*p_pixel, p_fp) == EOF)
				return false;
		} else if(fwrite_unlocked(p_pixel, n_pixel_bytes, 1, p_fp) != 1)
			return false;
	}
	return true;
}

} // namespace

bool b_WriteTGA(const char *p_s_filename, const TImage *p_image)
{
	if(!p_s_filename || !p_image)
		return false;
	const int n_width = p_image->n_width, n_height = p_image->n_height;
	if(n_width < 0 || n_height < 0 || n_width > n_max_dimension || n_height > n_max_dimension)
		return false; // the header could not describe the pixels that follow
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

	std::FILE *p_fp = std::fopen(p_s_filename, "wb");
	if(!p_fp)
		return false;
	bool b_result = std::fwrite(p_header, sizeof(p_header), 1, p_fp) == 1;
	if(b_result) {
		flockfile(p_fp);
		b_result = b_WritePixels(p_fp, reinterpret_cast<const unsigned char*>(p_image->p_buffer),
			n_pixel_num, n_bits / 8);
		funlockfile(p_fp);
	}
	// the last buffered bytes only reach the file here: a failing close is a
	// failed write
	if(std::fclose(p_fp) != 0)
		b_result = false;
	return b_result;
}
