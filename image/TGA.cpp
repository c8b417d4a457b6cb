// The TGA writer.
#include "image/TGA.h"

#include "image/FileReplacement.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

const int n_max_dimension = 0xffff; // the header's width and height are 16 bits

enum {
	n_type_true_colour = 2,
	n_type_greyscale = 3
};

const unsigned char n_descriptor_top_first = 0x20;

/**
 * Bytes of the conversion buffer: a 256 by 256 image and its header, and
 * any image up to a few times that size, in one write; larger ones in
 * blocks of this size.
 */
const size_t n_block_size = size_t(1) << 20;

/**
 * The conversion buffer, allocated at the first narrow write of a thread
 * and kept for the next ones: each write then converts into memory that is
 * already mapped, as a write of ready bytes does. Null when it cannot be
 * allocated (that write then uses a small block on the stack; the next one
 * tries again).
 */
unsigned char *p_ConversionBuffer()
{
	thread_local std::unique_ptr<unsigned char[]> p_buffer;
	if(!p_buffer)
		p_buffer.reset(new(std::nothrow) unsigned char[n_block_size]);
	return p_buffer.get();
}

/** Loads 8 bytes as one little-endian word. */
inline uint64_t n_Load64(const unsigned char *p_bytes)
{
	uint64_t n_word;
	std::memcpy(&n_word, p_bytes, sizeof(n_word));
	return n_word;
}

/** Two pixels in a little-endian word as their six bytes blue, green, red in the low 48 bits. */
inline uint64_t n_TwoPixelsTo48Bits(uint64_t n_pixels)
{
	return (n_pixels & 0xffffffu) | ((n_pixels >> 8) & 0xffffff000000u);
}

#if defined(__x86_64__)
/**
 * The vector forms of the conversions, each for the processors that have
 * its instructions (asked once). Each converts the first n pixels of n_num
 * and returns n; the plain loops below do the rest. The 24-bit forms store
 * a whole vector for fewer bytes of pixels, so they stop while enough
 * pixels are left over for the later stores to cover the excess: no store
 * reaches past the converted pixels.
 */

/** 8 pixels a step: in-lane byte shuffle, then the two 12-byte halves joined. */
__attribute__((target("avx2")))
size_t n_ConvertTo24Bits_AVX2(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num)
{
	const __m256i t_keep_three = _mm256_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1,
		0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
	const __m256i t_join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 3, 7);
	size_t n_done = 0;
	for(; n_done + 12 <= n_num; n_done += 8, p_pixel += 32, p_dest += 24) {
		const __m256i t_pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p_pixel));
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(p_dest),
			_mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(t_pixels, t_keep_three), t_join));
	}
	return n_done;
}

/** 4 pixels a step: one byte shuffle. */
__attribute__((target("ssse3")))
size_t n_ConvertTo24Bits_SSSE3(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num)
{
	const __m128i t_keep_three = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
	size_t n_done = 0;
	for(; n_done + 8 <= n_num; n_done += 4, p_pixel += 16, p_dest += 12) {
		const __m128i t_pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_pixel));
		_mm_storeu_si128(reinterpret_cast<__m128i*>(p_dest), _mm_shuffle_epi8(t_pixels, t_keep_three));
	}
	return n_done;
}

/**
 * 32 pixels a step: each 32-bit lane masked to its first byte and packed
 * twice (the values fit, so the saturation never applies), then the
 * 4-byte groups that the in-lane packs interleave put back in order.
 */
__attribute__((target("avx2")))
size_t n_ConvertTo8Bits_AVX2(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num)
{
	const __m256i t_first_byte = _mm256_set1_epi32(0xff);
	const __m256i t_order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
	size_t n_done = 0;
	for(; n_done + 32 <= n_num; n_done += 32, p_pixel += 128, p_dest += 32) {
		const __m256i *p_vector = reinterpret_cast<const __m256i*>(p_pixel);
		const __m256i t_a = _mm256_and_si256(_mm256_loadu_si256(p_vector), t_first_byte);
		const __m256i t_b = _mm256_and_si256(_mm256_loadu_si256(p_vector + 1), t_first_byte);
		const __m256i t_c = _mm256_and_si256(_mm256_loadu_si256(p_vector + 2), t_first_byte);
		const __m256i t_d = _mm256_and_si256(_mm256_loadu_si256(p_vector + 3), t_first_byte);
		const __m256i t_packed = _mm256_packus_epi16(_mm256_packs_epi32(t_a, t_b), _mm256_packs_epi32(t_c, t_d));
		_mm256_storeu_si256(reinterpret_cast<__m256i*>(p_dest), _mm256_permutevar8x32_epi32(t_packed, t_order));
	}
	return n_done;
}

