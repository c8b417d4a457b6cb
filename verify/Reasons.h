// The text of the verifier's reasons, shared by its checks.
#ifndef KESTRAVA_VERIFY_REASONS_H
#define KESTRAVA_VERIFY_REASONS_H

#include "verify/VerifyImage.h"

#include <string>

/** printf into a std::string (reasons are short: 511 characters at most). */
std::string s_Printf(const char *p_s_format, ...) __attribute__((format(printf, 1, 2)));

/** A pixel's four bytes as "BB GG RR AA" in hexadecimal. */
std::string s_PixelText(const unsigned char *p_pixel);

/**
 * Whether an image is a run's 256 by 256; otherwise r_s_reason says
 * "WHAT is W by H pixels, expected 256 by 256".
 */
bool b_CheckSize(const TVerifyImage &r_image, const char *p_s_what, std::string &r_s_reason);

#endif // KESTRAVA_VERIFY_REASONS_H
