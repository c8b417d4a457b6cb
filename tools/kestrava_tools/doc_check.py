"""doc_check.py: the documentation checked against the checkout.

    scripts/doc_check.py [--root DIR] [--moving PATH]...

Two checks over README.md, CONTRIBUTING.md and docs/*.md:

- every relative link (a Markdown link or an image's src) names a file or
  directory that exists, and so does every path of the checkout written in
  backticks (a word that begins with ./ or with one of the checkout's
  top-level directories, or names one of its top-level files; words with a placeholder,
  such as DIR, NAME, <driver>, * or ..., are not paths and are left alone);
- every KESTRAVA_* environment variable that the code reads is in the table
  of docs/environment.md: std::getenv and the literals of the C and C++
  sources, os.environ in Python, a shell variable read with a default
  (${NAME:-...}) that no shell script sets itself, and the CI pipeline's.

--moving PATH names a path that is being renamed elsewhere and may be
missing here (a link to it is not a fault). One line per fault on standard
error; the status is 0 when there is none, 1 otherwise, 2 for a command line
that cannot be used.
"""

import argparse
import os
import re
import sys

from . import ROOT

PAGES_AT_TOP = ('README.md', 'CONTRIBUTING.md')
TABLE = os.path.join('docs', 'environment.md')

LINK = re.compile(r'\]\(([^)\s]+)\)|<img [^>]*src="([^"]+)"')
CODE = re.compile(r'`([^`\n]+)`')
# a word written where a name goes, not a name: DIR, NAME, STEM.expected.tga, <driver>, *, ...
PLACEHOLDER = re.compile(r'(^|[/._-])[A-Z][A-Z0-9]*([/._-]|$)|[<>*$?\[\]{}|]|\.\.\.|\s')
VARIABLE = re.compile(r'KESTRAVA_[A-Z0-9_]*[A-Z0-9]')

C_SOURCE = ('.cpp', '.h', '.c')
C_LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
PYTHON_READ = re.compile(r'''environ(?:\.get\(|\[)\s*['"](KESTRAVA_\w+)['"]''')
SHELL_READ = re.compile(r'\$\{(KESTRAVA_[A-Z0-9_]+)(?::?[-+])')
SHELL_SET = re.compile(r'(?:^|[\s;(&|])(?:local\s+|export\s+)?(KESTRAVA_[A-Z0-9_]+)\+?='
                       r'|(?:kestrava_temp_dir|kestrava_path_of|kestrava_make_dir)\s+(KESTRAVA_\w+)')
SKIPPED_DIRECTORIES = {'.git', 'corpus', 'regressions', '__pycache__'}


def pages(root):
    """The documentation's pages, relative to root."""
    found = [name for name in PAGES_AT_TOP if os.path.isfile(os.path.join(root, name))]
    docs = os.path.join(root, 'docs')
    if os.path.isdir(docs):
        found += sorted(os.path.join('docs', name) for name in os.listdir(docs) if name.endswith('.md'))
    return found


def _moving(path, moving):
    return any(path == m or path.startswith(m.rstrip('/') + '/') for m in moving)


def link_faults(root, moving=()):
    """(page, line number, target) of each link or path that names nothing in the checkout."""
    top = {name for name in os.listdir(root) if not name.startswith('.')}
    top_directories = {name for name in top if os.path.isdir(os.path.join(root, name))}
    faults = []
    for page in pages(root):
        here = os.path.dirname(page)
        with open(os.path.join(root, page), encoding='utf-8') as f:
            lines = f.read().split('\n')
        fenced = False
        for number, line in enumerate(lines, 1):
            if line.startswith('```'):
                fenced = not fenced
                continue
            if fenced or line.startswith('    '):
                continue
            for match in LINK.finditer(line):
                target = (match.group(1) or match.group(2)).split('#')[0]
                if not target or re.match(r'[a-z]+:', target):
                    continue
                path = os.path.normpath(os.path.join(here, target))
                if not os.path.exists(os.path.join(root, path)) and not _moving(path, moving):
                    faults.append((page, number, target))
            for match in CODE.finditer(line):
                word = match.group(1).rstrip('/')
                relative = word.startswith('./')  # ./NAME is a path of the checkout, there or not
                if relative:
                    word = word[2:]
                first = word.split('/')[0]
                path = relative or ('/' in word and first in top_directories) or word in top
                # the build trees (build*/, out/) are made by the builds and runs, not kept
                if not path or PLACEHOLDER.search(word) or first.startswith('build') or first == 'out':
                    continue
                if not os.path.exists(os.path.join(root, word)) and not _moving(word, moving):
                    faults.append((page, number, match.group(1)))
    return faults