/** 16 pixels a step, as the AVX2 form but without the reordering (SSE2, always there). */
size_t n_ConvertTo8Bits_SSE2(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num)
{
	const __m128i t_first_byte = _mm_set1_epi32(0xff);
	size_t n_done = 0;
	for(; n_done + 16 <= n_num; n_done += 16, p_pixel += 64, p_dest += 16) {
		const __m128i *p_vector = reinterpret_cast<const __m128i*>(p_pixel);
		const __m128i t_a = _mm_and_si128(_mm_loadu_si128(p_vector), t_first_byte);
		const __m128i t_b = _mm_and_si128(_mm_loadu_si128(p_vector + 1), t_first_byte);
		const __m128i t_c = _mm_and_si128(_mm_loadu_si128(p_vector + 2), t_first_byte);
		const __m128i t_d = _mm_and_si128(_mm_loadu_si128(p_vector + 3), t_first_byte);
		_mm_storeu_si128(reinterpret_cast<__m128i*>(p_dest),
			_mm_packus_epi16(_mm_packs_epi32(t_a, t_b), _mm_packs_epi32(t_c, t_d)));
	}
	return n_done;
}

typedef size_t (*TConvertFunc)(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num);

/**
 * Whether the AVX2 forms may run. KESTRAVA_TGA_WITHOUT_AVX2 leaves them out:
 * the unit tests build this file once more so, to check the narrower forms
 * on processors that have AVX2.
 */
bool b_UseAVX2()
{
#if defined(KESTRAVA_TGA_WITHOUT_AVX2)
	return false;
#else
	return __builtin_cpu_supports("avx2");
#endif
}

/** The widest 24-bit vector form this processor has, or null. */
TConvertFunc p_VectorConvertTo24Bits()
{
	static const TConvertFunc p_func = (b_UseAVX2())? &n_ConvertTo24Bits_AVX2 :
		(__builtin_cpu_supports("ssse3"))? &n_ConvertTo24Bits_SSSE3 : nullptr;
	return p_func;
}

/** The widest 8-bit vector form this processor has. */
TConvertFunc p_VectorConvertTo8Bits()
{
	static const TConvertFunc p_func = (b_UseAVX2())? &n_ConvertTo8Bits_AVX2 : &n_ConvertTo8Bits_SSE2;
	return p_func;
}

/** Runs a vector form, when there is one, and moves past what it converted. */
void ConvertVector(TConvertFunc p_func, unsigned char *&r_p_dest, const unsigned char *&r_p_pixel,
	size_t &r_n_num, size_t n_dest_bytes)
{
	if(!p_func)
		return;
	const size_t n_done = p_func(r_p_dest, r_p_pixel, r_n_num);
	r_p_dest += n_dest_bytes * n_done;
	r_p_pixel += 4 * n_done;
	r_n_num -= n_done;
}
#endif

/** n_num pixels as their first three bytes (blue, green, red). */
void ConvertTo24Bits(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num)
{
#if defined(__x86_64__)
	ConvertVector(p_VectorConvertTo24Bits(), p_dest, p_pixel, n_num, 3);
#endif
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	// four pixels (16 bytes) at a time, as two words in and 12 bytes out
	for(; n_num >= 4; n_num -= 4, p_pixel += 16, p_dest += 12) {
		const uint64_t n_low = n_TwoPixelsTo48Bits(n_Load64(p_pixel));
		const uint64_t n_high = n_TwoPixelsTo48Bits(n_Load64(p_pixel + 8));
		const uint64_t n_first = n_low | (n_high << 48);
		const uint32_t n_last = uint32_t(n_high >> 16);
		std::memcpy(p_dest, &n_first, sizeof(n_first));
		std::memcpy(p_dest + 8, &n_last, sizeof(n_last));
	}
#endif
	for(; n_num; -- n_num, p_pixel += 4, p_dest += 3)
		std::memcpy(p_dest, p_pixel, 3);
}

