"""The benchmark's TGA files as pictures, with Pillow (Debian python3-pil).

    tga2png.py [--alpha] IN.tga OUT.png

As a command it converts one TGA file to PNG; as a module it is the one
conversion that scripts/docs_images.sh and the report share, and the one
module of the tools that imports Pillow.

Images are shown as a viewer that honours the TGA descriptor shows them:
bit 5 set means the first row in the file is the top row (Pillow's TGA
reader follows it). Without --alpha the alpha channel is dropped, so that the
empty textures (often transparent black) stay visible on any page background.
"""

import argparse
import io
import os
import stat
import sys

from PIL import Image, ImageChops, UnidentifiedImageError

# Larger than any file of a run (262 162 bytes), as the verifier's own cap: a
# file of another kind at an image's name is not read whole into memory.
MAX_FILE_BYTES = 4 * 1024 * 1024


class ImageError(Exception):
    """A file that cannot be shown as a picture; the text says why."""


def read_file(path, limit=MAX_FILE_BYTES):
    """The bytes of a regular file of at most limit bytes.

    Opens without blocking, so that a FIFO at the name does not hang the
    caller, and refuses anything but a regular file. Raises FileNotFoundError
    when there is no file, ImageError for the other faults.
    """
    try:
        fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | getattr(os, 'O_CLOEXEC', 0))
    except FileNotFoundError:
        raise
    except OSError as error:
        raise ImageError('cannot be opened: %s' % error.strerror) from None
    try:
        info = os.fstat(fd)
        if not stat.S_ISREG(info.st_mode):
            raise ImageError('not a regular file')
        if info.st_size > limit:
            raise ImageError('%d bytes, more than the %d this page shows' % (info.st_size, limit))
        chunks, size = [], 0
        while size <= limit:
            chunk = os.read(fd, limit + 1 - size)
            if not chunk:
                break
            chunks.append(chunk)
            size += len(chunk)
    except OSError as error:
        raise ImageError('cannot be read: %s' % error.strerror) from None
    finally:
        os.close(fd)
    data = b''.join(chunks)
    if len(data) > limit:  # grew since fstat
        raise ImageError('more than the %d bytes this page shows' % limit)
    return data


def decode_tga(data):
    """An RGBA Pillow image of a TGA file's bytes, in the orientation a viewer shows."""
    try:
        with Image.open(io.BytesIO(data), formats=['TGA']) as image:
            # the header alone decides the size; a hostile one must not make
            # the decoder allocate more than a few run images' worth
            if image.width * image.height > MAX_FILE_BYTES:
                raise ImageError('its header announces %dx%d pixels, too many to show' % image.size)
            image.load()
            return image.convert('RGBA')
    except Image.DecompressionBombError:
        raise ImageError('its header announces too many pixels to show') from None
    except (UnidentifiedImageError, OSError, ValueError, SyntaxError) as error:
        raise ImageError('not a TGA image that can be shown (%s)' % (str(error) or type(error).__name__)) from None


def load_tga(path):
    """read_file and decode_tga of one path."""
    return decode_tga(read_file(path))


def colour(image):
    """The image without its alpha channel, as a TGA viewer shows it."""
    return image.convert('RGB')


def alpha(image):
    """The alpha channel alone, as a grey image (white: opaque)."""
    return image.getchannel('A')


def difference(actual, expected):
    """A map of where two images differ, its count of differing pixels and
    the largest difference.

    Each pixel of the map is the largest difference of its four channels:
    black where the images agree, and any difference at all at least dark
    grey so that a single wrong pixel shows, brighter the larger it is.
    """
    if actual.size != expected.size:
        raise ImageError('the image is %dx%d, the expected one %dx%d' % (actual.size + expected.size))
    channels = ImageChops.difference(actual.convert('RGBA'), expected.convert('RGBA')).split()
    largest = channels[0]
    for channel in channels[1:]:
        largest = ImageChops.lighter(largest, channel)
    histogram = largest.histogram()
    differing = sum(histogram[1:])
    peak = max((d for d in range(256) if histogram[d]), default=0)
    shown = largest.point(lambda d: 0 if d == 0 else min(255, 64 + 3 * d))
    return shown, differing, peak


def png_bytes(image):
    """The PNG file of a Pillow image."""
    out = io.BytesIO()
    image.save(out, format='PNG', optimize=True)
    return out.getvalue()


def main(argv):
    parser = argparse.ArgumentParser(prog='tga2png.py', description='Converts a TGA file of a run to PNG.')
    parser.add_argument('--alpha', action='store_true', help='keep the alpha channel')
    parser.add_argument('source', metavar='IN.tga')
    parser.add_argument('target', metavar='OUT.png')
    args = parser.parse_args(argv[1:])
    with_alpha, paths = args.alpha, [args.source, args.target]
    try:
        image = load_tga(paths[0])
    except FileNotFoundError:
        sys.stderr.write('tga2png: %s: no such file\n' % paths[0])
        return 1
    except ImageError as error:
        sys.stderr.write('tga2png: %s: %s\n' % (paths[0], error))
        return 1
    try:
        with open(paths[1], 'wb') as f:
            f.write(png_bytes(image if with_alpha else colour(image)))
    except OSError as error:
        sys.stderr.write('tga2png: %s: %s\n' % (paths[1], error.strerror))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
