"""The tools' shared text: texts as a reader sees them, on a page, from a
log, and on a script's log."""

import html
import os
import re
import sys


def shown(text):
    """Text for a reader: characters that stand for bytes that are not UTF-8
    (Python's surrogate escapes of a path or an argument) become \\xNN."""
    if text is None:
        return None
    return os.fsencode(text).decode('utf-8', errors='backslashreplace') \
        if any('\udc80' <= c <= '\udcff' for c in text) else text


# C0 controls (but tab and line feed) and DEL have no place in an HTML page:
# they are shown as their Unicode control pictures.
_CONTROLS = re.compile('[\x00-\x08\x0b-\x1f\x7f]')


def escape(text):
    """Text for an HTML element or attribute: markup and controls made harmless."""
    text = _CONTROLS.sub(lambda m: '\u2421' if m.group() == '\x7f' else chr(0x2400 + ord(m.group())),
                         shown(text))
    return html.escape(text, quote=True)


def read_text(path):
    """A log's text, bytes that are not UTF-8 kept as \\xNN escapes; None
    when there is no path or the file cannot be read."""
    if path is None:
        return None
    try:
        with open(path, 'rb') as f:
            return f.read().decode('utf-8', errors='backslashreplace')
    except OSError:
        return None


def say(line):
    """A line of a script's log on standard output; a standard output that
    cannot take it (a full disk, a reader gone, closed) changes nothing: the
    pages are the result."""
    try:
        sys.stdout.buffer.write((shown(line) + '\n').encode('utf-8', 'backslashreplace'))
        sys.stdout.flush()
    except (OSError, ValueError, AttributeError):
        try:  # nothing more goes there, and the exit's own flush finds nothing
            null = os.open(os.devnull, os.O_WRONLY)
            os.dup2(null, 1)
            os.close(null)
        except OSError:
            pass
