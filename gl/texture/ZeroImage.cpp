// Zeros for a texture image created without data, see ZeroImage.h.
#include "gl/texture/ZeroImage.h"

#include "gl/extensions/DriverWorkarounds.h"
#include "gl/state/State.h"
#include "gl/state/StateQuery.h"

#include <GL/glext.h>

#include <algorithm>
#include <new>

namespace {

/** The zeros are uploaded as GL_RGBA / GL_UNSIGNED_BYTE. */
const int n_zero_pixel_bytes = 4;

} // namespace

CGLZeroImage::CGLZeroImage(int n_width, int n_height, GLenum n_format, GLenum n_type,
	const void *p_data)
	:n_Format(n_format), n_Type(n_type), p_Data(p_data), p_Zeros(nullptr)
{
	if(p_data || !b_ColourFormat(n_format))
		return;
	TDriverFacts t_fresh; // asked only without a record
	const TDriverFacts &r_driver = CGLState::r_DriverFacts(t_fresh);
	if(!b_DriverNeedsZeros(r_driver) || b_UnpackBufferBound(r_driver))
		return;
	const size_t n_size = n_CurrentUnpackedBytes(n_width, n_height, n_zero_pixel_bytes);
	if(!n_size || !(p_Zeros = new(std::nothrow) unsigned char[n_size]()))
		return;
	n_Format = GL_RGBA;
	n_Type = GL_UNSIGNED_BYTE;
	p_Data = p_Zeros;
}

bool CGLZeroImage::b_DriverNeedsZeros(const TDriverFacts &r_driver)
{
	return r_driver.b_Workaround[workaround_ZeroEmptyTexturesZink] ||
		r_driver.b_Workaround[workaround_ZeroEmptyTexturesSoftpipe];
}

CGLZeroImage::~CGLZeroImage()
{
	delete[] p_Zeros;
}

size_t CGLZeroImage::n_UnpackedBytes(int n_width, int n_height, int n_pixel_bytes, int n_alignment,
	int n_row_length, int n_skip_pixels, int n_skip_rows)
{
	if(n_width <= 0 || n_height <= 0 || n_pixel_bytes <= 0)
		return 0;
	// OpenGL refuses negative values and alignments other than 1, 2, 4, 8
	const size_t n_align = size_t(std::max(1, n_alignment));
	const size_t n_row_pixels = size_t((n_row_length > 0)? n_row_length : n_width);
	const size_t n_stride = (n_row_pixels * size_t(n_pixel_bytes) + n_align - 1) / n_align * n_align;
	// the last row read begins after the skipped rows and pixels and holds
	// n_width pixels (a row length below the width makes rows overlap)
	return (size_t(std::max(0, n_skip_rows)) + size_t(n_height) - 1) * n_stride +
		(size_t(std::max(0, n_skip_pixels)) + size_t(n_width)) * size_t(n_pixel_bytes);
}

bool CGLZeroImage::b_ColourFormat(GLenum n_format)
{
	switch(n_format) {
	case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_RG: case GL_RGB: case GL_BGR:
	case GL_RGBA: case GL_BGRA: case GL_LUMINANCE: case GL_LUMINANCE_ALPHA:
		return true;
	default:
		return false;
	}
}

bool CGLZeroImage::b_UnpackBufferBound(const TDriverFacts &r_driver)
{
	// asked only where the binding exists: elsewhere the query is an error,
	// which would fail the texture's creation
	return r_driver.b_UnpackBufferBinding && n_GetInteger(GL_PIXEL_UNPACK_BUFFER_BINDING) != 0;
}

size_t CGLZeroImage::n_CurrentUnpackedBytes(int n_width, int n_height, int n_pixel_bytes)
{
	return n_UnpackedBytes(n_width, n_height, n_pixel_bytes, n_GetInteger(GL_UNPACK_ALIGNMENT),
		n_GetInteger(GL_UNPACK_ROW_LENGTH), n_GetInteger(GL_UNPACK_SKIP_PIXELS),
		n_GetInteger(GL_UNPACK_SKIP_ROWS));
}
