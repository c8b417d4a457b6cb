#!/usr/bin/env python3
"""One page and one JUnit file over many runs, optionally against a baseline.

    summary.py -o OUT [--baseline BASE] [--as-recorded] RUN...

Each RUN is a run directory (holding results.json: a single ./run.sh DIR) or
a directory of them (./run.sh DIR --all-drivers: one subdirectory per
driver), from this machine or copied from others. The files of every run are
judged again with kestrava-verify (the clock against the time recorded in
results.json, so a copy that lost the files' times is judged as the
original); a file the run did not write ("left from an earlier run") keeps
that verdict and is not judged again. With --as-recorded nothing is judged
again: the verdicts are the records' (./run.sh DIR --all-drivers writes its
own DIR/index.html and DIR/results.xml so).

Writes OUT/index.html (a row per file, per check of --check-state and for
the exit status; a column per run, named after its driver, or machine and
driver when the runs come from several machines) and OUT/results.xml (JUnit:
a testsuite per run, a testcase per cell).

Without --baseline, a file that is not consistent, a failed check or an exit
status other than 0 is a JUnit failure (a missing file, one left from an
earlier run and a driver that is not available are skipped testcases), and
the status is 0 only when some run was made and every cell passed. With
--baseline BASE (the same forms as RUN, taken as recorded), each cell is
unchanged, fixed, regressed, new or gone against the same column in BASE;
the page leads with the regressions, only regressions are JUnit failures,
and the status is 1 when anything regressed, 0 otherwise. Status 2: unusable
input or output, with a message.

With --expectations DIR (instead of --baseline), each cell is judged against
the results expected of its driver and platform (scripts/expectations.py):
passed, expected failure, failed, unexpected pass, or flake where the run was
made twice (RUN/DRIVER/rerun) and the cell differs between the two. Failed
cells and unexpected passes are JUnit failures and make the status 1, flakes
only with --fail-on-flakes; the status is 0 when every cell is as expected.
"""

import argparse
import datetime
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import expectations  # noqa: E402
import junit_ci  # noqa: E402
import results  # noqa: E402  (the shared record, beside this script)
from report import escape, html_page  # noqa: E402
from results import shown  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
STATUS_ROW = 'exit status'
# What each outcome counts as: a pass, a failure, or neither (skipped).
PASSES = ('consistent', 'passed', 'complete')
FAILURES = ('inconsistent', 'failed', 'stopped', 'unknown')


class InputError(Exception):
    """Input the summary cannot use: status 2."""


class Run:
    """One column: a run's record, where it is, and its verdicts."""

    def __init__(self, directory, record):
        self.directory, self.record = directory, record
        self.available = record.get('available') is not False
        self.machine = record.get('machine') or 'unknown machine'
        self.name = results.run_name(record)
        self.label = self.name
        self.cells = {}  # row: (outcome, reason)

    def key(self):
        return (self.machine, self.name)

    def outcome(self, row):
        """(outcome, reason) of a row, None when the run has no such row; every
        row of a driver that is not available is "not available", with why."""
        return self.cells.get(row) if self.available else ('not available', self.record.get('why'))


def find_runs(path):
    """The runs of a RUN argument: it, or its subdirectories holding a record."""
    if os.path.isfile(os.path.join(path, results.RESULTS_NAME)):
        return [Run(path, load(path))]
    try:
        names = sorted(os.listdir(path))
    except OSError as error:
        raise InputError('%s: %s' % (shown(path), error.strerror or error)) from None
    runs = [Run(os.path.join(path, n), load(os.path.join(path, n))) for n in names
            if os.path.isfile(os.path.join(path, n, results.RESULTS_NAME))]
    if not runs:
        raise InputError('%s: no results.json in it or in its subdirectories' % shown(path))
    return runs


def load(directory):
    try:
        return results.load(directory)
    except results.ResultsError as error:
        raise InputError(str(error)) from None


def verifier():
    build = os.path.abspath(os.environ.get('KESTRAVA_BUILD_DIR') or os.path.join(ROOT, 'build'))
    path = os.environ.get('KESTRAVA_VERIFY') or os.path.join(build, 'kestrava-verify')
    if not os.access(path, os.X_OK):
        raise InputError('no verifier at %s (build it: cmake --build build)' % shown(path))
    return path


def clock_time(record):
    """The time of day 3_clock.tga was written, as recorded, for --time."""
    for entry in record['files']:
        if entry['name'] == '3_clock.tga' and entry.get('modified'):
            try:
                return datetime.datetime.fromisoformat(entry['modified']).strftime('%H:%M:%S')
            except ValueError:
                return None
    return None


