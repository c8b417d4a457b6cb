// The time a clock image must show: a time of day, read from the command
// line or from a file's modification time, and the check of the hands
// against it.
#ifndef KESTRAVA_VERIFY_CLOCKTIME_H
#define KESTRAVA_VERIFY_CLOCKTIME_H

#include <ctime>
#include <string>

/** A local time of day, 24-hour. */
struct TClockTime {
	int n_hour = 0;   ///< 0 to 23
	int n_minute = 0; ///< 0 to 59
	int n_second = 0; ///< 0 to 60 (a leap second)
};

/**
 * Reads "HH:MM" or "HH:MM:SS": the hour in one or two digits (0 to 23), the
 * minute and second in two (00 to 59), nothing before or after. A missing
 * second is 0.
 */
bool b_ParseClockTime(const char *p_s_text, TClockTime &r_time);

/** The time of day of a moment in the local time zone (TZ); false beyond the calendar. */
bool b_LocalClockTime(std::time_t n_time, TClockTime &r_time);

/** "HH:MM" of a time of day, seconds dropped. */
std::string s_FormatClockTime(const TClockTime &r_time);

/**
 * The two hands of a clock image as fitted: the direction of each in
 * radians, 0 pointing to the file's first row and growing towards its last
 * column (straight up and clockwise on the face as a TGA viewer shows it).
 */
struct TClockHands {
	float f_hour_angle = 0;
	float f_minute_angle = 0;
};

/** Where a time of day comes from, for the wording of a mismatch. */
enum {
	clock_time_Written, ///< the modification time of the clock's file
	clock_time_Given    ///< the time the user gave
};

/**
 * Whether the hands show the time of day within a minute either way; hours
 * 12 to 23 look like 0 to 11. The minute hand gives the minutes, the hour
 * hand the hour and must itself stand within a few minutes of the time
 * (each hand is measured to a fraction of its tolerance). On a mismatch
 * r_s_reason is "the hands show HH:MM, the file was written at HH:MM" (for
 * clock_time_Given: "..., the time given is HH:MM"), or, when only the hour
 * hand is off, the same with "the hour hand shows HH:MM". The hands are read
 * to the nearest minute, their hour in the half of the day nearest the time;
 * the time drops its seconds.
 */
bool b_CheckClockTime(const TClockHands &r_hands, const TClockTime &r_time, int n_time_source,
	std::string &r_s_reason);

#endif // KESTRAVA_VERIFY_CLOCKTIME_H
