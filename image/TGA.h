// Uncompressed TGA files: an 18-byte header followed directly by the pixels.
#ifndef KESTRAVA_IMAGE_TGA_H
#define KESTRAVA_IMAGE_TGA_H

#include <cstdint>

/** An image in memory; it does not own its buffer. */
struct TImage {
	uint8_t n_channel_bits; ///< bits per colour channel (informative; the writer ignores it)
	bool b_grey;            ///< greyscale image
	bool b_alpha;           ///< the image has an alpha channel
	int n_width;            ///< width in pixels
	int n_height;           ///< height in pixels
	/**
	 * n_width * n_height pixels, row after row, no padding; each pixel is
	 * 4 bytes in memory order blue, green, red, alpha.
	 */
	uint32_t *p_buffer;
};

/**
 * Writes the image to the named file, replacing any file of that name. The
 * first row of the buffer is declared the top row of the file (descriptor
 * 0x20).
 *
 * Colour images, and greyscale images with alpha, are written as true-colour
 * (type 2): 32 bits per pixel (blue, green, red, alpha) with b_alpha set, 24
 * bits (blue, green, red) without. Greyscale images without alpha are written
 * as greyscale (type 3), 8 bits per pixel, each pixel's first byte.
 *
 * The file is written whole or not at all (CFileReplacement): a new
 * temporary file next to it is renamed over the name once complete, so a
 * symlink or FIFO at the name is replaced, not written through, a device is
 * refused, and on failure an earlier file of that name stays as it was.
 *
 * Returns false, with errno telling why, when the size does not fit the
 * header's 16-bit fields (negative, or above 65535: EOVERFLOW; no file is
 * created then), when an argument is missing (EINVAL), or when creating,
 * writing, closing or renaming the file fails (that call's errno).
 */
bool b_WriteTGA(const char *p_s_filename, const TImage *p_image);

#endif // KESTRAVA_IMAGE_TGA_H