def judge_again(run, scratch):
    """The verifier's verdicts of the run's files now: {name: (verdict, reason)}."""
    command = [verifier(), '--json', '--expected-dir', scratch]
    when = clock_time(run.record)
    if when:
        command += ['--time', when]
    done = subprocess.run(command + [run.directory], capture_output=True, stdin=subprocess.DEVNULL)
    if done.returncode not in (0, 1):
        raise InputError('%s: the verifier could not check it: %s' % (
            shown(run.directory), done.stderr.decode('utf-8', 'backslashreplace').strip()))
    try:
        verdicts = results.parse_verdicts(done.stdout.decode('utf-8', 'backslashreplace'))
    except results.VerifierOutputError as error:
        raise InputError('%s: %s' % (shown(run.directory), error)) from None
    return {name: (v[0], v[1]) for name, v in verdicts.items()}


def fill_cells(run, again):
    """The run's cells from its record, files judged again where given."""
    if not run.available:
        return
    for entry in run.record['files']:
        verdict, reason = entry['verdict'], entry['reason']
        if again is not None and verdict != 'left':
            verdict, reason = again.get(entry['name'], ('unknown', 'the verifier gave no verdict'))
        run.cells[entry['name']] = (verdict, reason)
    for check in run.record['checks']:
        run.cells.setdefault(check['name'], (check['verdict'], check['reason']))
    status = run.record['status']
    run.cells[STATUS_ROW] = ('complete' if status == 0 else 'stopped',
                             '%d (%s)' % (status, results.status_meaning(status, run.record.get('stderr'))))


def collect(paths, again):
    runs = [run for path in paths for run in find_runs(path)]
    with tempfile.TemporaryDirectory(prefix='kestrava-summary.') as scratch:
        for index, run in enumerate(runs):
            expected = os.path.join(scratch, str(index))
            os.mkdir(expected)
            fill_cells(run, judge_again(run, expected) if again and run.available else None)
    machines = {run.machine for run in runs}
    for run in runs:
        if len(machines) > 1:
            run.label = '%s/%s' % (run.machine, run.name)
    seen = {}
    for run in runs:  # the same column twice: told apart by directory
        seen.setdefault(run.key(), []).append(run)
    for same in seen.values():
        if len(same) > 1:
            for run in same:
                run.label += ' (%s)' % shown(os.path.basename(os.path.normpath(run.directory)))
    return runs


def rows_of(runs):
    """Files first, in stage order, then the checks in the order first seen, then the status."""
    rows = list(results.STAGE_FILES)
    for run in runs:
        rows.extend(r for r in run.cells if r not in rows and r != STATUS_ROW)
    return rows + [STATUS_ROW]


def outcome_class(outcome):
    return 'pass' if outcome in PASSES else 'fail' if outcome in FAILURES else 'skip'


def counterpart(run, baseline):
    """The baseline's run of the same driver: on the same machine, or the one
    run of that driver in the baseline (CI machines are named anew each time)."""
    same = [b for b in baseline if b.key() == run.key()]
    if not same:
        same = [b for b in baseline if b.name == run.name]
    return same[0] if len(same) == 1 else None


def compare(runs, baseline):
    """{(run label, row): change} and the gone cells [(label, row, base outcome)]."""
    changes, gone, matched = {}, [], set()
    for run in runs:
        before = counterpart(run, baseline)
        matched.add(id(before))
        for row in rows_of(runs + ([before] if before else [])):
            now = run.outcome(row)
            then = before.outcome(row) if before else None
            if now is None and then is None:
                continue
            if now is None:
                changes[(run.label, row)] = 'gone'
            elif then is None:
                changes[(run.label, row)] = 'new'
            elif outcome_class(then[0]) == 'pass' and outcome_class(now[0]) != 'pass':
                changes[(run.label, row)] = 'regressed'
            elif outcome_class(then[0]) != 'pass' and outcome_class(now[0]) == 'pass':
                changes[(run.label, row)] = 'fixed'
            else:
                changes[(run.label, row)] = 'unchanged'
    for run in baseline:
        if id(run) not in matched:
            gone.extend((run.label, row, cell[0]) for row, cell in run.cells.items())
    return changes, gone


