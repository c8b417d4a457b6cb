"""Writes DIR/report.html: one self-contained page of a benchmark run.

    report.py DIR

run.sh calls it after scripts/results.py has written DIR/results.json, the
run's record, which is all the page reads besides the images. The page shows
the run (date and time, exit status, the platform and device, the OpenGL
context with its active driver workarounds, the options given, standard
output and standard error in full), and per file of the run, in stage order,
the image as a TGA viewer shows it, its alpha alone and the verifier's
verdict; for an inconsistent file whose expected pixels the verifier wrote,
the expected image and a map of where the two differ. Images are embedded as
PNG data URIs and the style sheet is inline, so the page needs nothing else
to be read from a copied directory or a CI artifact.

The page judges nothing itself: verdicts and reasons are the record's, from
the output of `kestrava-verify --json`. The exit status is 0 when the page
was written, 1 when it could not be.
"""

import argparse
import base64
import os
import re
import shlex
import sys

from . import debug_rows, filter_refusal, results, rounds as rounds_module, tga2png
from .record import LEFT_REASON, REPORT_NAME, ResultsError, load, write_atomically
from .page import html_page
from .text import escape, say, shown


def verdict_text(verdict, reason):
    """The verdict as the verifier's line form writes it."""
    if verdict == 'inconsistent':
        return 'inconsistent: %s' % (reason if reason else '(no reason given)')
    if verdict == 'left':
        return reason or LEFT_REASON
    return verdict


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


def file_section(directory, entry):
    """The section of one file: verdict, image, alpha, and where the verifier
    wrote one, the expected image and the difference map."""
    name, kind, expected = entry['name'], entry['verdict'], entry['expected']
    label = verdict_text(kind, entry['reason']) if kind != 'unknown' else 'no verdict from the verifier'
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


def filter_note(record):
    """Why the run stopped at the box filter's first pass, or None."""
    options = record['options']
    kind = filter_refusal.of_record(record)
    if kind == filter_refusal.REFUSED_PORTABLE:
        text = ('The run stopped because the OpenGL driver refused the box filter\'s assembly program, '
                'although it was run with <code>%s</code>.' % filter_refusal.PORTABLE_FILTER_OPTION)
    elif kind == filter_refusal.REFUSED_OPTION:
        command = filter_refusal.advice(kind, record['directory'], options, record.get('environment'))
        text = ('The run stopped because the OpenGL driver refused the box filter\'s assembly program '
                '(it asks for the option NV_fragment_program2, which this driver does not offer), so the '
                'two filtered images are missing. A complete run uses the portable form of the filter: '
                '<code>%s</code>' % escape(command))
    elif kind == filter_refusal.NO_ASSEMBLY:
        text = ('The run stopped because the box filter\'s assembly program could not be compiled and '
                'OpenGL gave no log: this context lacks GL_ARB_fragment_program, which both forms of the '
                'filter\'s first pass need.')
    else:
        return None
    return '<div class="note" id="filter-note">%s</div>' % text


def glut_note(record):
    """What a status 1 from GLUT itself means and what to do, or None."""
    message = results.glut_failure(record['status'], record['stderr'])
    if not message:
        return None
    return ('<div class="note" id="glut-note">GLUT could not open its window, so no stage ran: '
            '<code>%s</code>. This is freeglut\'s own message (no X display, or a display without '
            'GLX). Start an X server (<code>Xvfb :N</code>) and set <code>DISPLAY</code>, or let '
            '<code>./run.sh</code> start one (it does when <code>DISPLAY</code> is not set), or run on '
            'EGL with <code>--platform egl</code>, which needs no X server.</div>' % escape(message))


# the page's own rules, after the base style of every page
# --- the rounds (kestrava-bench --rounds N, docs/rounds.md) ---
# The figures the program judges, as its record keys them and as a reader reads them.
ROUND_FIGURES = rounds_module.MEMORY_FIGURES
STAGE_LABELS = (('textures', 'textures'), ('clock', 'clock'),
                ('multiple_render_target', 'multiple render target'), ('box_filter', 'box filter'))
