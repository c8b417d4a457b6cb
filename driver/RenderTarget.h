// What every stage that renders into a frame buffer does before drawing.
#ifndef KESTRAVA_DRIVER_RENDERTARGET_H
#define KESTRAVA_DRIVER_RENDERTARGET_H

class CGLFrameBuffer;

/**
 * Sets the viewport to the frame buffer's size and both matrices to the
 * identity, so that vertex coordinates are normalised device coordinates.
 */
void ViewWholeTarget(const CGLFrameBuffer &r_fbo);

#endif // KESTRAVA_DRIVER_RENDERTARGET_H