# Characters XML 1.0 cannot carry; the C0 controls become their control
# pictures (as on the pages), anything else the replacement character.
_NOT_XML = re.compile('[^\t\n\r\x20-\ud7ff\ue000-\ufffd\U00010000-\U0010ffff]')


def xml_text(text):
    text = shown(text or '')
    return _NOT_XML.sub(lambda m: chr(0x2400 + ord(m.group())) if m.group() < '\x20' else '\ufffd', text)


def cell_text(outcome, reason):
    return '%s: %s' % (outcome, reason) if reason else outcome


def junit(runs, changes, judged=None, fail_on_flakes=False):
    """The JUnit document: a testsuite per run, a testcase per cell."""
    suites = ET.Element('testsuites', name='kestrava')
    totals = {'tests': 0, 'failures': 0, 'skipped': 0}
    for run in runs:
        suite = ET.SubElement(suites, 'testsuite', name=xml_text(run.label), hostname=xml_text(run.machine))
        counts = {'tests': 0, 'failures': 0, 'skipped': 0}
        properties = ET.SubElement(suite, 'properties')
        for key, value in sorted(run.record.get('gl', {}).items()) + [
                ('platform', run.record.get('platform')), ('device', run.record.get('device')),
                ('workarounds', ' '.join(run.record.get('workarounds', [])))]:
            if value:
                ET.SubElement(properties, 'property', name=key, value=xml_text(value))
        cases = run.cells.items() if run.available else [('available', ('not available', run.record.get('why')))]
        for row, (outcome, reason) in cases:
            case = ET.SubElement(suite, 'testcase', name=xml_text(row), classname=xml_text('kestrava.' + run.label))
            counts['tests'] += 1
            change = changes.get((run.label, row)) if changes is not None else None
            failing = change == 'regressed' if changes is not None else outcome_class(outcome) == 'fail'
            message = xml_text(cell_text(outcome, reason) + (' (%s)' % change if change else ''))
            if judged is not None:  # expected results: the cell's verdict decides
                verdict, detail = judged.get((run.label, row), (expectations.PASSED, None))
                count = expectations.junit_case(case, verdict, xml_text(detail), xml_text(cell_text(outcome, reason)),
                                                fail_on_flakes)
                if count:
                    counts[count] += 1
            elif failing:
                failure = ET.SubElement(case, 'failure', message=message, type=xml_text(outcome))
                failure.text = message
                counts['failures'] += 1
            elif outcome_class(outcome) == 'skip':
                ET.SubElement(case, 'skipped', message=message)
                counts['skipped'] += 1
        if run.available:
            ET.SubElement(suite, 'system-out').text = xml_text(run.record.get('stdout'))
            ET.SubElement(suite, 'system-err').text = xml_text(run.record.get('stderr'))
        for key, value in counts.items():
            suite.set(key, str(value))
            totals[key] += value
        suite.set('errors', '0')
        junit_ci.finish_suite(suite, run.record)
    for key, value in totals.items():
        suites.set(key, str(value))
    suites.set('errors', '0')
    junit_ci.unique_names(suites)
    return junit_ci.capped(suites)


STYLE = '''
body { font-family: sans-serif; margin: 1.5em; color: #1a1a1a; background: #fafafa; }
h1 { margin: 0 0 .3em; font-size: 1.6em; }
.summary span { display: inline-block; padding: .15em .6em; margin: 0 .4em .6em 0; border-radius: .3em;
  color: #fff; background: #555; }
.summary .ok { background: #1e7d32; } .summary .bad { background: #c62828; }
table.matrix { border-collapse: collapse; background: #fff; }
table.matrix th, table.matrix td { border: 1px solid #ccc; padding: .3em .6em; vertical-align: top; }
table.matrix thead th { text-align: left; font-weight: 400; font-size: .85em; max-width: 22em; }
table.matrix thead th .name { font-size: 1.2em; font-weight: 700; display: block; }
table.matrix tbody th { text-align: left; font-family: monospace; font-weight: 600; white-space: nowrap; }
td.cell a { font-weight: 700; color: inherit; text-decoration: none; }
td.cell .reason { font-size: .8em; max-width: 26em; }
td.cell .change { font-size: .8em; color: #666; }
td.regressed .change, td.fixed .change { font-weight: 700; text-transform: uppercase; color: inherit; }
td.pass { background: #e3f4e4; color: #1b5e20; }
td.fail { background: #fde4e4; color: #b71c1c; }
td.skip { background: #f3f0e0; color: #6d5b00; }
td.none { background: #eee; color: #777; }
td.regressed { outline: 3px solid #c62828; outline-offset: -3px; }
td.fixed { outline: 3px solid #1e7d32; outline-offset: -3px; }
.regressions { border-left: .4em solid #c62828; background: #fff0f0; padding: .5em 1em; margin-bottom: 1em; }
.regressions li { font-family: monospace; }
'''