MIB = 1024.0 * 1024.0
CHARTS_MISSING = ('The charts of the rounds need matplotlib (Debian\'s python3-matplotlib, listed in '
                  'scripts/packages.txt), which this machine lacks: %s. The figures are in results.json '
                  '(program, rounds).')


def rounds_section(record):
    """The rounds' verdicts, their figures and, drawn with matplotlib, the heap
    and the resident set per round (the warm-up shaded) and the growth per
    stage; '' for a run without rounds."""
    rounds = rounds_module.rounds_of(record)
    if rounds is None:
        return ''
    cells = rounds_module.rounds_cells(record)
    rows = ''.join('<tr class="%s"><th>%s</th><td data-rounds="%s">%s</td></tr>' % (
        escape(outcome.replace(' ', '-')), escape(row), escape(row),
        escape(outcome + (': ' + reason if reason else ''))) for row, outcome, reason in cells)
    facts = [('rounds', '%s, %s done, 1 to %s warming up%s' % (
        rounds.get('rounds'), rounds.get('rounds_done'), rounds.get('warm_up_rounds'),
        ', %s rounds per point' % rounds['rounds_per_bucket'] if (rounds.get('rounds_per_bucket') or 1) > 1 else ''))]
    objects = rounds.get('objects_per_round')
    if isinstance(objects, dict):
        facts.append(('objects per round', ', '.join('%s %s' % (n, k.replace('_', ' ')) for k, n in objects.items())))
    rows += ''.join('<tr><th>%s</th><td>%s</td></tr>' % (escape(k), escape(v)) for k, v in facts)
    parts = ['<h2>Rounds</h2>', '<table class="run rounds">%s</table>' % rows]
    try:
        parts.extend(rounds_charts(rounds))
    except ImportError as error:
        parts.append('<div class="note" id="charts-note">%s</div>' % escape(CHARTS_MISSING % error))
    return '\n'.join(parts)


def series_points(rounds, key):
    """(x, last, low, high) of a figure's series in MiB, x the last round of each point."""
    series = rounds.get('series') or {}
    figure = series.get(key) or {}
    x = [first + count - 1 for first, count in zip(series.get('first_round') or [], series.get('round_count') or [])]
    values = [[(v or 0) / MIB for v in figure.get(part) or []] for part in ('last', 'min', 'max')]
    size = min([len(x)] + [len(v) for v in values])
    return (x[:size],) + tuple(v[:size] for v in values)


def figure_verdict(rounds, key, label):
    """A figure's verdict as a chart's title gives it."""
    verdicts = rounds.get('verdicts') or {}
    figure = verdicts.get(key)
    if not verdicts.get('judged') or not isinstance(figure, dict):
        return '%s: not judged' % label
    return '%s: %s per round over rounds %s to %s, %s' % (
        label, rounds_module.amount_text(figure.get('per_round')), verdicts.get('first_judged_round'),
        verdicts.get('last_judged_round'),
        'grows, in the %s stage' % dict(STAGE_LABELS).get(figure.get('stage'), figure.get('stage'))
        if figure.get('grows') else 'flat')


