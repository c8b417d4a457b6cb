// The output verifier: checks the TGA files of a benchmark run against what
// a correct run must show. Everything here works on bytes in memory, so the
// checks run without OpenGL and without files.
#ifndef KESTRAVA_VERIFY_VERIFY_H
#define KESTRAVA_VERIFY_VERIFY_H

#include "verify/ClockTime.h"
#include "verify/RunFiles.h"

#include "run/RunLayout.h"

#include <map>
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
 * The noise bytes of a run: byte i is the low 8 bits of the (i + 1)-th rand()
 * of a generator in its initial state, 256 x 256 x 3 bytes. They come from a
 * generator of their own with the C library's rand() sequence, so neither
 * earlier rand() calls of the process matter nor is rand() itself touched.
 */
std::vector<unsigned char> v_NoiseBytes();

/** The image "2_noise.tga" must show: the noise bytes as opaque B, G, R, FF (made once). */
const TVerifyImage &t_NoiseImage();

/**
 * "0_empty.tga" and "1_empty.tga": every byte of every pixel zero (the run
 * clears a fresh texture where the implementation leaves other bytes in it).
 * The reason is "N pixels are not zero".
 */
bool b_CheckZero(const TVerifyImage &r_image, std::string &r_s_reason);

/** "2_noise.tga": equal to the noise image, byte for byte. */
bool b_CheckNoise(const TVerifyImage &r_image, std::string &r_s_reason);

/**
 * "3_clock.tga": every pixel a colour the clock stage can make at its place
 * (see ClockModel.h): the noise exactly where nothing is drawn, the flat grey
 * face, and blends of the marks, the hands and the ring over either. The
 * hands point anywhere: every non-grey face pixel must lie on one of at most
 * two dark hands from the centre, whose directions are measured from the
 * image; the twelve green marks and the red ring must be present. When it
 * passes and p_hands is given, the directions of the hands go there.
 */
bool b_CheckClock(const TVerifyImage &r_image, const TVerifyImage &r_noise,
	std::string &r_s_reason, TClockHands *p_hands = nullptr);

/**
 * The pixels of a clock image (indices in file order) that are no colour the
 * clock makes at their place when its hands point as r_hands says (as
 * b_CheckClock measures them); b_CheckClock fails on the first of them.
 */
std::vector<size_t> v_ImpossibleClockPixels(const TVerifyImage &r_image, const TVerifyImage &r_noise,
	const TClockHands &r_hands);

/** Every pixel equal to the given bytes (blue, green, red, alpha). */
bool b_CheckSolid(const TVerifyImage &r_image, const unsigned char p_bgra[4],
	std::string &r_s_reason);

/**
 * The box filter computed from the clock image: binomial 3 by 3 kernel over
 * the level-1 mipmap (the 2 x 2 box average of the image), sampled bilinearly
 * with repeating edges at the centres of the pixels of a same-size target,
 * taps one level-1 texel apart. Four floats per pixel, in file order and
 * byte order (blue, green, red, alpha), in units of the 8-bit channel.
 */
std::vector<float> v_FilterOnCPU(const TVerifyImage &r_clock);

/**
 * A filtered file against the filter of the clock image: every pixel within
 * a few units on every channel, so that rounding does not fail it while an
 * unfiltered, shifted or differently filtered image, or a single pixel of
 * another colour, does.
 */
bool b_CheckFiltered(const TVerifyImage &r_filtered, const TVerifyImage &r_clock,
	std::string &r_s_reason);

/** The same against the filter already computed (v_FilterOnCPU of the clock). */
bool b_CheckFiltered(const TVerifyImage &r_filtered, const std::vector<float> &r_v_expected,
	std::string &r_s_reason);

/**
 * The two filtered files of a run: every channel of every pixel within 1.
 * Where they differ by more, v_VerifyFiles blames the one farther from the
 * filter of the clock there (both when they are as far).
 */
bool b_CheckAgreement(const TVerifyImage &r_first, const TVerifyImage &r_second,
	std::string &r_s_reason);

enum {
	verdict_Consistent,
	verdict_Inconsistent,
	verdict_Missing,
	verdict_Left ///< present, but older than the run: not judged
};

/** The reason of every verdict_Left. */
extern const char *const p_s_left_reason;

struct TFileVerdict {
	std::string s_name;
	int n_verdict = verdict_Missing;
	std::string s_reason; ///< for verdict_Inconsistent, and p_s_left_reason for verdict_Left
};

/** The eight file names of a run, in the order the run writes them. */
const std::vector<std::string> &r_v_VerifyFileNames();

/**
 * Checks a run's files; r_files holds the files that exist, by name. Returns
 * one verdict per file name, in the order of r_v_VerifyFileNames(). The
 * hands of "3_clock.tga" must show p_given_time when given, otherwise the
 * time its file was written when that is known (b_has_time). With
 * p_written_since, a file last modified strictly before it is not the run's:
 * verdict_Left, and a filtered file whose clock is such a file is
 * inconsistent (a run writes the clock before the filter).
 */
std::vector<TFileVerdict> v_VerifyFiles(const std::map<std::string, TVerifyInput> &r_files,
	const TClockTime *p_given_time = nullptr, const struct timespec *p_written_since = nullptr);

/**
 * The pixels a file of the run should hold where the verifier knows them:
 * the noise, the solid colours of the two render targets, and the filtered
 * clock (rounded to bytes) for the two filter passes when "3_clock.tga" is
 * in r_files and decodes. False for the other files: what a fresh texture
 * holds, and where the hands of the clock point, are the implementation's.
 */
bool b_ExpectedImage(const std::string &s_name, const std::map<std::string, TVerifyInput> &r_files,
	TVerifyImage &r_expected);

/** The verdict's word: "consistent", "inconsistent", "missing" or "left". */
const char *p_s_VerdictWord(int n_verdict);

/**
 * "NAME: consistent", "NAME: inconsistent: REASON", "NAME: missing" or
 * "NAME: left from an earlier run".
 */
std::string s_FormatVerdict(const TFileVerdict &r_verdict);

#endif // KESTRAVA_VERIFY_VERIFY_H