def column_head(run, out):
    gl = run.record.get('gl', {})
    parts = ['<span class="name">%s</span>' % escape(run.label)]
    if not run.available:
        parts.append('not available: %s' % escape(run.record.get('why')))
    else:
        parts.append('%s<br>%s' % (escape(gl.get('GL_RENDERER', 'renderer not known')),
                                   escape(gl.get('GL_VERSION', 'version not known'))))
        parts.append('workarounds: %s' % escape(', '.join(run.record.get('workarounds', [])) or 'none'))
        if run.record.get('platform'):
            parts.append('platform: %s%s' % (escape(run.record['platform']), ', device ' +
                                             escape(run.record['device']) if run.record.get('device') else ''))
        parts.append('<a href="%s">report</a>' % escape(link(run, out)))
    return '<th data-column="%s">%s</th>' % (escape(run.label), '<br>'.join(parts))


def link(run, out, row=None):
    """A relative URL of the run's report (bytes that are not UTF-8 percent-encoded, as a browser reads them)."""
    target = urllib.parse.quote(os.fsencode(os.path.relpath(os.path.join(run.directory, 'report.html'), out)))
    return target + '#' + row if row in results.STAGE_FILES else target


def cell(run, row, out, change):
    value = run.outcome(row)
    if value is None:
        shown_change = '<div class="change">%s</div>' % change if change else ''
        return ('<td class="cell none %s" data-column="%s" data-row="%s" data-outcome="not run" '
                'data-change="%s">not run%s</td>' % (change or '', escape(run.label), escape(row), change or '',
                                                     shown_change))
    outcome, reason = value
    title = cell_text(outcome, reason)
    parts = ['<a href="%s" title="%s">%s</a>' % (escape(link(run, out, row)), escape(title), escape(outcome))
             if run.available else '<span title="%s">%s</span>' % (escape(title), escape(outcome))]
    if reason:
        parts.append('<div class="reason">%s</div>' % escape(reason))
    if change:
        parts.append('<div class="change">%s</div>' % change)
    return '<td class="cell %s %s" data-column="%s" data-row="%s" data-outcome="%s" data-change="%s">%s</td>' % (
        outcome_class(outcome), change or '', escape(run.label), escape(row), escape(outcome), change or '',
        ''.join(parts))


def lead(runs, changes, gone, status):
    """What the page leads with: the count of each change and the regressions,
    or without a baseline whether every run passed."""
    if changes is None:
        return '<p class="summary"><span class="%s">%s</span></p>' % (
            'ok' if status == 0 else 'bad',
            'every run complete and consistent' if status == 0 else 'not every run complete and consistent')
    counts = {c: list(changes.values()).count(c) for c in ('regressed', 'fixed', 'new', 'unchanged', 'gone')}
    counts['gone'] += len(gone)
    colour = {'regressed': 'bad', 'fixed': 'ok'}
    parts = ['<p class="summary">%s</p>' % ''.join('<span class="%s">%d %s</span>' % (
        colour.get(c, '') if n else '', n, c) for c, n in counts.items())]
    by_label = {run.label: run for run in runs}
    regressed = [key for key, change in changes.items() if change == 'regressed']
    if regressed:
        parts.append('<div class="regressions" id="regressions"><h2>Regressions</h2><ul>%s</ul></div>' % ''.join(
            '<li data-column="%s" data-row="%s">%s: %s: %s</li>' % (
                escape(label), escape(row), escape(label), escape(row),
                escape(cell_text(*by_label[label].outcome(row) or ('not run', None))))
            for label, row in regressed))
    return ''.join(parts)


def page(runs, out, changes, gone, status, judged=None, fail_on_flakes=False):
    rows = rows_of(runs)
    body = ['<h1>Kestrava results</h1>', lead(runs, changes, gone, status) if judged is None
            else expectations.lead_html(judged, fail_on_flakes)]
    head = ''.join(column_head(run, out) for run in runs)
    lines = []
    for row in rows:
        cells = ''.join(cell(run, row, out, changes.get((run.label, row)) if changes is not None else None)
                        for run in runs)
        lines.append('<tr><th>%s</th>%s</tr>' % (escape(row), cells))
    body.append('<table class="matrix"><thead><tr><th></th>%s</tr></thead><tbody>%s</tbody></table>'
                % (head, ''.join(lines)))
    if gone:
        body.append('<h2>Gone</h2><ul id="gone">%s</ul>' % ''.join(
            '<li>%s: %s (was %s)</li>' % (escape(label), escape(row), escape(outcome)) for label, row, outcome in gone))
    return html_page('Kestrava results', STYLE + expectations.STYLE, body)