def rounds_charts(rounds):
    """The charts as inline SVG elements; raises ImportError without matplotlib."""
    from matplotlib.figure import Figure
    from matplotlib.ticker import MaxNLocator
    charts = []
    memory = Figure(figsize=(9, 5.2), layout='constrained')
    axes = memory.subplots(len(ROUND_FIGURES), 1, sharex=True)
    warm_up = rounds.get('warm_up_rounds') or 0
    for ax, (key, label) in zip(axes, ROUND_FIGURES):
        x, last, low, high = series_points(rounds, key)
        if warm_up:
            ax.axvspan(0.5, min(warm_up, max(x or [warm_up])) + 0.5, color='#999', alpha=0.25, lw=0,
                       label='warm-up, not judged', gid='%s-warm-up' % key)
        if any(a != b for a, b in zip(low, high)):
            ax.fill_between(x, low, high, color='#1f5fa8', alpha=0.25, lw=0, step='mid',
                            label='least and most of each point\'s rounds', gid='%s-range' % key)
        ax.plot(x, last, color='#1f5fa8', lw=1.2, marker='.' if len(x) <= 60 else None,
                label='after the cleanup', gid='%s-series' % key)
        ax.set_title(figure_verdict(rounds, key, label), loc='left', fontsize=10)
        ax.set_ylabel('MiB')
        ax.grid(alpha=0.3)
        ax.legend(loc='lower right', fontsize=8)
    axes[-1].set_xlabel('round')
    axes[-1].xaxis.set_major_locator(MaxNLocator(integer=True))
    axes[-1].ticklabel_format(axis='x', style='plain', useOffset=False)
    charts.append(('memory', 'the heap and the resident set after each round\'s cleanup', memory))
    verdicts = rounds.get('verdicts') or {}
    growth = verdicts.get('stage_growth') if verdicts.get('judged') else None
    if isinstance(growth, dict):
        stages = Figure(figsize=(9, 2.8), layout='constrained')
        axes = stages.subplots(1, len(ROUND_FIGURES), sharey=True)
        for ax, (key, label) in zip(axes, ROUND_FIGURES):
            figure = verdicts.get(key) or {}
            per_stage = growth.get(key) or {}
            values = [(per_stage.get(stage) or 0) / 1024.0 for stage, _ in STAGE_LABELS]
            colours = ['#c62828' if figure.get('grows') and stage == figure.get('stage') else '#1f5fa8'
                       for stage, _ in STAGE_LABELS]
            bars = ax.barh([name for _, name in STAGE_LABELS], values, color=colours)
            for bar, (stage, _) in zip(bars, STAGE_LABELS):
                bar.set_gid('growth-%s-%s' % (key, stage))
            ax.axvline(0, color='#444', lw=0.8)
            ax.invert_yaxis()
            ax.set_title('%s: KiB per round' % label, loc='left', fontsize=10)
            ax.grid(axis='x', alpha=0.3)
        charts.append(('stages', 'growth of each stage\'s own delta per judged round (red: the stage named)', stages))
    else:
        charts.append(('stages', 'no growth per stage: the memory was not judged', None))
    shown = []
    for name, caption, chart in charts:
        body = svg_text(chart, name) if chart is not None else ''
        shown.append('<figure class="chart" data-chart="%s">%s<figcaption>%s</figcaption></figure>' % (
            name, body, escape(caption)))
    return shown


_SVG_IDS = re.compile(r'(\bid="|url\(#|href="#)')


def svg_text(chart, name):
    """A matplotlib figure as an <svg> element for the page: the text kept as
    text, no date, and every id (and each reference to one) begun with NAME,
    so that two charts on the page never share one."""
    import io
    import matplotlib
    with matplotlib.rc_context({'svg.hashsalt': 'kestrava', 'svg.fonttype': 'none'}):
        out = io.StringIO()
        chart.savefig(out, format='svg', metadata={'Date': None})
    text = out.getvalue()
    return _SVG_IDS.sub(lambda m: m.group(1) + name + '-', text[text.index('<svg'):])
# --- end of the rounds ---


