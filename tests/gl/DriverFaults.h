// Faults of OpenGL drivers reproduced with plain OpenGL calls, none of the
// library's: what shows that a fault lies in the driver and not in our code.
#ifndef KESTRAVA_TESTS_GL_DRIVERFAULTS_H
#define KESTRAVA_TESTS_GL_DRIVERFAULTS_H

#include <cstddef>
#include <vector>

/** Bytes in use on the heap (the sanitizer's own count when it replaces malloc). */
size_t n_HeapInUse();
/** Whether the build runs under AddressSanitizer, whose allocator n_HeapInUse asks. */
bool b_HeapCountedBySanitizer();

/** Looks up the entry points the reproductions call; false when any is missing. */
bool b_LoadFaultEntryPoints();

/**
 * Draws smoothed lines into a 64 by 64 texture through a frame buffer object,
 * then builds its mipmaps with n_call_num calls of glGenerateMipmapEXT.
 * Returns the bytes of level 1 off the box average of level 0 (0: built
 * right), or size_t(-1) when the frame buffer object is not complete.
 */
size_t n_MipmapErrorAfterSmoothedLines(int n_call_num);

/**
 * Creates a 256 by 256 GL_RGBA8 texture without data, as the textures
 * stage does (automatic mipmaps on, RGB bytes), and returns its level 0 read
 * back as BGRA bytes into zero-filled memory; the texture is deleted and the
 * binding restored. A driver that gives the image defined contents returns
 * zeros; one that hands out uninitialised memory returns what the memory held.
 */
std::vector<unsigned char> v_LevelOfTextureWithoutData();

/**
 * Heap growth per round, in bytes, of rounds that each draw with a new
 * fragment-only GLSL program (the fixed-function vertex stage) and then
 * with a new ARB fragment program, delete both and wait with glFinish:
 * measured over the second half of n_round_num rounds.
 */
long long n_HeapGrowthOfProgramsDrawnInTurn(int n_round_num);

#endif // KESTRAVA_TESTS_GL_DRIVERFAULTS_H
