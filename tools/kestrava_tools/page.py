"""The frame of every page the tools write (the run's report, the summary):
one self-contained HTML file, its style sheet inline."""

from .text import escape

# What every page's style sheet begins with; each page adds its own rules.
BASE_STYLE = '''
body { font-family: sans-serif; margin: 1.5em; color: #1a1a1a; background: #fafafa; }
h1 { margin: 0 0 .3em; font-size: 1.6em; }
'''


def html_page(title, style, body):
    """A self-contained page: its title, inline style sheet (after
    BASE_STYLE) and body parts (HTML)."""
    head, tail = frame(title, style)
    return head + '\n'.join(body) + tail


def frame(title, style):
    """What comes before a page's body parts and what after them, for a page
    written a part at a time (the parts one line apart)."""
    return ('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">'
            '<meta name="viewport" content="width=device-width, initial-scale=1">'
            '<title>%s</title><style>%s</style></head>\n<body>\n' % (escape(title), BASE_STYLE + style),
            '\n</body></html>\n')
