#!/usr/bin/python3
"""doc_check.py: the command of tools/kestrava_tools/doc_check.py (its text says what it does)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), '..', 'tools'))
from kestrava_tools.doc_check import main  # noqa: E402

sys.exit(main(sys.argv))
