"""The documentation's check (scripts/doc_check.py): the checkout's own pages
pass, and a small checkout of each fault fails, naming it.

    /usr/bin/python3 -m unittest discover -s tests/tools -p 'test_doc_check.py'
"""

import contextlib
import io
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, 'tools'))
from kestrava_tools import doc_check  # noqa: E402

# The new homes of the program and the microbenchmarks, linked by the pages
# while their rename is under way; empty once both directories are here.
MOVING = [path for path in ('program', 'microbench') if not os.path.isdir(os.path.join(ROOT, path))]

TABLE = '''# Environment variables

| variable | meaning |
|---|---|
| `KESTRAVA_SEEN` | read by the program |
| `KESTRAVA_NO_SWITCH_<NAME>` | a family of switches |
| `KESTRAVA_PY` | read by a tool |
| `KESTRAVA_SH` | read by a script |
'''

# A checkout that passes: each case below changes one file of it.
GOOD = {
    'README.md': 'See [usage](docs/usage.md), `scripts/run.sh`, `DIR/results.json` and `run.sh`.\n'
                 '<img src="docs/picture.png">\n',
    'CONTRIBUTING.md': 'The pages: [docs](docs/), [the table](docs/environment.md#the-program).\n',
    'docs/usage.md': 'Back to the [README](../README.md); `scripts/NAME.py` is a placeholder, '
                     '[a site](https://example.org/).\n\n    indented code/not/a/path\n',
    'docs/environment.md': TABLE,
    'docs/picture.png': '',
    'run.sh': '#!/bin/sh\n',
    'scripts/run.sh': '#!/bin/sh\n# KESTRAVA_COMMENTED=1 sets nothing\n'
                      'dir=${KESTRAVA_SH:-build}\nKESTRAVA_OWN=1\necho "${KESTRAVA_OWN:-}"\n'
                      # set through the scripts' own setters, which name the variable
                      'kestrava_path_of KESTRAVA_PATH mktemp\necho "${KESTRAVA_PATH:-}"\n'
                      'kestrava_make_dir KESTRAVA_MADE out\necho "${KESTRAVA_MADE:-}"\n',
    'src/main.cpp': 'const char *p = std::getenv("KESTRAVA_SEEN");\n'
                    'const char *q = "KESTRAVA_NO_SWITCH_";\n// KESTRAVA_HEADER_GUARD_H in a comment\n',
    'tools/tool.py': "import os\nos.environ.get('KESTRAVA_" + "PY')\n",  # split, or this file would read it
}


def checkout(directory, files):
    for name, text in files.items():
        path = os.path.join(directory, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(text)


class DocCheckTest(unittest.TestCase):
    def test_the_checkouts_own_pages(self):
        moving = [arg for path in MOVING for arg in ('--moving', path)]
        done = subprocess.run([os.path.join(ROOT, 'scripts', 'doc_check.py')] + moving, capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, timeout=60)
        self.assertEqual((done.returncode, done.stderr), (0, ''))

    def test_each_fault_is_named(self):
        cases = [  # what is wrong, the file changed, its text, the fault's line
            ('a link to no page', 'README.md', 'See [usage](docs/usage.md) and [gone](docs/gone.md).\n',
             'README.md:1: names nothing in the checkout: docs/gone.md'),
            ('a link from docs/ not made relative to it', 'docs/usage.md', 'See [it](docs/environment.md).\n',
             'docs/usage.md:1: names nothing in the checkout: docs/environment.md'),
            ('an image that is not there', 'README.md', '<img src="docs/lost.png" width="9">\n',
             'README.md:1: names nothing in the checkout: docs/lost.png'),
            ('a path of the checkout that moved away', 'CONTRIBUTING.md', 'Run `scripts/old_name.py`.\n',
             'CONTRIBUTING.md:1: names nothing in the checkout: scripts/old_name.py'),
            ('a top-level script that is gone', 'CONTRIBUTING.md', 'Run `./bench.sh`.\n',
             'CONTRIBUTING.md:1: names nothing in the checkout: ./bench.sh'),
            ('a variable of the program left out', 'docs/environment.md', TABLE.replace('KESTRAVA_SEEN', 'X'),
             'src/main.cpp reads KESTRAVA_SEEN, which the table leaves out'),
            ('a family of switches left out', 'docs/environment.md',
             TABLE.replace('KESTRAVA_NO_SWITCH_<NAME>', 'X'),
             'src/main.cpp reads KESTRAVA_NO_SWITCH, which the table leaves out'),
            ('a variable of a tool left out', 'docs/environment.md', TABLE.replace('KESTRAVA_PY', 'X'),
             'tools/tool.py reads KESTRAVA_PY, which the table leaves out'),
            ('a variable of a script left out', 'docs/environment.md', TABLE.replace('KESTRAVA_SH', 'X'),
             'scripts/run.sh reads KESTRAVA_SH, which the table leaves out'),
            ('a new variable read in C++', 'src/new.cpp', 'std::getenv("KESTRAVA_NEW");\n',
             'src/new.cpp reads KESTRAVA_NEW, which the table leaves out'),
            ('a new variable of a script, set only in a comment', 'scripts/new.sh',
             '# KESTRAVA_LATE=1 would set it\nx=${KESTRAVA_LATE:-}\n',
             'scripts/new.sh reads KESTRAVA_LATE, which the table leaves out'),
        ]
        with tempfile.TemporaryDirectory() as work:
            checkout(work, GOOD)
            self.assertEqual(doc_check.main(['doc_check.py', '--root', work]), 0)
            for name, path, text, fault in cases:
                with self.subTest(name), tempfile.TemporaryDirectory() as case:
                    checkout(case, dict(GOOD, **{path: text}))
                    done = subprocess.run([os.path.join(ROOT, 'scripts', 'doc_check.py'), '--root', case],
                                          capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=60)
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(fault, done.stderr)

    def test_a_path_being_renamed_may_be_missing(self):
        with tempfile.TemporaryDirectory() as work:
            checkout(work, dict(GOOD, **{'README.md': 'See `src/moved/File.h` and [it](src/moved/).\n'}))
            with contextlib.redirect_stderr(io.StringIO()) as said:
                self.assertEqual(doc_check.main(['doc_check.py', '--root', work, '--moving', 'src/moved']), 0)
                self.assertEqual(doc_check.main(['doc_check.py', '--root', work, '--moving', 'src/other']), 1)
            self.assertIn('README.md:1: names nothing in the checkout: src/moved/File.h', said.getvalue())


if __name__ == '__main__':
    unittest.main()
