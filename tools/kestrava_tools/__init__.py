"""Kestrava's Python tools: the run's record, its pages and the checks
around the program, one module per concern.

    text      the shared text: shown, escape, read_text, say
    page      the frame and the base style of every page
    record    results.json: its form, its loading, the one atomic write
    results, report, summary, expectations, junit_ci, filter_refusal,
    gl_calls, tga2png, summary_scale, compare_verifiers: the commands and
    the parts they are made of

The commands run as scripts/NAME.py (thin entry points) or, from tools/,
as python3 -m kestrava_tools.NAME. Only tga2png and report, which draw
images, import Pillow.
"""

import os

# The checkout this package belongs to (tools/kestrava_tools/ in it).
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
