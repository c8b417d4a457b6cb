"""The tests' one way to change a run's image after the run: pixels of a
32-bit TGA file (an 18-byte header, then 4 bytes per pixel, blue, green,
red, alpha, in file order) changed in place.

    sys.path.insert(0, os.path.join(ROOT, 'tests', 'support'))
    from tamper import tamper_pixels
"""

TGA_HEADER = 18
PIXEL_BYTES = 4


def tamper_pixels(path, pixels, colour=None):
    """Changes the given pixels (indices in file order) of a 32-bit TGA file:
    blue, green and red inverted, alpha kept; or, given colour (4 bytes:
    blue, green, red, alpha), set to that."""
    with open(path, 'r+b') as f:
        for pixel in pixels:
            f.seek(TGA_HEADER + PIXEL_BYTES * pixel)
            old = f.read(PIXEL_BYTES)
            if len(old) != PIXEL_BYTES:
                raise ValueError('%s has no pixel %d' % (path, pixel))
            new = bytes(colour) if colour is not None else bytes(255 - b for b in old[:3]) + old[3:]
            f.seek(TGA_HEADER + PIXEL_BYTES * pixel)
            f.write(new)
