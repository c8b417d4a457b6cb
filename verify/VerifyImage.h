// A run's TGA file as the verifier reads it: the decoded image, the header
// and size every file must have, and the checks of plain pixels (all zero,
// one solid colour). Everything works on bytes in memory.
#ifndef KESTRAVA_VERIFY_VERIFYIMAGE_H
#define KESTRAVA_VERIFY_VERIFYIMAGE_H

#include "verify/RunFiles.h"

#include "run/RunLayout.h"

#include <string>
#include <vector>

/** Side of every image the benchmark writes, in pixels. */
const int n_verify_image_size = n_run_image_size;
/** Size of every file the benchmark writes: 18-byte header, 32-bit pixels. */
const int n_verify_file_size = n_run_file_size;

/**
 * A decoded 32-bit image: pixels in file order (the first row is the
 * texture's row 0, the bottom of anything rendered), 4 bytes each in the
 * order blue, green, red, alpha.
 */
struct TVerifyImage {
	int n_width = 0;
	int n_height = 0;
	std::vector<unsigned char> v_bgra;

	/** Allocates n_width by n_height pixels, all bytes 0. */
	void Resize(int n_new_width, int n_new_height);
	unsigned char *p_Pixel(int n_x, int n_y);
	const unsigned char *p_Pixel(int n_x, int n_y) const;
};

/**
 * Decodes one benchmark file: checks the 18 header bytes and the size, then
 * copies the pixels. On failure r_s_reason says what is wrong.
 */
bool b_DecodeTGA(const std::vector<unsigned char> &r_v_file, TVerifyImage &r_image,
	std::string &r_s_reason);

/** The same for a file read in part: its size is r_input.n_Size(). */
bool b_DecodeTGA(const TVerifyInput &r_input, TVerifyImage &r_image, std::string &r_s_reason);

/** Encodes an image the way the benchmark writes it (header, 32-bit pixels). */
std::vector<unsigned char> v_EncodeTGA(const TVerifyImage &r_image);

/**
 * "0_empty.tga" and "1_empty.tga": every byte of every pixel zero (the run
 * clears a fresh texture where the implementation leaves other bytes in it).
 * The reason is "N pixels are not zero".
 */
bool b_CheckZero(const TVerifyImage &r_image, std::string &r_s_reason);

/** Every pixel equal to the given bytes (blue, green, red, alpha). */
bool b_CheckSolid(const TVerifyImage &r_image, const unsigned char p_bgra[4],
	std::string &r_s_reason);

#endif // KESTRAVA_VERIFY_VERIFYIMAGE_H
