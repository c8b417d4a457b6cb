#!/usr/bin/python3
"""compare_verifiers.py: the command of tools/kestrava_tools/compare_verifiers.py (its text says what it does)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), '..', 'tools'))
from kestrava_tools.compare_verifiers import main  # noqa: E402

sys.exit(main(sys.argv))