/** n_num pixels as their first byte. */
void ConvertTo8Bits(unsigned char *p_dest, const unsigned char *p_pixel, size_t n_num)
{
#if defined(__x86_64__)
	ConvertVector(p_VectorConvertTo8Bits(), p_dest, p_pixel, n_num, 1);
#endif
	for(size_t i = 0; i < n_num; ++ i)
		p_dest[i] = p_pixel[4 * i];
}

/**
 * Writes the header and the pixels, n_pixel_bytes of each 4-byte pixel:
 * 32-bit pixels are the buffer's own bytes and go in one write after the
 * header; narrower ones are converted behind the header into the
 * conversion buffer, in blocks as large as it is, one write each.
 */
bool b_WriteImage(CFileReplacement &r_file, const unsigned char *p_header, size_t n_header_size,
	const unsigned char *p_pixel, size_t n_pixel_num, size_t n_pixel_bytes)
{
	if(n_pixel_bytes == 4) {
		return r_file.b_Write(p_header, n_header_size) &&
			r_file.b_Write(p_pixel, n_pixel_num * 4);
	}
	unsigned char p_small_block[4096];
	unsigned char *p_block = p_ConversionBuffer();
	const size_t n_size = (p_block)? n_block_size : sizeof(p_small_block);
	if(!p_block)
		p_block = p_small_block;
	std::memcpy(p_block, p_header, n_header_size);
	size_t n_used = n_header_size;
	do {
		const size_t n_room = (n_size - n_used) / n_pixel_bytes;
		const size_t n_num = (n_pixel_num < n_room)? n_pixel_num : n_room;
		if(n_pixel_bytes == 3)
			ConvertTo24Bits(p_block + n_used, p_pixel, n_num);
		else
			ConvertTo8Bits(p_block + n_used, p_pixel, n_num);
		if(!r_file.b_Write(p_block, n_used + n_num * n_pixel_bytes))
			return false;
		p_pixel += 4 * n_num;
		n_pixel_num -= n_num;
		n_used = 0;
	} while(n_pixel_num);
	return true;
}

} // namespace

bool b_WriteTGA(const char *p_s_filename, const TImage *p_image)
{
	errno = EINVAL;
	if(!p_s_filename || !p_image)
		return false;
	const int n_width = p_image->n_width, n_height = p_image->n_height;
	if(n_width < 0 || n_height < 0 || n_width > n_max_dimension || n_height > n_max_dimension) {
		errno = EOVERFLOW;
		return false; // the header could not describe the pixels that follow
	}
	const size_t n_pixel_num = size_t(n_width) * size_t(n_height);
	if(n_pixel_num && !p_image->p_buffer)
		return false;

	const bool b_greyscale = p_image->b_grey && !p_image->b_alpha;
	const unsigned char n_bits = (b_greyscale)? 8 : (p_image->b_alpha)? 32 : 24;
	const unsigned char p_header[18] = {
		0, 0, (unsigned char)((b_greyscale)? n_type_greyscale : n_type_true_colour),
		0, 0, 0, 0, 0, // no colour map
		0, 0, 0, 0, // origin
		(unsigned char)(n_width & 0xff), (unsigned char)(n_width >> 8),
		(unsigned char)(n_height & 0xff), (unsigned char)(n_height >> 8),
		n_bits, n_descriptor_top_first
	};

	CFileReplacement t_file(p_s_filename);
	return t_file.b_Opened() && b_WriteImage(t_file, p_header, sizeof(p_header),
		reinterpret_cast<const unsigned char*>(p_image->p_buffer), n_pixel_num, n_bits / 8) &&
		t_file.b_Commit();
}
