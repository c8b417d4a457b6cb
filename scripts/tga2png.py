#!/usr/bin/env python3
"""Converts the benchmark's TGA files to PNG (python3 standard library only).

    tga2png.py [--alpha] IN.tga OUT.png

Reads uncompressed true-colour TGA (image type 2, 24 or 32 bits per pixel)
and writes an 8-bit PNG. Rows are shown as a viewer that honours the TGA
descriptor shows them: bit 5 set means the first row in the file is the top
row. Without --alpha the alpha channel is dropped, so that the empty
textures (often transparent black) stay visible on any page background.
"""

import struct
import sys
import zlib


def read_tga(data):
    """(width, height, rows of RGBA bytes from top to bottom) of a TGA file's bytes."""
    if len(data) < 18:
        raise ValueError('shorter than a TGA header')
    id_length, colour_map_type, image_type = data[0], data[1], data[2]
    width, height, bits, descriptor = struct.unpack('<HHBB', data[12:18])
    if colour_map_type != 0 or image_type != 2 or bits not in (24, 32):
        raise ValueError('not an uncompressed 24 or 32 bit true-colour TGA')
    step = bits // 8
    start = 18 + id_length
    if len(data) < start + width * height * step:
        raise ValueError('fewer pixels than the header announces')
    rows = []
    for y in range(height):
        row = bytearray()
        offset = start + y * width * step
        for x in range(width):
            p = data[offset + x * step:offset + (x + 1) * step]
            row += bytes((p[2], p[1], p[0], p[3] if step == 4 else 255))
        rows.append(bytes(row))
    if not descriptor & 0x20:  # bottom-up file: the first row is the bottom one
        rows.reverse()
    return width, height, rows


def png_chunk(kind, payload):
    return struct.pack('>I', len(payload)) + kind + payload + \
        struct.pack('>I', zlib.crc32(kind + payload) & 0xFFFFFFFF)


def write_png(width, height, rows, alpha):
    """PNG bytes of RGBA rows; colour type 6 with alpha, 2 without."""
    if alpha:
        scanlines = b''.join(b'\0' + row for row in rows)
    else:
        scanlines = b''.join(b'\0' + bytes(b for i, b in enumerate(row) if i % 4 != 3) for row in rows)
    header = struct.pack('>IIBBBBB', width, height, 8, 6 if alpha else 2, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + \
        png_chunk(b'IDAT', zlib.compress(scanlines, 9)) + png_chunk(b'IEND', b'')


def main(argv):
    alpha = '--alpha' in argv
    paths = [a for a in argv[1:] if a != '--alpha']
    if len(paths) != 2:
        sys.stderr.write('usage: tga2png.py [--alpha] IN.tga OUT.png\n')
        return 2
    with open(paths[0], 'rb') as f:
        try:
            width, height, rows = read_tga(f.read())
        except ValueError as error:
            sys.stderr.write('tga2png: %s: %s\n' % (paths[0], error))
            return 1
    with open(paths[1], 'wb') as f:
        f.write(write_png(width, height, rows, alpha))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
