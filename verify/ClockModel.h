// What the clock stage can leave at each pixel of its image: beneath, the
// noise or the flat grey face; over it the smoothed, blended 3-pixel lines
// of the marks, the hands and the ring, each covering the pixel by an amount
// that its distance from the line bounds. A pixel is possible when some
// coverage of each line within its bounds, blended in the stage's order over
// a possible background, gives its four bytes up to rounding.
#ifndef KESTRAVA_VERIFY_CLOCKMODEL_H
#define KESTRAVA_VERIFY_CLOCKMODEL_H

#include <cmath>
#include <string>
#include <vector>

/** Length of a vector; std::hypot's care for extreme values costs much and is not needed here. */
inline float f_Length(float f_x, float f_y)
{
	return std::sqrt(f_x * f_x + f_y * f_y);
}

/**
 * Centre of pixel n of a row or a column of the file, in normalised device
 * coordinates of the 256 by 256 image (one pixel is 1/128).
 */
inline float f_PixelCentre(int n_index)
{
	return (float(n_index) + 0.5f) / 128 - 1;
}

/**
 * Whether a pixel is the face's grey: 0.75 of 255 is 191.25, and either
 * neighbour is a fair rounding, on each channel; opaque.
 */
inline bool b_IsFaceGrey(const unsigned char *p_pixel)
{
	// a byte less 191 is 0 or 1 as an unsigned number (and no branch, for
	// the passes over every pixel)
	return (unsigned(p_pixel[0] - 191) <= 1) & (unsigned(p_pixel[1] - 191) <= 1) &
		(unsigned(p_pixel[2] - 191) <= 1) & (p_pixel[3] == 0xff);
}

/** What a line of the clock is, for the reasons. */
enum {
	clock_part_Mark,
	clock_part_HourHand,
	clock_part_MinuteHand,
	clock_part_Ring
};

/**
 * One smoothed line, in normalised device coordinates of the image (pixel
 * (x, y) of the file has its centre at ((x + 0.5) / 128 - 1, (y + 0.5) / 128
 * - 1)), with its colour in the file's byte order.
 */
struct TClockLine {
	float f_x0 = 0, f_y0 = 0, f_x1 = 0, f_y1 = 0;
	float p_bgr[3] = {0, 0, 0};
	int n_part = clock_part_Mark;
	float f_slack = 0; ///< pixels the line may lie off where it is given (a hand that was measured)
};

/**
 * The hands as drawn in the file's coordinates: each runs from the centre
 * towards (sin, cos) of its direction.
 */
struct THandDirections {
	float f_hour = 0, f_minute = 0;
	float f_hour_slack = 0, f_minute_slack = 0; ///< pixels, as in TClockLine
};

/**
 * The clock's lines in the order the stage draws them: the twelve marks, the
 * hour hand, the minute hand, and the ring's 72 chords. The marks and the
 * ring come from the stage's own single-precision vertices.
 */
std::vector<TClockLine> v_ClockLines(const THandDirections &r_hands);

/**
 * Bounds of the coverage of a line at the centre of a pixel, 0 to 1; false
 * when the line cannot reach the pixel at all. A line covers fully up to one
 * pixel from its axis and fades out over the next, and fades out over half a
 * pixel either side of its ends; the bounds allow a quarter of a pixel more
 * either way, and the line's slack.
 */
bool b_LineCoverage(const TClockLine &r_line, float f_x, float f_y, float &r_f_low, float &r_f_high);

/** What lies beneath the lines at a pixel. */
enum {
	clock_under_Face,
	clock_under_Noise,
	clock_under_Either ///< the face's edge passes too near the pixel's centre to tell
};

/** Whether the grey face (a 24-gon of radius 0.95) covers the centre of pixel (x, y). */
int n_ClockUnder(int n_x, int n_y);

/** One line over a pixel with the bounds of its coverage. */
struct TClockLayer {
	const TClockLine *p_line = nullptr;
	float f_low = 0, f_high = 0;
};

/**
 * The clock's possible colours at each pixel, from its lines; the pixel
 * itself is judged by b_Possible. The marks and the ring over each pixel are
 * the same in every clock and are worked out once per process; a model adds
 * its hands, near which alone they are looked at.
 */
class CClockModel {
protected:
	std::vector<TClockLine> m_v_lines;
	size_t m_n_mark_end = 0, m_n_ring_begin = 0; ///< the marks are [0, end), the ring [begin, size)
	/** Per row, the columns [begin, end) that each hand may reach; the other pixels it leaves alone. */
	short m_p_hand_spans[2][256][2];

public:
	explicit CClockModel(const THandDirections &r_hands);

	/** The lines over pixel (x, y), in the order they are drawn. */
	void GetLayers(int n_x, int n_y, std::vector<TClockLayer> &r_v_layers) const;

	/**
	 * Whether the clock can leave these bytes (blue, green, red, alpha) at
	 * pixel (x, y) over the noise pixel given: exactly the noise or the face
	 * where no line reaches, otherwise a blend of the lines over either.
	 */
	bool b_Possible(int n_x, int n_y, const unsigned char *p_pixel, const unsigned char *p_noise,
		std::vector<TClockLayer> &r_v_scratch) const;

	/**
	 * b_Possible over the whole image (p_bgra and p_noise: 256 by 256 pixels
	 * in file order): the indices of the pixels it refuses, in file order.
	 */
	void GetImpossiblePixels(const unsigned char *p_bgra, const unsigned char *p_noise,
		std::vector<size_t> &r_v_impossible) const;

	/** "the face under the minute hand" and the like, for a reason. */
	static std::string s_Describe(int n_under, const std::vector<TClockLayer> &r_v_layers);
};

/**
 * Measures one hand (clock_part_HourHand or clock_part_MinuteHand) finely,
 * within n_search_degrees of f_direction: the direction whose line, smoothed
 * as an implementation nominally smooths it, best explains the shades of grey
 * along it (p_bgra: the 256 by 256 image in file order), the other hand at
 * *p_f_other when given. Only the face away from the marks and the ring is
 * looked at; without the other hand, only where the hour hand cannot reach.
 */
float f_MeasureHand(const unsigned char *p_bgra, int n_hand, float f_direction, const float *p_f_other,
	int n_search_degrees);

#endif // KESTRAVA_VERIFY_CLOCKMODEL_H
