#!/usr/bin/env python3
"""Writes DIR/report.html: one self-contained page of a benchmark run.

    report.py --dir DIR --status N [--started TEXT] --stdout FILE --stderr FILE
              [--gl-info FILE] [--verify-json FILE] [--verify-status N]
              [--verify-stderr FILE] [-- OPTIONS...]

run.sh calls it after the verifier. The page shows the run (date and time,
exit status, the OpenGL context, the options given, standard output and
standard error in full), and per file of the run, in stage order, the image
as a TGA viewer shows it, its alpha alone and the verifier's verdict; for an
inconsistent file whose expected pixels the verifier wrote, the expected
image and a map of where the two differ. Images are embedded as PNG data
URIs and the style sheet is inline, so the page needs nothing else to be
read from a copied directory or a CI artifact.

The page judges nothing itself: verdicts and reasons come from the output of
`kestrava-verify --json` only. The exit status is 0 when the page was
written, 1 when it could not be.
"""

import argparse
import base64
import html
import json
import os
import re
import shlex
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tga2png  # noqa: E402  (the shared conversion, beside this script)

# The files of a run in the order its stages write them; shown even when the
# verifier gave nothing usable.
STAGE_FILES = ['0_empty.tga', '1_empty.tga', '2_noise.tga', '3_clock.tga',
               '4_left.tga', '5_right.tga', '6_clock_box_arbfp.tga', '7_clock_box_glsl.tga']
VERDICTS = ('consistent', 'inconsistent', 'missing')
GL_INFO_KEYS = ('GL_VENDOR', 'GL_RENDERER', 'GL_VERSION')
# The last progress line before the box filter's first pass compiles its
# assembly program, and the section the shader layer gives that program's log.
FILTER_PASS0_LINE = '\tusing low-level GL_ARB_fragment_program'
FILTER_COMPILE_ERROR = 'error: error compiling shader:'
PORTABLE_FILTER_OPTION = '--portable-filter'

# C0 controls (but tab and line feed) and DEL have no place in an HTML page:
# they are shown as their Unicode control pictures.
_CONTROLS = re.compile('[\x00-\x08\x0b-\x1f\x7f]')


def escape(text):
    """Text for an HTML element or attribute: markup and controls made harmless."""
    text = _CONTROLS.sub(lambda m: '\u2421' if m.group() == '\x7f' else chr(0x2400 + ord(m.group())), text)
    return html.escape(text, quote=True)


def read_text(path):
    """A log file's text (bytes that are not UTF-8 replaced), or None when absent."""
    if path is None:
        return None
    try:
        with open(path, 'rb') as f:
            return f.read().decode('utf-8', errors='replace')
    except OSError:
        return None


def parse_gl_info(text):
    """GL_VENDOR, GL_RENDERER and GL_VERSION from `kestrava-bench --gl-info` output."""
    info = {}
    for line in (text or '').splitlines():
        key, sep, value = line.partition(': ')
        if sep and key in GL_INFO_KEYS and key not in info:
            info[key] = value
    return info


class VerifierOutputError(Exception):
    """The verifier's output is not the JSON object the page reads."""


def parse_verdicts(text):
    """{file name: (verdict, reason, expected path)} from `kestrava-verify --json` output.

    Raises VerifierOutputError when the text is not one object of the
    verifier's form, so that a broken verifier never passes as verdicts.
    """
    if not text or not text.strip():
        raise VerifierOutputError('the verifier printed nothing')
    try:
        document = json.loads(text)
    except ValueError as error:
        raise VerifierOutputError('the verifier printed no valid JSON (%s)' % error) from None
    files = document.get('files') if isinstance(document, dict) else None
    if not isinstance(files, list):
        raise VerifierOutputError('the verifier\'s JSON has no "files" list')
    verdicts = {}
    for entry in files:
        if not isinstance(entry, dict) or not isinstance(entry.get('name'), str) \
                or entry.get('verdict') not in VERDICTS \
                or not isinstance(entry.get('reason'), (str, type(None))) \
                or not isinstance(entry.get('expected'), (str, type(None))):
            raise VerifierOutputError('the verifier\'s JSON has a malformed entry: %s'
                                      % json.dumps(entry)[:200])
        verdicts[entry['name']] = (entry['verdict'], entry['reason'], entry['expected'])
    return verdicts


