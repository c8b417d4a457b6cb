// The time of a clock image, see ClockTime.h.
#include "verify/ClockTime.h"

#include <cmath>
#include <cstdio>

namespace {

const double f_pi = 3.14159265358979323846;
const double f_half_day = 12 * 60; ///< minutes the hour hand takes for a turn
const double f_day = 24 * 60;

/** A minute either way, and what measuring the minute hand may add to it (5 s). */
const double f_minute_tolerance = 1 + 5.0 / 60;
/**
 * A minute either way, and what measuring the hour hand may add. Its tip is
 * 38 pixels from the centre, so a pixel is 1.5 degrees or 3 minutes of its
 * turn; Mesa's lines measure within 2 minutes where the hands lie apart, and
 * up to 6 where the minute hand covers most of the hour hand (runs every 7
 * minutes round the dial, on each driver). An hour hand that ignores the
 * minutes is still caught from 11 minutes past the hour on.
 */
const double f_hour_tolerance = 1 + 9;

double f_Wrap(double f_value, double f_period)
{
	f_value = std::fmod(f_value, f_period);
	return (f_value < 0)? f_value + f_period : f_value;
}

/** Distance of two points on a circle of the given circumference. */
double f_CircularDistance(double f_a, double f_b, double f_period)
{
	const double f_diff = f_Wrap(f_a - f_b, f_period);
	return std::fmin(f_diff, f_period - f_diff);
}

bool b_ReadDigits(const char *&r_p_char, int n_min_digits, int n_max_digits, int n_max, int &r_n_value)
{
	int n_digit_num = 0;
	r_n_value = 0;
	for(; n_digit_num < n_max_digits && *r_p_char >= '0' && *r_p_char <= '9'; ++ n_digit_num)
		r_n_value = r_n_value * 10 + (*r_p_char ++ - '0');
	return n_digit_num >= n_min_digits && r_n_value <= n_max;
}

/** "HH:MM" of minutes since midnight, taken round the day. */
std::string s_FormatMinutes(int n_minutes)
{
	n_minutes = int(f_Wrap(n_minutes, f_day));
	char p_s_text[16];
	std::snprintf(p_s_text, sizeof(p_s_text), "%02d:%02d", n_minutes / 60, n_minutes % 60);
	return p_s_text;
}

/** Minutes of 12 hours shown, put into the half of the day nearest the time. */
double f_NearestHalf(double f_shown, double f_time)
{
	return (f_CircularDistance(f_shown, f_time, f_day) <=
		f_CircularDistance(f_shown + f_half_day, f_time, f_day))? f_shown : f_shown + f_half_day;
}

} // namespace

bool b_ParseClockTime(const char *p_s_text, TClockTime &r_time)
{
	TClockTime t_time;
	const char *p_char = p_s_text;
	if(!b_ReadDigits(p_char, 1, 2, 23, t_time.n_hour) || *p_char ++ != ':' ||
	   !b_ReadDigits(p_char, 2, 2, 59, t_time.n_minute))
		return false;
	if(*p_char == ':' && !b_ReadDigits(++ p_char, 2, 2, 59, t_time.n_second))
		return false;
	if(*p_char)
		return false;
	r_time = t_time;
	return true;
}

bool b_LocalClockTime(std::time_t n_time, TClockTime &r_time)
{
	std::tm t_local = {};
	if(!localtime_r(&n_time, &t_local))
		return false;
	r_time.n_hour = t_local.tm_hour;
	r_time.n_minute = t_local.tm_min;
	r_time.n_second = t_local.tm_sec;
	return true;
}

std::string s_FormatClockTime(const TClockTime &r_time)
{
	return s_FormatMinutes(r_time.n_hour * 60 + r_time.n_minute);
}

bool b_CheckClockTime(const TClockHands &r_hands, const TClockTime &r_time, int n_time_source,
	std::string &r_s_reason)
{
	// minutes since midnight, and since the last 12 o'clock, of the time and the hands
	const double f_time = r_time.n_hour * 60 + r_time.n_minute + r_time.n_second / 60.0;
	const double f_minutes = f_Wrap(r_hands.f_minute_angle, 2 * f_pi) * 30 / f_pi;
	const double f_hour_hand = f_Wrap(r_hands.f_hour_angle, 2 * f_pi) * 360 / f_pi;
	// the hour hand only has to tell which hour the minute hand belongs to
	const int n_hour = int(f_Wrap(std::round((f_hour_hand - f_minutes) / 60), 12));
	const double f_shown = n_hour * 60 + f_minutes;

	const char *p_s_hands = nullptr;
	double f_reading = 0;
	if(f_CircularDistance(f_shown, f_time, f_half_day) > f_minute_tolerance) {
		p_s_hands = "the hands show ";
		f_reading = f_shown;
	} else if(f_CircularDistance(f_hour_hand, f_time, f_half_day) > f_hour_tolerance) {
		p_s_hands = "the hour hand shows ";
		f_reading = f_hour_hand;
	} else
		return true;
	// the hands to the nearest minute, as a person reads them
	r_s_reason = p_s_hands + s_FormatMinutes(int(std::lround(f_NearestHalf(f_reading, f_time)))) +
		((n_time_source == clock_time_Given)? ", the time given is " : ", the file was written at ") +
		s_FormatClockTime(r_time);
	return false;
}
