// The noise of the run, see Noise.h.
#include "verify/Noise.h"
#include "verify/Reasons.h"

#include <cstdint>
#include <cstring>
#include <stdlib.h> // initstate_r, random_r

namespace {

const int n_size = n_verify_image_size;
const int n_noise_byte_num = n_size * n_size * 3;

} // namespace

std::vector<unsigned char> v_NoiseBytes()
{
	// the C library defines an unseeded rand() as seeded with 1, and its
	// rand() is random() with the default 128-byte state: the reentrant
	// generator with such a state and seed gives the run's sequence
	int32_t p_state[32]; // 128 bytes, aligned as the generator wants them
	struct random_data t_generator;
	std::memset(&t_generator, 0, sizeof(t_generator)); // initstate_r reads its state pointer
	initstate_r(1, reinterpret_cast<char*>(p_state), sizeof(p_state), &t_generator);
	std::vector<unsigned char> v_noise(n_noise_byte_num);
	for(unsigned char &r_n_byte : v_noise) {
		int32_t n_value = 0;
		random_r(&t_generator, &n_value);
		r_n_byte = (unsigned char)(n_value & 0xff);
	}
	return v_noise;
}

const TVerifyImage &t_NoiseImage()
{
	static const TVerifyImage t_noise_image = []() {
		const std::vector<unsigned char> v_noise = v_NoiseBytes();
		TVerifyImage t_image;
		t_image.Resize(n_size, n_size);
		for(int i = 0; i < n_size * n_size; ++ i) {
			// uploaded as red, green, blue; read back as blue, green, red, alpha
			t_image.v_bgra[4 * i + 0] = v_noise[3 * i + 2];
			t_image.v_bgra[4 * i + 1] = v_noise[3 * i + 1];
			t_image.v_bgra[4 * i + 2] = v_noise[3 * i + 0];
			t_image.v_bgra[4 * i + 3] = 0xff;
		}
		return t_image;
	}();
	return t_noise_image;
}

bool b_CheckNoise(const TVerifyImage &r_image, std::string &r_s_reason)
{
	if(!b_CheckSize(r_image, "image", r_s_reason))
		return false;
	const TVerifyImage &t_noise = t_NoiseImage();
	size_t n_diff_num = 0, n_first = 0;
	for(size_t i = 0; i < r_image.v_bgra.size(); ++ i) {
		if(r_image.v_bgra[i] != t_noise.v_bgra[i]) {
			if(!n_diff_num ++)
				n_first = i;
		}
	}
	if(!n_diff_num)
		return true;
	const int n_pixel = int(n_first / 4);
	r_s_reason = s_Printf("%zu bytes differ from the noise of rand(), first at pixel (%d, %d) byte %d: "
		"0x%02X, expected 0x%02X", n_diff_num, n_pixel % n_size, n_pixel / n_size, int(n_first % 4),
		r_image.v_bgra[n_first], t_noise.v_bgra[n_first]);
	return false;
}
