// The data a texture image upload passes to OpenGL when its caller gives
// none: zeros on a driver whose fresh images hold uninitialised memory.
#ifndef KESTRAVA_GL_TEXTURE_ZEROIMAGE_H
#define KESTRAVA_GL_TEXTURE_ZEROIMAGE_H

#include <GL/gl.h>

#include <cstddef>

struct TDriverFacts;

/**
 * Format, type and data for one glTexImage2D. Without data (p_data null),
 * where a driver workaround ZERO_EMPTY_TEXTURES_<driver> applies and
 * n_format is a colour format without integer components: a zero-filled
 * client image as GL_RGBA / GL_UNSIGNED_BYTE (an RGB source would make
 * alpha 1, not 0),
 * sized for the current unpack state (alignment, row length, skipped rows
 * and pixels). In every other case the caller's format, type and data
 * unchanged: with data, on any other driver, for depth, stencil and integer
 * formats, when no pixel needs data, when a pixel unpack buffer is bound
 * (a null pointer is then an offset into it), and when the zeros cannot be
 * allocated (the texture is still created, as without the workaround).
 * Only a null p_data makes it ask OpenGL anything; which driver runs comes
 * from the guards' record (asked afresh only when there is none). Must not outlive the
 * upload: the zeros are freed with it.
 */
class CGLZeroImage {
public:
	GLenum n_Format;
	GLenum n_Type;
	const void *p_Data;

	CGLZeroImage(int n_width, int n_height, GLenum n_format, GLenum n_type, const void *p_data);
	~CGLZeroImage();

	CGLZeroImage(const CGLZeroImage &r_other) = delete;
	CGLZeroImage &operator =(const CGLZeroImage &r_other) = delete;

	/**
	 * Bytes that glTexImage2D reads for an n_width by n_height image of
	 * n_pixel_bytes per pixel under these unpack parameters (as OpenGL's
	 * pixel storage defines them); 0 when the image has no pixel.
	 */
	static size_t n_UnpackedBytes(int n_width, int n_height, int n_pixel_bytes, int n_alignment,
		int n_row_length, int n_skip_pixels, int n_skip_rows);

private:
	unsigned char *p_Zeros;

	/** Whether one of the ZERO_EMPTY_TEXTURES_<driver> workarounds is active. */
	static bool b_DriverNeedsZeros(const TDriverFacts &r_driver);

	static bool b_ColourFormat(GLenum n_format);
	static bool b_UnpackBufferBound(const TDriverFacts &r_driver);
	static size_t n_CurrentUnpackedBytes(int n_width, int n_height, int n_pixel_bytes);
};

#endif // KESTRAVA_GL_TEXTURE_ZEROIMAGE_H