STYLE = '''.summary { font-size: 1.15em; margin: .2em 0 1em; }
.summary span { display: inline-block; padding: .15em .6em; margin-right: .4em; border-radius: .3em; }
.badge-ok { background: #1e7d32; color: #fff; }
.badge-fail { background: #c62828; color: #fff; }
.badge-missing { background: #8d6e00; color: #fff; }
.badge-left { background: #6a5acd; color: #fff; }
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
section.file.left { border-top-color: #6a5acd; }
section.file h3 { margin: .2em 0; font-family: monospace; font-size: 1.05em; }
.verdict { display: inline-block; margin: .2em 0 .6em; padding: .15em .6em; border-radius: .3em;
  font-weight: 700; color: #fff; background: #555; max-width: 64em; }
.verdict.consistent { background: #1e7d32; }
.verdict.inconsistent { background: #c62828; }
.verdict.missing { background: #8d6e00; }
.verdict.left { background: #6a5acd; }
.pictures { display: flex; gap: .6em; }
figure { margin: 0; }
figure img { display: block; width: 256px; height: 256px; image-rendering: pixelated; outline: 1px solid #999;
  background: repeating-conic-gradient(#ddd 0 25%, #fff 0 50%) 0 0 / 16px 16px; }
.nopicture { width: 256px; height: 256px; display: flex; align-items: center; justify-content: center;
  text-align: center; background: #eee; color: #555; font-size: .9em; padding: 0 .5em; box-sizing: border-box;
  outline: 1px dashed #999; }
figcaption { font-size: .85em; color: #444; margin-top: .2em; max-width: 256px; }
tr.debug-error td { color: #a00; }
pre { background: #fff; border: 1px solid #ccc; padding: .6em; white-space: pre-wrap; word-break: break-all; }
table.checks td:first-child { padding-right: 1em; }
table.rounds tr.failed td { color: #b71c1c; font-weight: 700; }
table.rounds tr.passed td { color: #1b5e20; }
figure.chart { margin: .5em 0 1em; background: #fff; border: 1px solid #ccc; display: inline-block; }
figure.chart svg { display: block; max-width: 100%; height: auto; }
figure.chart figcaption { max-width: none; padding: 0 .5em .3em; }
'''


def summary(record):
    status = record['status']
    parts = ['<span class="%s">exit status %d: %s</span>' % (
        'badge-ok' if status == 0 else 'badge-fail', status,
        escape(results.status_meaning(status, record['stderr'])))]
    problem = record['verifier']['problem']
    if problem:
        parts.append('<span class="badge-unknown">no verdicts: %s</span>' % escape(problem))
    else:
        kinds = [entry['verdict'] for entry in record['files']]
        for kind, badge, label in (('consistent', 'badge-ok', 'consistent'),
                                   ('inconsistent', 'badge-fail', 'inconsistent'),
                                   ('missing', 'badge-missing', 'missing'),
                                   ('left', 'badge-left', 'left from an earlier run'),
                                   ('unknown', 'badge-unknown', 'without a verdict')):
            count = kinds.count(kind)
            if count or kind not in ('unknown', 'left'):  # a zero count stands back
                parts.append('<span class="%s">%d %s</span>' % (badge if count else 'badge-none', count, label))
    return '<p class="summary">%s</p>' % ''.join(parts)


def run_table(record):
    gl = record['gl']
    rows = [('date and time', record['started'] or 'not known'),
            ('exit status', '%d (%s)' % (record['status'], results.status_meaning(record['status'],
                                                                                  record['stderr']))),
            ('directory', record['directory']),
            ('machine', record['machine']),
            ('platform', record['platform'] or 'not known (kestrava-bench --gl-info printed no platform line)')]
    if record['device']:
        rows.append(('device', record['device']))
    for key in results.GL_INFO_KEYS:
        rows.append((key, gl.get(key, 'not known (kestrava-bench --gl-info printed no %s line)' % key)))
    rows.append(('driver workarounds', ', '.join(record['workarounds']) or 'none active'))
    rows.append(('options', shlex.join(record['options']) or 'none'))
    rows.append(('driver environment', ' '.join('%s=%s' % (k, shlex.quote(v)) for k, v in
                                                record.get('environment', {}).items()) or 'none'))
    return '<table class="run">%s</table>' % ''.join(
        '<tr><th>%s</th><td data-row="%s">%s</td></tr>' % (escape(k), escape(k), escape(v)) for k, v in rows)


