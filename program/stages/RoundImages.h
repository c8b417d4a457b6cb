// The images of --rounds: round 1's snapshots kept in memory as it writes
// them, every later round's read back into memory and compared with them.
#ifndef KESTRAVA_PROGRAM_ROUNDIMAGES_H
#define KESTRAVA_PROGRAM_ROUNDIMAGES_H

#include <cstdint>
#include <string>
#include <vector>

class CGLTexture_2D;

/** Where the pixels of two images first differ, and in how many pixels. */
struct TImageDifference {
	size_t n_pixel_num = 0; ///< 0: the same
	int n_x = 0, n_y = 0;   ///< column and row of the first, row 0 the bottom one (as OpenGL and the file store them)
};

/** Compares two images of n_width pixels per row, pixel by pixel (a size that differs counts every pixel). */
TImageDifference t_CompareImages(const std::vector<uint32_t> &r_v_first, const std::vector<uint32_t> &r_v_later,
	int n_width);

class CRoundImages {
protected:
	struct TImage {
		std::string s_name;
		int n_width = 0;
		std::vector<uint32_t> v_pixels;
	};
	std::vector<TImage> v_image;    ///< round 1's, in the order written
	std::vector<uint32_t> v_scratch; ///< a later round's readback, allocated once
	bool b_later = false;            ///< round 2 on: compare, write nothing
	size_t n_compared_num = 0;       ///< readbacks compared in the later rounds
	const char *p_s_failed = nullptr; ///< the image whose later readback failed, for the record; null for none

public:
	/** Reserves room for n_image_num images, so that keeping them allocates little. */
	explicit CRoundImages(size_t n_image_num);

	/** Round 2 on: b_Snapshot compares instead of writing. */
	void StartLaterRounds() { b_later = true; }
	bool b_LaterRounds() const { return b_later; }
	size_t n_ComparedNum() const { return n_compared_num; }
	/** The image of the later readback that failed (unread, different or unknown), null for none. */
	const char *p_s_FailedImage() const { return p_s_failed; }
	size_t n_ImageNum() const { return v_image.size(); }

	/** Round 1: where b_SaveTextureTGA puts the copy of what it wrote for p_s_name (null without memory). */
	std::vector<uint32_t> *p_v_Keep(const char *p_s_name, int n_width);

	/**
	 * A later round: reads the texture back and compares it with round 1's
	 * image of that name. Prints "error: NAME read back differs from round
	 * 1: P pixels, the first at (X, Y)", or the readback's failure as
	 * "error: error reading back texture" and "\tNAME: REASON", on standard
	 * error and returns false; *p_b_error_before as b_SaveTextureTGA says it.
	 */
	bool b_Compare(const char *p_s_name, CGLTexture_2D *p_texture, bool *p_b_error_before);
};

/** The run's images while --rounds runs more than one round; null otherwise (the snapshots write files). */
extern CRoundImages *p_round_images;

#endif // KESTRAVA_PROGRAM_ROUNDIMAGES_H