def verdict_text(verdict, reason):
    """The verdict as the verifier's line form writes it."""
    if verdict == 'inconsistent':
        return 'inconsistent: %s' % (reason if reason else '(no reason given)')
    return verdict


def filter_refused(stdout, stderr):
    """Whether the run stopped because the driver refused the box filter's
    assembly program: the last progress line is the first pass's and the
    error is a compile error."""
    lines = (stdout or '').rstrip('\n').split('\n')
    return lines[-1] == FILTER_PASS0_LINE and FILTER_COMPILE_ERROR in (stderr or '')


def status_meaning(status):
    if status == 0:
        return 'complete'
    if status == 255:
        return 'stopped at the first failure'
    if status == 2:
        return 'the command line was refused'
    if 128 < status < 255:
        return 'ended by signal %d' % (status - 128)
    return 'unexpected exit status'


def data_uri(image):
    return 'data:image/png;base64,' + base64.b64encode(tga2png.png_bytes(image)).decode('ascii')


def figure(kind, caption, image=None, problem=None):
    """One picture of a file with its caption, or a box saying why there is none."""
    if image is not None:
        body = '<img data-kind="%s" src="%s" width="%d" height="%d" alt="%s">' % (
            kind, data_uri(image), image.width, image.height, escape(caption))
    else:
        body = '<div class="nopicture" data-kind="%s">%s</div>' % (kind, escape(problem))
    return '<figure>%s<figcaption>%s</figcaption></figure>' % (body, escape(caption))


def load_or_problem(path):
    """(image, None) or (None, why the file cannot be shown)."""
    try:
        return tga2png.load_tga(path), None
    except FileNotFoundError:
        return None, 'no file'
    except tga2png.ImageError as error:
        return None, 'cannot be shown: %s' % error


def file_section(directory, name, verdict):
    """The section of one file: verdict, image, alpha, and where the verifier
    wrote one, the expected image and the difference map."""
    kind, reason, expected = verdict if verdict else ('unknown', None, None)
    label = verdict_text(kind, reason) if verdict else 'no verdict from the verifier'
    parts = ['<section class="file %s" data-file="%s" id="%s">' % (kind, escape(name), escape(name)),
             '<h3>%s</h3>' % escape(name),
             '<p class="verdict %s" data-verdict="%s">%s</p>' % (kind, kind, escape(label)),
             '<div class="pictures">']
    image, problem = load_or_problem(os.path.join(directory, name))
    parts.append(figure('image', 'image', tga2png.colour(image) if image else None, problem))
    parts.append(figure('alpha', 'alpha', tga2png.alpha(image) if image else None, problem))
    if kind == 'inconsistent' and expected:
        wanted, wanted_problem = load_or_problem(expected)
        parts.append(figure('expected', 'expected', tga2png.colour(wanted) if wanted else None,
                            'the expected image: %s' % wanted_problem))
        parts.append(difference_figure(image, wanted))
    parts.append('</div></section>')
    return '\n'.join(parts)


def difference_figure(image, wanted):
    if image is None or wanted is None:
        return figure('difference', 'difference', None, 'no difference map without both images')
    try:
        shown, differing, peak = tga2png.difference(image, wanted)
    except tga2png.ImageError as error:
        return figure('difference', 'difference', None, str(error))
    caption = 'difference: %d pixels differ, by up to %d' % (differing, peak)
    return figure('difference', caption, shown)


def filter_note(directory, options):
    if PORTABLE_FILTER_OPTION in options:
        return ('<div class="note" id="filter-note">The run stopped because the OpenGL driver refused '
                'the box filter\'s assembly program, although it was run with <code>%s</code>.</div>'
                % PORTABLE_FILTER_OPTION)
    command = shlex.join(['./run.sh', directory, PORTABLE_FILTER_OPTION] + list(options))
    return ('<div class="note" id="filter-note">The run stopped because the OpenGL driver refused '
            'the box filter\'s assembly program (it asks for an option this driver does not offer), '
            'so the two filtered images are missing. A complete run uses the portable form of the '
            'filter: <code>%s</code></div>' % escape(command))