def plain_status(runs):
    """0 when some run was made and every cell of every available run passed."""
    made = [run for run in runs if run.available]
    if not made:
        return 1
    return 0 if all(outcome_class(o) == 'pass' for run in made for o, _ in run.cells.values()) else 1


def parse_args(argv):
    parser = argparse.ArgumentParser(prog='summary.py', description=__doc__.split('\n\n')[0])
    parser.add_argument('-o', dest='out', required=True, help='directory for index.html and results.xml')
    parser.add_argument('--baseline', help='the runs to compare with, as recorded')
    parser.add_argument('--as-recorded', action='store_true', help='take the records\' verdicts, judge nothing')
    parser.add_argument('--expectations', metavar='DIR', help='judge each cell against the results expected in DIR')
    parser.add_argument('--fail-on-flakes', action='store_true', help='with --expectations: a flake fails too')
    parser.add_argument('runs', nargs='+', metavar='RUN')
    args = parser.parse_args(argv)
    if args.expectations and args.baseline:
        parser.error('--expectations and --baseline are two ways to judge the runs: give one')
    if args.fail_on_flakes and not args.expectations:
        parser.error('--fail-on-flakes needs --expectations')
    return args


# --- expected results (scripts/expectations.py): --expectations DIR, --fail-on-flakes ---
def judge_expected(runs, directory, again):
    """{(column, row): (verdict, detail)} of every cell against the expectations
    in DIRECTORY, a run's rerun (RUN/DRIVER/rerun) telling its flakes."""
    try:
        table = expectations.Table(directory)
    except expectations.ExpectationsError as error:
        raise InputError(str(error)) from None
    judged = {}
    for run in runs:
        rerun_dir = os.path.join(run.directory, expectations.RERUN_NAME)
        rerun = None
        if run.available and os.path.isfile(os.path.join(rerun_dir, results.RESULTS_NAME)):
            rerun = collect([rerun_dir], again)[0]
        cells = run.cells if run.available else {expectations.AVAILABLE_ROW: run.outcome(expectations.AVAILABLE_ROW)}
        for row, verdict in expectations.judge(table, run.record, cells, rerun and rerun.cells).items():
            judged[(run.label, row)] = verdict
    return judged
# --- end of expected results ---


def main(argv):
    args = parse_args(argv[1:])
    try:
        runs = collect(args.runs, not args.as_recorded)
        baseline = collect([args.baseline], False) if args.baseline else None
        changes, gone = compare(runs, baseline) if baseline is not None else (None, [])
        judged = judge_expected(runs, args.expectations, not args.as_recorded) if args.expectations else None
        if judged is not None:
            changes = {key: verdict for key, (verdict, _) in judged.items()}
            status = expectations.status(judged, args.fail_on_flakes)
        elif changes is not None:
            status = 1 if 'regressed' in changes.values() else 0
        else:
            status = plain_status(runs)
        os.makedirs(args.out, exist_ok=True)
        results.write_atomically(os.path.join(args.out, 'index.html'),
                                 page(runs, args.out, changes, gone, status, judged, args.fail_on_flakes))
        results.write_atomically(os.path.join(args.out, 'results.xml'),
                                 junit(runs, None if judged is not None else changes, judged, args.fail_on_flakes))
    except InputError as error:
        sys.stderr.write('summary.py: %s\n' % error)
        return 2
    except OSError as error:
        sys.stderr.write('summary.py: %s: %s\n' % (shown(error.filename or args.out), error.strerror or error))
        return 2
    for line in ['summary: %s' % os.path.join(args.out, 'index.html')] + [
            'regressed: %s: %s' % (label, row) for (label, row), c in (changes or {}).items() if c == 'regressed'] + [
            '%s: %s: %s%s' % (v, label, row, ' (%s)' % d if d else '')
            for (label, row), (v, d) in (judged or {}).items() if v in expectations.NAMED]:
        sys.stdout.buffer.write((shown(line) + '\n').encode('utf-8'))
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv))
