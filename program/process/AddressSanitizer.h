// KESTRAVA_ADDRESS_SANITIZER is defined when the build runs under
// AddressSanitizer: g++ says so with __SANITIZE_ADDRESS__, clang++ only
// through __has_feature.
#ifndef KESTRAVA_PROGRAM_ADDRESSSANITIZER_H
#define KESTRAVA_PROGRAM_ADDRESSSANITIZER_H

#if defined(__SANITIZE_ADDRESS__)
#define KESTRAVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRAVA_ADDRESS_SANITIZER 1
#endif
#endif

#endif // KESTRAVA_PROGRAM_ADDRESSSANITIZER_H