STYLE = '''
body { font-family: sans-serif; margin: 1.5em; color: #1a1a1a; background: #fafafa; }
h1 { margin: 0 0 .3em; font-size: 1.6em; }
.summary { font-size: 1.15em; margin: .2em 0 1em; }
.summary span { display: inline-block; padding: .15em .6em; margin-right: .4em; border-radius: .3em; }
.badge-ok { background: #1e7d32; color: #fff; }
.badge-fail { background: #c62828; color: #fff; }
.badge-missing { background: #8d6e00; color: #fff; }
.badge-unknown { background: #555; color: #fff; }
.badge-none { background: #e4e4e4; color: #555; }
table.run { border-collapse: collapse; margin-bottom: 1em; }
table.run th { text-align: left; padding: .2em 1em .2em 0; vertical-align: top; font-weight: 600; }
table.run td { padding: .2em 0; font-family: monospace; white-space: pre-wrap; }
.note { border-left: .4em solid #e0a000; background: #fff6d6; padding: .6em 1em; margin: 0 0 1em; max-width: 60em; }
.note code { white-space: nowrap; font-weight: 600; }
.files { display: flex; flex-wrap: wrap; gap: 1em; }
section.file { background: #fff; border: 1px solid #ccc; border-top: .5em solid #777; padding: .5em .8em .8em; }
section.file.consistent { border-top-color: #1e7d32; }
section.file.inconsistent { border-top-color: #c62828; background: #fff5f5; }
section.file.missing { border-top-color: #8d6e00; }
section.file h3 { margin: .2em 0; font-family: monospace; font-size: 1.05em; }
.verdict { display: inline-block; margin: .2em 0 .6em; padding: .15em .6em; border-radius: .3em;
  font-weight: 700; color: #fff; background: #555; max-width: 64em; }
.verdict.consistent { background: #1e7d32; }
.verdict.inconsistent { background: #c62828; }
.verdict.missing { background: #8d6e00; }
.pictures { display: flex; gap: .6em; }
figure { margin: 0; }
figure img { display: block; width: 256px; height: 256px; image-rendering: pixelated; outline: 1px solid #999;
  background: repeating-conic-gradient(#ddd 0 25%, #fff 0 50%) 0 0 / 16px 16px; }
.nopicture { width: 256px; height: 256px; display: flex; align-items: center; justify-content: center;
  text-align: center; background: #eee; color: #555; font-size: .9em; padding: 0 .5em; box-sizing: border-box;
  outline: 1px dashed #999; }
figcaption { font-size: .85em; color: #444; margin-top: .2em; max-width: 256px; }
pre { background: #fff; border: 1px solid #ccc; padding: .6em; white-space: pre-wrap; word-break: break-all; }
'''


def summary(status, verdicts, verifier_problem):
    parts = ['<span class="%s">exit status %d: %s</span>' % (
        'badge-ok' if status == 0 else 'badge-fail', status, escape(status_meaning(status)))]
    if verifier_problem:
        parts.append('<span class="badge-unknown">no verdicts: %s</span>' % escape(verifier_problem))
    else:
        kinds = [verdicts[n][0] if n in verdicts else 'unknown' for n in STAGE_FILES]
        for kind, badge in (('consistent', 'badge-ok'), ('inconsistent', 'badge-fail'),
                            ('missing', 'badge-missing'), ('unknown', 'badge-unknown')):
            count = kinds.count(kind)
            if count or kind != 'unknown':  # a zero count stands back
                parts.append('<span class="%s">%d %s</span>' % (badge if count else 'badge-none', count,
                             kind if kind != 'unknown' else 'without a verdict'))
    return '<p class="summary">%s</p>' % ''.join(parts)


