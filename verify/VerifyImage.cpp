// The run's TGA file, see VerifyImage.h.
#include "verify/VerifyImage.h"
#include "verify/Reasons.h"

#include <algorithm>

namespace {

// Turns the bytes of a run's TGA file into a TVerifyImage and back, and judges images that should
// be plain. Decoding accepts just one header, compared byte by byte, so the pixels can be copied
// as they stand, with no conversion of depth or row order. Encoding starts from the same header
// and overwrites the dimensions. The two pixel checks call b_CheckSize before they touch pixels,
// count every mismatch instead of stopping at the first, and set a reason when they fail.
const int n_size = n_verify_image_size;

/** The header every file of a run starts with. */
const unsigned char p_expected_header[18] = {
	0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
	n_size & 0xff, n_size >> 8, n_size & 0xff, n_size >> 8, 32, 0x20
};

/** Names of the header bytes, for the reasons. */
const char *p_s_HeaderField(int n_offset)
{
	// Two-byte fields share one name for their low and high bytes; the default is byte 17, as the
	// decoder passes 0 to 17.
	switch(n_offset) {
	case 0: return "identification field length";
	case 1: return "colour map type";
	case 2: return "image type";
	case 3: case 4: return "first colour map entry";
	case 5: case 6: return "colour map length";
	case 7: return "colour map entry size";
	case 8: case 9: return "x origin";
	case 10: case 11: return "y origin";
	case 12: case 13: return "width";
	case 14: case 15: return "height";
	case 16: return "bits per pixel";
	default: return "image descriptor";
	}
}

} // namespace

void TVerifyImage::Resize(int n_new_width, int n_new_height)
{
	n_width = n_new_width;
	n_height = n_new_height;
	// The cast comes first so that the whole product is computed in size_t, not int. Old pixels
	// are overwritten too.
	v_bgra.assign(size_t(n_width) * n_height * 4, 0);
}

unsigned char *TVerifyImage::p_Pixel(int n_x, int n_y)
{
	// Rows are stored without padding: at width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 =
	// 36. The caller must keep both coordinates inside the image.
	return &v_bgra[(size_t(n_y) * n_width + n_x) * 4];
}

const unsigned char *TVerifyImage::p_Pixel(int n_x, int n_y) const
{
	return &v_bgra[(size_t(n_y) * n_width + n_x) * 4];
}

bool b_DecodeTGA(const std::vector<unsigned char> &r_v_file, TVerifyImage &r_image,
	std::string &r_s_reason)
{
	TVerifyInput t_input;
	t_input.v_bytes = r_v_file;
	return b_DecodeTGA(t_input, r_image, r_s_reason);
}

bool b_DecodeTGA(const TVerifyInput &r_input, TVerifyImage &r_image, std::string &r_s_reason)
{
	const std::vector<unsigned char> &r_v_file = r_input.v_bytes;
	// Must precede the loop below, which reads 18 bytes.
	if(r_input.n_Size() < sizeof(p_expected_header)) {
		r_s_reason = s_Printf("file of %zu bytes is shorter than the 18-byte header",
			r_v_file.size());
		return false;
	}
	for(size_t i = 0; i < sizeof(p_expected_header); ++ i) {
		if(r_v_file[i] != p_expected_header[i]) {
			r_s_reason = s_Printf("header byte %zu (%s) is 0x%02X, expected 0x%02X", i,
				p_s_HeaderField(int(i)), r_v_file[i], p_expected_header[i]);
			return false;
		}
	}
	// Tested after the header, so a file wrong in both is reported by its header field.
	if(r_input.n_Size() != (unsigned long long)n_verify_file_size) {
		r_s_reason = s_Printf("file is %llu bytes, expected %d", r_input.n_Size(), n_verify_file_size);
		return false;
	}
	// Reached only when every check has passed; a failed decode leaves r_image untouched.
	r_image.n_width = n_size;
	r_image.n_height = n_size;
	r_image.v_bgra.assign(r_v_file.begin() + sizeof(p_expected_header), r_v_file.end());
	return true;
}

std::vector<unsigned char> v_EncodeTGA(const TVerifyImage &r_image)
{
	std::vector<unsigned char> v_file(sizeof(p_expected_header) + r_image.v_bgra.size());
	std::copy(p_expected_header, p_expected_header + sizeof(p_expected_header), v_file.begin());
	std::copy(r_image.v_bgra.begin(), r_image.v_bgra.end(), v_file.begin() + sizeof(p_expected_header));
	// Low byte first: a width of 300 is stored as 0x2C, 0x01.
	v_file[12] = (unsigned char)(r_image.n_width & 0xff);
	v_file[13] = (unsigned char)((r_image.n_width >> 8) & 0xff);
	v_file[14] = (unsigned char)(r_image.n_height & 0xff);
	v_file[15] = (unsigned char)((r_image.n_height >> 8) & 0xff);
	return v_file;
}

bool b_CheckZero(const TVerifyImage &r_image, std::string &r_s_reason)
{
	if(!b_CheckSize(r_image, "image", r_s_reason))
		return false;
	size_t n_nonzero_num = 0;
	for(size_t i = 0; i < r_image.v_bgra.size(); i += 4) {
		const unsigned char *p_pixel = &r_image.v_bgra[i];
		// Alpha counts as well: opaque black is not zero.
		if(p_pixel[0] | p_pixel[1] | p_pixel[2] | p_pixel[3])
			++ n_nonzero_num;
	}
	if(!n_nonzero_num)
		return true;
	r_s_reason = s_Printf("%zu pixels are not zero", n_nonzero_num);
	return false;
}

bool b_CheckSolid(const TVerifyImage &r_image, const unsigned char p_bgra[4],
	std::string &r_s_reason)
{
	if(!b_CheckSize(r_image, "image", r_s_reason))
		return false;
	size_t n_diff_num = 0;
	int n_first = 0;
	for(int i = 0; i < n_size * n_size; ++ i) {
		const unsigned char *p_pixel = &r_image.v_bgra[4 * i];
		// byte by byte, not memcmp: the sanitizers' builds intercept every call
		if(p_pixel[0] != p_bgra[0] || p_pixel[1] != p_bgra[1] || p_pixel[2] != p_bgra[2] || p_pixel[3] != p_bgra[3]) {
			// The old count is tested, so n_first keeps the first mismatch only.
			if(!n_diff_num ++)
				n_first = i;
		}
	}
	if(!n_diff_num)
		return true;
	// Index n_size + 3 is reported as (3, 1), with y counted in file order.
	r_s_reason = s_Printf("%zu pixels are not %s, first at (%d, %d): %s", n_diff_num,
		s_PixelText(p_bgra).c_str(), n_first % n_size, n_first / n_size,
		s_PixelText(&r_image.v_bgra[4 * n_first]).c_str());
	return false;
}
