// What every stage that renders into a frame buffer does before drawing.
#ifndef KESTRAVA_PROGRAM_RENDERTARGET_H
#define KESTRAVA_PROGRAM_RENDERTARGET_H

class CGLFrameBuffer;
class CGLState;

/**
 * Sets the viewport to the frame buffer's size and both matrices to the
 * identity, so that vertex coordinates are normalised device coordinates.
 */
void ViewWholeTarget(const CGLFrameBuffer &r_fbo);

/**
 * ViewWholeTarget, then the start of a stage that fills the whole target:
 * clear colour opaque white and the depth test on (through the guard), the
 * colour and depth buffers cleared.
 */
void ClearWholeTarget(CGLState *p_guard, const CGLFrameBuffer &r_fbo);

/**
 * One quad over the whole target (after ViewWholeTarget), corners
 * counter-clockwise from the bottom left; with b_tex_coords each corner
 * first gets the texture coordinate of its place, (0, 0) to (1, 1).
 */
void DrawWholeTargetQuad(bool b_tex_coords);

#endif // KESTRAVA_PROGRAM_RENDERTARGET_H