def run_table(args, gl_info, options):
    rows = [('date and time', args.started or 'not known'),
            ('exit status', '%d (%s)' % (args.status, status_meaning(args.status))),
            ('directory', args.dir)]
    for key in GL_INFO_KEYS:
        rows.append((key, gl_info.get(key, 'not known (kestrava-bench --gl-info printed no %s line)' % key)))
    rows.append(('options', shlex.join(options) if options else 'none'))
    return '<table class="run">%s</table>' % ''.join(
        '<tr><th>%s</th><td data-row="%s">%s</td></tr>' % (escape(k), escape(k), escape(v)) for k, v in rows)


def render(args, options):
    """The page's HTML text."""
    stdout, stderr = read_text(args.stdout), read_text(args.stderr)
    verifier_problem, verdicts = None, {}
    try:
        if args.verify_status not in (None, 0, 1):  # 2: it could not check the run
            raise VerifierOutputError('the verifier could not check the run')
        verdicts = parse_verdicts(read_text(args.verify_json))
    except VerifierOutputError as error:
        verifier_problem = str(error)
        if args.verify_status is not None:
            verifier_problem += ', exit status %d' % args.verify_status
        detail = (read_text(args.verify_stderr) or '').strip()
        if detail:
            verifier_problem += ': ' + detail
    title = 'Kestrava run report: %s' % args.dir
    body = ['<h1>Kestrava run report</h1>', summary(args.status, verdicts, verifier_problem)]
    if args.status != 0 and filter_refused(stdout, stderr):
        body.append(filter_note(args.dir, options))
    body.append(run_table(args, parse_gl_info(read_text(args.gl_info)), options))
    body.append('<h2>Images</h2><div class="files">')
    body.extend(file_section(args.dir, name, verdicts.get(name)) for name in STAGE_FILES)
    body.append('</div>')
    for heading, ident, text in (('Standard output', 'stdout', stdout), ('Standard error', 'stderr', stderr)):
        shown = escape(text) if text else '(empty)' if text is not None else '(not recorded)'
        body.append('<h2>%s</h2><pre id="%s">%s</pre>' % (heading, ident, shown))
    return ('<!DOCTYPE html>\n<html lang="en"><head><meta charset="utf-8">'
            '<meta name="viewport" content="width=device-width, initial-scale=1">'
            '<title>%s</title><style>%s</style></head>\n<body>\n%s\n</body></html>\n'
            % (escape(title), STYLE, '\n'.join(body)))


def write_atomically(path, text):
    """Replaces path by a complete file or leaves what was there."""
    directory = os.path.dirname(path) or '.'
    fd, temporary = tempfile.mkstemp(prefix='.report.', suffix='.tmp', dir=directory)
    try:
        with os.fdopen(fd, 'w', encoding='utf-8') as f:
            f.write(text)
        os.chmod(temporary, 0o644)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def parse_args(argv):
    parser = argparse.ArgumentParser(prog='report.py', description='Writes DIR/report.html of a run.')
    parser.add_argument('--dir', required=True, help='the run\'s directory')
    parser.add_argument('--status', type=int, required=True, help='the program\'s exit status')
    parser.add_argument('--started', help='date and time the run started')
    parser.add_argument('--stdout', required=True, help='file holding the program\'s standard output')
    parser.add_argument('--stderr', required=True, help='file holding the program\'s standard error')
    parser.add_argument('--gl-info', help='file holding the output of kestrava-bench --gl-info')
    parser.add_argument('--verify-json', help='file holding the output of kestrava-verify --json')
    parser.add_argument('--verify-status', type=int, help='the verifier\'s exit status')
    parser.add_argument('--verify-stderr', help='file holding the verifier\'s standard error')
    parser.add_argument('options', nargs='*', help='the options given to the program (after --)')
    return parser.parse_args(argv)


def main(argv):
    args = parse_args(argv[1:])
    target = os.path.join(args.dir, 'report.html')
    try:
        write_atomically(target, render(args, args.options))
    except OSError as error:
        sys.stderr.write('report.py: cannot write %s: %s\n' % (target, error.strerror or error))
        return 1
    print('report: %s' % target)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