def checks_section(record):
    if not record['checks']:
        return ''
    rows = ''.join('<tr class="%s"><td>%s</td><td data-check="%s">%s</td></tr>' % (
        c['verdict'], escape(c['name']), escape(c['name']),
        escape(c['verdict'] + (': ' + c['reason'] if c['reason'] else ''))) for c in record['checks'])
    return '<h2>Checks</h2><table class="run checks">%s</table>' % rows


def debug_section(record):
    """The driver's messages of --debug-output, under each stage in the run's order, errors first."""
    debug = debug_rows.debug_of(record)
    if debug is None:
        return ''
    messages = debug.get('messages') or []
    counted = debug.get('counted_only') or []
    stages = [stage.get('name') for stage in record['program'].get('stages') or []]
    for entry in messages + counted:  # a stage the record does not list (between its stages) after them
        if entry.get('stage') not in stages:
            stages.append(entry.get('stage'))
    counts = debug.get('counts') or {}
    parts = ['<h2>Debug messages</h2><p id="debug-counts">%s: %s</p>' % (
        escape(str(debug.get('interface'))), escape(', '.join('%s %s' % (k, v) for k, v in counts.items())))]
    for stage in stages:
        own = [m for m in messages if m.get('stage') == stage]
        own.sort(key=lambda m: m.get('type') != 'error')  # stable: in the order they came otherwise
        more = [c for c in counted if c.get('stage') == stage]
        if not own and not more:
            continue
        rows = ''.join('<tr class="%s"><td>%s</td><td>%s %s</td><td>%s</td><td>%s</td><td>%s</td></tr>' % (
            'debug-error' if m.get('type') == 'error' else 'debug-other', escape(str(m.get('severity'))),
            escape(str(m.get('source'))), escape(str(m.get('type'))), escape(str(m.get('id'))),
            escape('%s time%s' % (m.get('count'), '' if m.get('count') == 1 else 's')),
            escape(str(m.get('text')))) for m in own)
        rows += ''.join('<tr class="debug-more"><td colspan="5">%s more of %s %s, id %s, severity %s, '
                        'counted, not kept</td></tr>' % tuple(escape(str(c.get(k))) for k in (
                            'count', 'source', 'type', 'id', 'severity')) for c in more)
        parts.append('<h3>%s</h3><table class="run debug" data-stage="%s">%s</table>' % (
            escape(str(stage)), escape(str(stage)), rows))
    return ''.join(parts)


def render(directory, record):
    """The page's HTML text."""
    title = 'Kestrava run report: %s' % record['directory']
    body = ['<h1>Kestrava run report</h1>', summary(record)]
    body.extend(note for note in (glut_note(record), filter_note(record)) if note)
    body.append(run_table(record))
    body.append(checks_section(record))
    body.append(rounds_section(record))
    body.append(debug_section(record))
    body.append('<h2>Images</h2><div class="files">')
    body.extend(file_section(directory, entry) for entry in record['files'])
    body.append('</div>')
    for heading, ident in (('Standard output', 'stdout'), ('Standard error', 'stderr')):
        text = record[ident]
        shown = escape(text) if text else '(empty)' if text is not None else '(not recorded)'
        body.append('<h2>%s</h2><pre id="%s">%s</pre>' % (heading, ident, shown))
    return html_page(title, STYLE, body)


def main(argv):
    parser = argparse.ArgumentParser(prog='report.py', description='Writes DIR/report.html of a run.')
    parser.add_argument('dir', metavar='DIR', help='the run\'s directory, holding results.json')
    directory = parser.parse_args(argv[1:]).dir
    target = os.path.join(directory, REPORT_NAME)
    try:
        run = load(directory)
        write_atomically(target, render(directory, run))
    except ResultsError as error:
        sys.stderr.write('report.py: %s\n' % error)
        return 1
    except OSError as error:
        sys.stderr.write('report.py: cannot write %s: %s\n' % (shown(target), error.strerror or error))
        return 1
    say('report: %s' % target)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
