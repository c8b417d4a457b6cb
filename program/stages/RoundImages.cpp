// The images of --rounds (see RoundImages.h).
#include "program/stages/RoundImages.h"

#include "program/stages/Stages.h"
#include "gl/texture/Texture.h"
#include "image/TextureSnapshot.h"

#include <algorithm>
#include <cstdio>
#include <new>

CRoundImages *p_round_images = nullptr;

TImageDifference t_CompareImages(const std::vector<uint32_t> &r_v_first, const std::vector<uint32_t> &r_v_later,
	int n_width)
{
	TImageDifference t_difference;
	// There is no common position to report here, so n_x and n_y stay 0 and the larger size is the
	// count.
	if(r_v_first.size() != r_v_later.size()) {
		t_difference.n_pixel_num = std::max(r_v_first.size(), r_v_later.size());
		return t_difference;
	}
	for(size_t i = 0; i < r_v_first.size(); ++ i) {
		if(r_v_first[i] == r_v_later[i])
			continue;
		// Still zero only at the first difference, so later ones do not move the position. With 64
		// pixels per row, index 130 is column 2 of row 2. The width test keeps the division from a
		// zero.
		if(!t_difference.n_pixel_num && n_width > 0) {
			t_difference.n_x = int(i % size_t(n_width));
			t_difference.n_y = int(i / size_t(n_width));
		}
		++ t_difference.n_pixel_num;
	}
	return t_difference;
}

CRoundImages::CRoundImages(size_t n_image_num)
{
	v_image.reserve(n_image_num);
}

std::vector<uint32_t> *CRoundImages::p_v_Keep(const char *p_s_name, int n_width)
{
	try {
		v_image.push_back(TImage());
		v_image.back().s_name = p_s_name;
		v_image.back().n_width = n_width;
		// Points into v_image, so it holds only until a push_back goes past the reserved room and
		// moves the elements.
		return &v_image.back().v_pixels;
	} catch(const std::bad_alloc&) {
		return nullptr;
	}
}

bool CRoundImages::b_Compare(const char *p_s_name, CGLTexture_2D *p_texture, bool *p_b_error_before)
{
	p_s_failed = p_s_name; // until the readback is found identical; the names are the run's own constants
	if(!b_ReadTexture(p_state, p_texture, v_scratch, p_b_error_before)) {
		std::fprintf(stderr, "error: error reading back texture\n\t%s: %s\n", p_s_name, p_s_SnapshotFailure());
		return false;
	}
	for(const TImage &r_image : v_image) {
		// Compares the text, as s_name is a std::string, not the pointers.
		if(r_image.s_name != p_s_name)
			continue;
		// Counted before the result is known, so an image that differs is included.
		++ n_compared_num;
		const TImageDifference t_difference = t_CompareImages(r_image.v_pixels, v_scratch, r_image.n_width);
		if(!t_difference.n_pixel_num) {
			p_s_failed = nullptr;
			return true;
		}
		std::fprintf(stderr, "error: %s read back differs from round 1: %zu pixel%s, the first at (%d, %d)\n",
			p_s_name, t_difference.n_pixel_num, (t_difference.n_pixel_num == 1)? "" : "s",
			t_difference.n_x, t_difference.n_y);
		// p_s_failed keeps the name on this way out and on the one below.
		return false;
	}
	std::fprintf(stderr, "error: %s read back, but round 1 made no such image\n", p_s_name);
	return false;
}