def _sources(root):
    for directory, subdirectories, names in os.walk(root):
        subdirectories[:] = sorted(d for d in subdirectories
                                   if d not in SKIPPED_DIRECTORIES and not d.startswith('build'))
        for name in sorted(names):
            yield os.path.join(directory, name)


def variables_read(root):
    """The KESTRAVA_* variables the code reads from the environment, each with a file that reads it."""
    read, shell_read, shell_set = {}, {}, set()
    for path in _sources(root):
        name = os.path.basename(path)
        if name.endswith(C_SOURCE):
            kind = 'c'
        elif name.endswith('.py'):
            kind = 'python'
        elif name.endswith('.sh') or name in ('run', '.gitlab-ci.yml'):
            kind = 'shell'
        else:
            continue
        try:
            with open(path, encoding='utf-8') as f:
                text = f.read()
        except (OSError, UnicodeDecodeError):
            continue
        where = os.path.relpath(path, root)
        if kind == 'c':
            for literal in C_LITERAL.finditer(text):
                for variable in VARIABLE.findall(literal.group(1)):
                    read.setdefault(variable, where)
        elif kind == 'python':
            for variable in PYTHON_READ.findall(text):
                read.setdefault(variable, where)
        elif name == '.gitlab-ci.yml':
            for variable in VARIABLE.findall(text):
                read.setdefault(variable, where)
        else:
            text = re.sub(r'(?m)^\s*#.*$', '', text)  # a comment sets nothing
            for variable in SHELL_READ.findall(text):
                shell_read.setdefault(variable, where)
            for assigned in SHELL_SET.findall(text):
                shell_set.update(v for v in assigned if v)
    for variable, where in shell_read.items():
        if variable not in shell_set:
            read.setdefault(variable, where)
    return read


def table_faults(root):
    """(variable, a file that reads it) of each variable read that the table leaves out."""
    with open(os.path.join(root, TABLE), encoding='utf-8') as f:
        table = f.read()
    named = set(VARIABLE.findall(table))
    # NAME_<...> and NAME_* in the table stand for every variable of that prefix
    prefixes = tuple(m + '_' for m in re.findall(r'(KESTRAVA_[A-Z0-9_]*[A-Z0-9])_[<*]', table))
    return sorted((variable, where) for variable, where in variables_read(root).items()
                  if variable not in named and not variable.startswith(prefixes))


def main(argv):
    parser = argparse.ArgumentParser(prog='doc_check.py', description=__doc__.split('\n\n')[0])
    parser.add_argument('--root', default=ROOT, help='the checkout (default: this one)')
    parser.add_argument('--moving', action='append', default=[], metavar='PATH',
                        help='a path being renamed elsewhere, which may be missing')
    arguments = parser.parse_args(argv[1:])
    faults = 0
    for page, number, target in link_faults(arguments.root, arguments.moving):
        print('%s:%d: names nothing in the checkout: %s' % (page, number, target), file=sys.stderr)
        faults += 1
    for variable, where in table_faults(arguments.root):
        print('%s: %s reads %s, which the table leaves out' % (TABLE, where, variable), file=sys.stderr)
        faults += 1
    return 1 if faults else 0
