// The noise of the run: the bytes of rand() it uploads, and the check of "2_noise.tga".
#ifndef KESTRAVA_VERIFY_NOISE_H
#define KESTRAVA_VERIFY_NOISE_H

#include "verify/VerifyImage.h"

#include <string>
#include <vector>

/**
 * The noise bytes of a run: byte i is the low 8 bits of the (i + 1)-th rand()
 * of a generator in its initial state, 256 x 256 x 3 bytes. They come from a
 * generator of their own with the C library's rand() sequence, so neither
 * earlier rand() calls of the process matter nor is rand() itself touched.
 */
std::vector<unsigned char> v_NoiseBytes();

/** The image "2_noise.tga" must show: the noise bytes as opaque B, G, R, FF (made once). */
const TVerifyImage &t_NoiseImage();

/** "2_noise.tga": equal to the noise image, byte for byte. */
bool b_CheckNoise(const TVerifyImage &r_image, std::string &r_s_reason);

#endif // KESTRAVA_VERIFY_NOISE_H
