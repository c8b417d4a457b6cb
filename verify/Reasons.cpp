// The text of the verifier's reasons, see Reasons.h.
#include "verify/Reasons.h"

#include <cstdarg>
#include <cstdio>

// Formats the text of failed checks through one bounded printf, and tests an image's size before
// its pixels are compared.
std::string s_Printf(const char *p_s_format, ...)
{
	char p_s_buffer[512];
	va_list t_args;
	va_start(t_args, p_s_format);
	// Longer text is cut to fit, terminating zero included.
	std::vsnprintf(p_s_buffer, sizeof(p_s_buffer), p_s_format, t_args);
	va_end(t_args);
	return p_s_buffer;
}

std::string s_PixelText(const unsigned char *p_pixel)
{
	return s_Printf("%02X %02X %02X %02X", p_pixel[0], p_pixel[1], p_pixel[2], p_pixel[3]);
}

bool b_CheckSize(const TVerifyImage &r_image, const char *p_s_what, std::string &r_s_reason)
{
	// The byte count matters too: callers then index 256 * 256 * 4 = 262144 bytes without further
	// bounds checks.
	if(r_image.n_width == n_verify_image_size && r_image.n_height == n_verify_image_size &&
	   r_image.v_bgra.size() == size_t(n_verify_image_size) * n_verify_image_size * 4)
		return true;
	r_s_reason = s_Printf("%s is %d by %d pixels, expected %d by %d", p_s_what,
		r_image.n_width, r_image.n_height, n_verify_image_size, n_verify_image_size);
	return false;
}
