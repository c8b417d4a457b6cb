"""One page and one JUnit file over many runs, optionally against a baseline.

    summary.py -o OUT [--baseline BASE] [--as-recorded] RUN...

Each RUN is a run directory (holding results.json: a single ./run.sh DIR) or
a directory of them, down to two levels (./run.sh DIR --all-drivers: one
subdirectory per driver; a fleet: one per machine, each with its drivers),
from this machine or copied from others, in natural order. The files of
every run are judged again with kestrava-verify, in parallel (the clock
against the time recorded in results.json, so a copy that lost the files'
times is judged as the original); a file the run did not write ("left from
an earlier run") keeps that verdict and is not judged again. With
--as-recorded nothing is judged again: the verdicts are the records'
(./run.sh DIR --all-drivers writes its own DIR/index.html and
DIR/results.xml so).

Writes OUT/index.html (a row per file, per check of --check-state, for the
memory and the readbacks of a run with --rounds, for the driver's debug
messages of a run with --debug-output (their count per severity, and each
stage that had any: a message of type error fails it, the others are its
output in the JUnit file), and for the exit status;
a column per run, named after its driver, or machine and driver when the
runs come from several machines, always distinct) and
OUT/results.xml (JUnit: a testsuite per run, a testcase per cell, the logs
cut to a few megabytes).

The runs are judged and written a run at a time (Summary): the memory is
bounded by the groups, the rows and the deviations, not by the runs.

The status is 1 exactly when the JUnit file has a failure (judgement()).
Without --baseline: a file that is not consistent, a failed check, an exit
status other than 0, a file missing or left in a run that ended 0 having run
its stages, and no driver available at all. With --baseline BASE (the same
forms as RUN, taken as recorded), each run meets the baseline's run of the
same driver and platform whatever the machines are called (pair()), each
cell is unchanged, fixed, regressed, new or gone against it; the page leads
with the regressions, and the failures are the regressions and the baseline
runs left without a counterpart; a cell failing in both is skipped, never a
plain pass. Status 2: unusable input (a malformed record: one line naming
the file and the field) or output, with a message.

With --expectations DIR (instead of --baseline), each cell is judged against
the results expected of its driver and platform (tools/kestrava_tools/expectations.py):
passed, expected failure, failed, unexpected pass, or flake where the run was
made twice (RUN/DRIVER/rerun) and the cell differs between the two. Failed
cells and unexpected passes are JUnit failures and make the status 1, flakes
only with --fail-on-flakes; the status is 0 when every cell is as expected.
"""

import argparse
import collections
import concurrent.futures
import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse
import xml.etree.ElementTree as ET

from . import ROOT, debug_rows, expectations, junit_ci, record as records, results, rounds, spool
from .page import frame
from .text import escape, say, shown

STATUS_ROW = 'exit status'
# What each outcome counts as: a pass (as for the expected results), a
# failure, or neither (skipped).
PASSES = expectations.PASSES
FAILURES = ('inconsistent', 'failed', 'stopped', 'unknown')
# The JUnit file's logs (standard output and error of every run) share this
# many characters, at most PER_LOG_MOST and at least PER_LOG_LEAST per log:
# CI engines refuse reports of tens of megabytes. The record keeps them whole.
LOGS_BUDGET = 4 * 1024 * 1024
PER_LOG_MOST = 256 * 1024
PER_LOG_LEAST = 2 * 1024
REASON_MOST = 2000


def natural_key(text):
    """Orders host2 before host10: digits compare as numbers."""
    return [(0, int(part), '') if part.isdigit() else (1, 0, part) for part in re.split(r'(\d+)', text) if part]


class InputError(Exception):
    """Input the summary cannot use: status 2."""


class Run:
    """One column: a run's record, where it is, and its verdicts."""

    def __init__(self, directory, record):
        # the logs, cut at once to what the JUnit file can hold, bound the
        # memory a run takes whatever its record's size
        for stream in ('stdout', 'stderr'):
            if isinstance(record.get(stream), str):
                record[stream] = cut(record[stream], PER_LOG_MOST)
        self.directory, self.record = directory, record
        self.available = record.get('available') is not False
        self.machine = record.get('machine') or 'unknown machine'
        self.name = results.run_name(record)
        self.label = self.name
        self.cells = {}  # row: (outcome, reason)
        self.outputs = {}  # row: the cell's output in the JUnit file (the driver's debug messages)

    def key(self):
        return (self.machine, self.name)

    def what_was_run(self):
        """What a run is matched by against a baseline, whatever the machine's
        name: the driver (and EGL device) and the platform."""
        return (self.name, self.record.get('platform'))

    def options(self):
        return tuple(self.record.get('options') or ())

    def ran_stages(self):
        """Whether the run ended 0 having run its stages, so that it must
        have written every file (--gl-info and --help write none)."""
        return self.available and self.record['status'] == 0 and \
            not {'--gl-info', '--help', '--list-devices'} & set(self.options())

    def outcome(self, row):
        """(outcome, reason) of a row, None when the run has no such row; every
        row of a driver that is not available is "not available", with why."""
        return self.cells.get(row) if self.available else (expectations.SKIPPED, self.record.get('why'))


class Column:
    """What the summary keeps of a run while the others are judged, a run
    being loaded again and judged when its turn comes: where it is, what it
    is called and what it is matched by."""

    __slots__ = ('directory', 'machine', 'name', 'label', 'available', 'platform', 'run_options', 'config')

    def __init__(self, run, config):
        self.directory, self.machine, self.name, self.label = run.directory, run.machine, run.name, run.label
        self.available, self.platform, self.run_options = run.available, run.record.get('platform'), run.options()
        self.config = config

    def what_was_run(self):
        return (self.name, self.platform)

    def options(self):
        return self.run_options


def row_order(file_lists, key_lists):
    """Files first, in stage order, then the checks in the order first seen,
    then the status: the rows of runs with these files and these cells."""
    rows = {}
    for names in file_lists:
        rows.update(dict.fromkeys(names))
    for keys in key_lists:
        rows.update((row, None) for row in keys if row != STATUS_ROW)
    return list(rows) + [STATUS_ROW]


class Fleet:
    """The runs of RUN arguments, in natural order, as Columns with distinct
    names (name_columns()), and the rows they have; each record is read here
    once and let go."""

    def __init__(self, paths):
        self.columns, self.files, self.keys, configs = [], {}, {}, {}
        for path in paths:
            self.find(path, configs)
        name_columns(self.columns)

    def find(self, path, configs, depth=3):
        """The runs of a RUN argument: it, or the directories below it (to
        DEPTH levels: a fleet's machines, each with its drivers) holding a
        record, in natural order. Returns how many."""
        if os.path.isfile(os.path.join(path, records.RESULTS_NAME)):
            run = Run(path, load(path))
            fill_cells(run, None)  # the rows are the same whatever the files' verdicts
            self.files.update(dict.fromkeys(records.file_names(run.record)))
            self.keys.update((row, None) for row in run.cells if row != STATUS_ROW)
            config = configuration(run)
            self.columns.append(Column(run, configs.setdefault(config, config)))
            return 1
        try:
            names = sorted(os.listdir(path), key=natural_key) if depth > 1 else []
        except OSError as error:
            raise InputError('%s: %s' % (shown(path), error.strerror or error)) from None
        found = sum(self.find(os.path.join(path, name), configs, depth - 1)
                    for name in names if os.path.isdir(os.path.join(path, name)))
        if not found and depth == 3:
            raise InputError('%s: no results.json in it or in its subdirectories' % shown(path))
        return found

    def rows(self, run=None):
        """The rows of every run, and with RUN's (a baseline's run) too."""
        extra = [run] if run is not None else []
        return row_order([self.files] + [records.file_names(r.record) for r in extra],
                         [self.keys] + [r.cells for r in extra])


def load(directory):
    try:
        return records.load(directory)
    except records.ResultsError as error:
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
    for row, outcome, reason in rounds.rounds_cells(run.record):
        run.cells.setdefault(row, (outcome, reason))
    for row, outcome, reason, output in debug_rows.debug_cells(run.record):
        run.cells.setdefault(row, (outcome, reason))
        if output:
            run.outputs[row] = output
    status = run.record['status']
    run.cells[STATUS_ROW] = ('complete' if status == 0 else 'stopped',
                             '%d (%s)' % (status, results.status_meaning(status, run.record.get('stderr'))))


def judged_run(directory, again, expected=None):
    """The run in DIRECTORY, its cells filled: its files judged again (the
    verifier writing in EXPECTED, a directory made and removed here) when
    AGAIN, else as recorded."""
    run = Run(directory, load(directory))
    verdicts = None
    if again and run.available:
        os.mkdir(expected)
        try:
            verdicts = judge_again(run, expected)
        finally:
            shutil.rmtree(expected, ignore_errors=True)
    fill_cells(run, verdicts)
    return run


# Runs judged at once per processor (and waiting for their turn): the results
# waiting to be taken stay this few however many runs there are.
IN_FLIGHT = 2


def judge_each(columns, work, take):
    """work(index, column) of every column in parallel (the verifier is a
    process of its own per run: every processor busy), take() of each result
    in the columns' order; at most IN_FLIGHT per processor under way or
    waiting, so that the results never pile up."""
    workers = os.cpu_count() or 1
    pending = collections.deque()
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        try:
            for index, column in enumerate(columns):
                pending.append(pool.submit(work, index, column))
                if len(pending) >= IN_FLIGHT * workers:
                    take(pending.popleft().result())
            while pending:
                take(pending.popleft().result())
        finally:
            for future in pending:
                future.cancel()


def name_columns(runs):
    """Gives every run a column name of its own: the driver, with the machine
    when the runs come from several machines, and where that is still shared
    (one machine's runs twice, CI hosts that report one hostname), the run's
    directory as given, and last its place."""
    def sharing_labels():
        seen = {}
        for run in runs:
            seen.setdefault(run.label, []).append(run)
        return seen.values()

    machines = {run.machine for run in runs}
    for run in runs:
        run.label = '%s/%s' % (run.machine, run.name) if len(machines) > 1 else run.name
    for tell in (lambda run, same: os.path.basename(os.path.normpath(run.directory)),
                 lambda run, same: os.path.relpath(run.directory, os.path.commonpath(
                     [os.path.abspath(r.directory) for r in same]))):
        for same in sharing_labels():
            if len(same) > 1 and len({tell(run, same) for run in same}) == len(same):
                for run in same:
                    run.label += ' (%s)' % shown(tell(run, same))
    for same in sharing_labels():
        if len(same) > 1:
            for place, run in enumerate(same, 1):
                run.label += ' #%d' % place


def outcome_class(outcome):
    return 'pass' if outcome in PASSES else 'fail' if outcome in FAILURES else 'skip'


def pair(runs, baseline):
    """{id(run): its baseline run}: each run is matched with one baseline run
    of the same driver and platform, whatever the machines are called; of
    several, the one on the same machine with the same options first, then the
    same machine, then the same options, then in natural order (two renamed
    machines' runs meet two of the baseline's one to one)."""
    ordered = sorted(baseline, key=lambda b: natural_key(b.label))
    taken, pairs = set(), {}
    preferences = [lambda r, b: r.machine == b.machine and r.options() == b.options(),
                   lambda r, b: r.machine == b.machine,
                   lambda r, b: r.options() == b.options(),
                   lambda r, b: True]
    for prefer in preferences:
        for run in sorted(runs, key=lambda r: natural_key(r.label)):
            if id(run) in pairs:
                continue
            for before in ordered:
                if id(before) not in taken and before.what_was_run() == run.what_was_run() and prefer(run, before):
                    pairs[id(run)], taken = before, taken | {id(before)}
                    break
    return pairs


def changes_of(run, before, rows):
    """{row: change} of a run against its baseline run BEFORE (or None), over
    ROWS (theirs and every other run's), in that order."""
    changes = {}
    for row in rows:
        now = run.outcome(row)
        then = before.outcome(row) if before else None
        if now is None and then is None:
            continue
        if now is None:
            changes[row] = 'gone'
        elif then is None:
            changes[row] = 'new'
        elif outcome_class(then[0]) == 'pass' and outcome_class(now[0]) != 'pass':
            changes[row] = 'regressed'
        elif outcome_class(then[0]) != 'pass' and outcome_class(now[0]) == 'pass':
            changes[row] = 'fixed'
        else:
            changes[row] = 'unchanged'
    return changes


def gone_of(baseline, pairs):
    """The gone cells [(label, row, base outcome)] of the baseline's runs that
    have no counterpart (pairs: pair())."""
    matched = {id(b) for b in pairs.values()}
    gone = []
    for column in baseline.columns:
        if id(column) not in matched:
            run = judged_run(column.directory, False)
            gone.extend((column.label, row, cell[0]) for row, cell in cases_of(run))
    return gone


def judgement(run, row, changes, all_unavailable=False):
    """What a cell is in the JUnit file and for the status: ('failure' |
    'skipped' | 'passed', why beyond its outcome or None). The status is 1
    exactly when some cell is a failure (or a baseline run is gone).
    changes: the run's {row: change} against a baseline, or None."""
    outcome = run.outcome(row)[0] if run.outcome(row) else 'not run'
    kind = outcome_class(outcome)
    if changes is not None:
        change = changes.get(row)
        if change == 'regressed':
            return 'failure', None
        if kind != 'pass' and change == 'unchanged':
            return 'skipped', 'failing in the baseline too'
        if kind != 'pass' and change == 'new':
            return 'skipped', 'not in the baseline'
        if kind != 'pass' and change == 'gone':
            return 'skipped', 'in the baseline, not in this run'
        return 'passed' if kind == 'pass' or change == 'fixed' else 'skipped', None
    if kind == 'fail':
        return 'failure', None
    if kind == 'skip':
        if not run.available:
            return ('failure', 'no driver could be run') if all_unavailable else ('skipped', None)
        if row in records.file_names(run.record) and run.ran_stages():
            return 'failure', 'the run ended 0, so it must have written the file'
        return 'skipped', None
    return 'passed', None


def cases_of(run):
    row = expectations.AVAILABLE_ROW
    return run.cells.items() if run.available else [(row, run.outcome(row))]


def cut(text, most):
    """TEXT within MOST characters: its start and its end, the cut said."""
    text = text or ''
    if len(text) <= most:
        return text
    keep = most // 2
    return '%s\n[... %d characters cut here; the run\'s results.json holds the whole log ...]\n%s' % (
        text[:keep], len(text) - 2 * keep, text[-keep:])


# Characters XML 1.0 cannot carry; the C0 controls become their control
# pictures (as on the pages), anything else the replacement character.
_NOT_XML = re.compile('[^\t\n\r\x20-\ud7ff\ue000-\ufffd\U00010000-\U0010ffff]')


def xml_text(text):
    text = shown(text or '')
    return _NOT_XML.sub(lambda m: chr(0x2400 + ord(m.group())) if m.group() < '\x20' else '\ufffd', text)


def cell_text(outcome, reason):
    return '%s: %s' % (outcome, reason) if reason else outcome


def junit_suite(run, changes, per_log, all_unavailable, judged=None, fail_on_flakes=False):
    """A run's testsuite: a testcase per cell, its logs cut to PER_LOG
    characters each; (the suite, its counts). Every count attribute is the
    count of its cases. With judged (the run's {row: verdict} against the
    expected results), each cell's verdict decides instead."""
    suite = ET.Element('testsuite', name=xml_text(run.label), hostname=xml_text(run.machine))
    counts = {'tests': 0, 'failures': 0, 'skipped': 0}
    properties = ET.SubElement(suite, 'properties')
    for key, value in sorted(run.record.get('gl', {}).items()) + [
            ('platform', run.record.get('platform')), ('device', run.record.get('device')),
            ('workarounds', ' '.join(run.record.get('workarounds', [])))]:
        if value:
            ET.SubElement(properties, 'property', name=key, value=xml_text(value))
    for row, (outcome, reason) in cases_of(run):
        case = ET.SubElement(suite, 'testcase', name=xml_text(row), classname=xml_text('kestrava.' + run.label))
        counts['tests'] += 1
        change = changes.get(row) if changes is not None else None
        kind, why = judgement(run, row, changes, all_unavailable)
        message = xml_text(cut(cell_text(outcome, reason), REASON_MOST) + (' (%s)' % change if change else '') +
                           (' (%s)' % why if why else ''))
        if judged is not None:  # expected results: the cell's verdict decides
            verdict, detail = judged.get(row, (expectations.PASSED, None))
            count = expectations.junit_case(case, verdict, xml_text(detail),
                                            xml_text(cut(cell_text(outcome, reason), REASON_MOST)), fail_on_flakes)
            if count:
                counts[count] += 1
        elif kind == 'failure':
            failure = ET.SubElement(case, 'failure', message=message, type=xml_text(outcome))
            failure.text = message
            counts['failures'] += 1
        elif kind == 'skipped':
            ET.SubElement(case, 'skipped', message=message)
            counts['skipped'] += 1
        if row in run.outputs and case.find('system-out') is None:
            ET.SubElement(case, 'system-out').text = xml_text(cut(run.outputs[row], REASON_MOST * 10))
    if run.available:
        ET.SubElement(suite, 'system-out').text = xml_text(cut(run.record.get('stdout'), per_log))
        ET.SubElement(suite, 'system-err').text = xml_text(cut(run.record.get('stderr'), per_log))
    for key, value in counts.items():
        suite.set(key, str(value))
    suite.set('errors', '0')
    junit_ci.finish_suite(suite, run.record)
    return suite, counts


def gone_suites(gone):
    """A failing testsuite per baseline run that is gone."""
    gone_runs = {}
    for label, row, outcome in gone:
        gone_runs.setdefault(label, []).append((row, outcome))
    for label in gone_runs:
        suite = ET.Element('testsuite', name=xml_text('gone: ' + label), tests='1', failures='1',
                           skipped='0', errors='0')
        case = ET.SubElement(suite, 'testcase', name='run', classname=xml_text('kestrava.' + label))
        message = xml_text('gone: the baseline\'s run %s has no run of the same driver and platform here' % label)
        ET.SubElement(case, 'failure', message=message, type='gone').text = message
        yield suite


# the page's own rules, after the base style of every page
STYLE = '''.summary span { display: inline-block; padding: .15em .6em; margin: 0 .4em .6em 0; border-radius: .3em;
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
td.group .deviation { font-size: .85em; margin-top: .2em; }
td.group .deviation a { font-weight: 700; color: inherit; }
details#every-run { margin-top: 1.5em; } details#every-run summary { cursor: pointer; font-weight: 700; }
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
    target = urllib.parse.quote(os.fsencode(os.path.relpath(os.path.join(run.directory, records.REPORT_NAME), out)))
    return target + '#' + row if row in records.file_names(run.record) else target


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


def lead(counts, regressions, gone, status):
    """What the page leads with: the count of each change (counts, from a
    baseline) and the regressions (their items), or without a baseline
    whether every run passed."""
    if counts is None:
        return '<p class="summary"><span class="%s">%s</span></p>' % (
            'ok' if status == 0 else 'bad',
            'every run complete and consistent' if status == 0 else 'not every run complete and consistent')
    counts = {c: counts.get(c, 0) for c in ('regressed', 'fixed', 'new', 'unchanged', 'gone')}
    counts['gone'] += len(gone)
    colour = {'regressed': 'bad', 'fixed': 'ok', 'gone': 'bad' if gone else ''}
    parts = ['<p class="summary">%s</p>' % ''.join('<span class="%s">%d %s</span>' % (
        colour.get(c, '') if n else '', n, c) for c, n in counts.items())]
    if regressions:
        parts.append('<div class="regressions" id="regressions"><h2>Regressions</h2><ul>%s</ul></div>' % ''.join(
            item for _, item in regressions))
    return ''.join(parts)


def regression_item(run, row):
    return '<li data-column="%s" data-row="%s">%s: %s: %s</li>' % (
        escape(run.label), escape(row), escape(run.label), escape(row),
        escape(cell_text(*run.outcome(row) or ('not run', None))))


# The configuration table names at most this many deviating runs per cell.
NAMED_MOST = 20
# Over more runs than this, the table of every run is folded.
UNFOLDED_RUNS = 12


def configuration(run):
    """What runs that should agree share: the driver, GL_RENDERER, GL_VERSION,
    the platform and the active workarounds (a driver that is not available:
    its name and why)."""
    if not run.available:
        return (run.name, 'not available', run.record.get('why') or '', '', '')
    gl = run.record.get('gl', {})
    return (run.name, gl.get('GL_RENDERER', ''), gl.get('GL_VERSION', ''), run.record.get('platform') or '',
            ', '.join(run.record.get('workarounds', [])))


def verdict_key(run, row, changes):
    """A run's verdict of a row as the configuration table counts it (changes: the run's {row: change})."""
    value = run.outcome(row)
    outcome = value[0] if value else 'not run'
    change = changes.get(row) if changes is not None else None
    return outcome + (' (%s)' % change if change in ('regressed', 'fixed', 'new', 'gone') else '')


class Group:
    """The runs of one configuration as the configuration table shows them:
    how many, on how many machines, the rows they have, and per row the count
    of each verdict with the first NAMED_MOST runs of it (their links)."""

    def __init__(self, config, run):
        self.config, self.first_label, self.first_name = config, run.label, run.name
        self.runs, self.machines, self.own_rows, self.verdicts = 0, set(), {STATUS_ROW}, {}

    def add(self, run, rows, changes, out):
        self.runs += 1
        self.machines.add(run.machine)
        self.own_rows.update(records.file_names(run.record))
        self.own_rows.update(run.cells)
        for row in rows:
            tally = self.verdicts.setdefault(row, {}).setdefault(verdict_key(run, row, changes), [0, []])
            tally[0] += 1
            if len(tally[1]) < NAMED_MOST:
                tally[1].append('<a href="%s" title="%s">%s</a>' % (
                    escape(link(run, out, row)), escape(cell_text(*(run.outcome(row) or ('not run', None)))),
                    escape(run.label)))

    def troubled(self):
        """Whether some run's row (of those the runs have) does not pass."""
        return any(outcome_class(key.split(' (')[0]) != 'pass' or 'regressed' in key
                   for row in self.own_rows for key in self.verdicts.get(row, {}))


def group_cell(name, group, row):
    counts = group.verdicts[row]
    usual = max(counts, key=lambda k: counts[k][0])
    classes = {outcome_class(k.split(' (')[0]) for k in counts}
    kind = 'fail' if 'fail' in classes or any('regressed' in k for k in counts) else \
        'skip' if 'skip' in classes else 'pass'
    parts = ['<span class="count">%d %s</span>' % (counts[usual][0], escape(usual))]
    for key, (count, named) in sorted(counts.items(), key=lambda item: item[1][0]):
        if key == usual:
            continue
        more = ' and %d more' % (count - NAMED_MOST) if count > NAMED_MOST else ''
        parts.append('<div class="deviation" data-verdict="%s">%d %s: %s%s</div>' % (
            escape(key), count, escape(key), ', '.join(named), more))
    return '<td class="group %s" data-group="%s" data-row="%s" data-counts="%s">%s</td>' % (
        kind, escape(name), escape(row),
        escape(' '.join('%s=%d' % (k.replace(' ', '_'), v[0]) for k, v in sorted(counts.items()))), ''.join(parts))


def groups_table(groups, rows):
    """Runs grouped by configuration: per group and row the count of runs of
    each verdict and only the runs that deviate named; the groups that do not
    all pass first."""
    ordered = sorted(groups.values(), key=lambda group: (not group.troubled(), natural_key(' '.join(group.config))))
    heads, names = [], []
    for group in ordered:
        machines = len(group.machines)
        name = group.first_label if group.runs == 1 else group.first_name
        if name in names:  # the same driver in another configuration
            name += ' (%d)' % (sum(n.split(' (')[0] == name for n in names) + 1)
        names.append(name)
        heads.append('<th data-group="%s"><span class="name">%s</span>%d run%s on %d machine%s<br>%s</th>' % (
            escape(name), escape(name), group.runs, '' if group.runs == 1 else 's', machines,
            '' if machines == 1 else 's', '<br>'.join(escape(part) for part in group.config[1:] if part)))
    lines = []
    for row in rows:
        cells = ''.join(group_cell(name, group, row) for name, group in zip(names, ordered))
        lines.append('<tr><th>%s</th>%s</tr>' % (escape(row), cells))
    return ('<h2>Configurations</h2><table class="matrix groups" id="groups"><thead><tr><th></th>%s</tr></thead>'
            '<tbody>%s</tbody></table>' % (''.join(heads), ''.join(lines)))


class Summary:
    """The page and the JUnit file made a run at a time, in the runs' order:
    each run's column head and cells and its testsuite go to temporary files
    as it comes (spool.py, junit_ci.StreamedDocument), and what stays is
    bounded by the groups, the rows and the deviations: per group and row the
    count of each verdict, the changes counted, the regressions and the cells
    not as expected named, whether anything failed."""

    def __init__(self, fleet, out, scratch, baseline=False, table=None, fail_on_flakes=False):
        self.fleet, self.out, self.rows = fleet, out, fleet.rows()
        self.baseline, self.table, self.fail_on_flakes = baseline, table, fail_on_flakes
        self.all_unavailable = not any(column.available for column in fleet.columns)
        self.per_log = max(PER_LOG_LEAST, min(PER_LOG_MOST, LOGS_BUDGET // max(1, 2 * len(fleet.columns))))
        self.grouped = len(fleet.columns) > UNFOLDED_RUNS
        self.cells = spool.Spool(scratch)
        self.suites = junit_ci.StreamedDocument(tempfile.TemporaryFile(dir=scratch))
        self.totals = {'tests': 0, 'failures': 0, 'skipped': 0}
        self.counts, self.regressions = {}, []  # the changes counted; [((label, row), item)]
        self.counted, self.named = {}, []  # the expected results: {verdict: cells}; [((label, row), verdict)]
        self.failed, self.groups = False, {}

    def add(self, run, before=None, rerun=None):
        """A run (judged_run()), with its baseline run or its rerun."""
        changes, judged = None, None
        if self.baseline:
            changes = changes_of(run, before, self.fleet.rows(before))
            for row, change in changes.items():
                self.counts[change] = self.counts.get(change, 0) + 1
                if change == 'regressed':
                    self.regressions.append(((run.label, row), regression_item(run, row)))
        if self.table is not None:
            cells = run.cells if run.available else {expectations.AVAILABLE_ROW:
                                                     run.outcome(expectations.AVAILABLE_ROW)}
            judged = expectations.judge(self.table, run.record, cells, rerun and rerun.cells)
            changes = {row: verdict for row, (verdict, _) in judged.items()}
            for row, (verdict, detail) in judged.items():
                self.counted[verdict] = self.counted.get(verdict, 0) + 1
                if verdict in expectations.NAMED:
                    self.named.append(((run.label, row), (verdict, detail)))
                self.failed |= expectations.failing(verdict, self.fail_on_flakes)
        else:
            self.failed |= any(judgement(run, row, changes, self.all_unavailable)[0] == 'failure'
                               for row, _ in cases_of(run))
        self.cells.add(None, column_head(run, self.out))
        for row in self.rows:
            self.cells.add(row, cell(run, row, self.out, changes.get(row) if changes is not None else None))
        if self.grouped:
            config = configuration(run)
            self.groups.setdefault(config, Group(config, run)).add(run, self.rows, changes, self.out)
        suite, counts = junit_suite(run, None if judged is not None else changes, self.per_log,
                                    self.all_unavailable, judged, self.fail_on_flakes)
        self.suites.add(suite)
        for key, value in counts.items():
            self.totals[key] += value

    def status(self, gone):
        """1 when some cell is a JUnit failure (with the expected results: not
        as expected) or a baseline run is gone, else 0."""
        return 1 if gone or self.failed else 0

    def write_page(self, f, gone, status):
        head, tail = frame('Kestrava results', STYLE + expectations.STYLE)
        f.write(head + '<h1>Kestrava results</h1>\n')
        f.write(lead(self.counts if self.baseline else None, self.regressions, gone, status) if self.table is None
                else expectations.lead_html(self.counted, self.named, self.fail_on_flakes))
        if self.grouped:
            f.write('\n' + groups_table(self.groups, self.rows))
            f.write('\n<details id="every-run"><summary>every run: %d columns</summary>' % len(self.fleet.columns))
        else:
            f.write('\n')
        f.write('<table class="matrix" id="runs"><thead><tr><th></th>')
        f.writelines(self.cells.parts(None))
        f.write('</tr></thead><tbody>')
        for row in self.rows:
            f.write('<tr><th>%s</th>' % escape(row))
            f.writelines(self.cells.parts(row))
            f.write('</tr>')
        f.write('</tbody></table>' + ('</details>' if self.grouped else ''))
        if gone:
            f.write('\n<h2>Gone</h2><ul id="gone">%s</ul>' % ''.join(
                '<li>%s: %s (was %s)</li>' % (escape(label), escape(row), escape(outcome))
                for label, row, outcome in gone))
        f.write(tail)

    def write_junit(self, f, gone):
        for suite in gone_suites(gone):
            self.suites.add(suite)
            self.totals['tests'] += 1
            self.totals['failures'] += 1
        root = ET.Element('testsuites', name='kestrava')
        for key, value in self.totals.items():
            root.set(key, str(value))
        root.set('errors', '0')
        self.suites.write(f, root)

    def lines(self):
        """What the summary says of the runs after the page's name."""
        return ['regressed: %s: %s' % key for key, _ in self.regressions] + [
            '%s: %s: %s%s' % (v, label, row, ' (%s)' % d if d else '') for (label, row), (v, d) in self.named]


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


def summarise(args, scratch):
    """Judges the runs of ARGS and writes the page and the JUnit file; returns
    the status and what to say."""
    again = not args.as_recorded
    fleet = Fleet(args.runs)
    baseline = Fleet([args.baseline]) if args.baseline else None
    pairs = pair(fleet.columns, baseline.columns) if baseline is not None else {}
    table = None
    if args.expectations:  # expected results (tools/kestrava_tools/expectations.py)
        try:
            table = expectations.Table(args.expectations)
        except expectations.ExpectationsError as error:
            raise InputError(str(error)) from None
    summary = Summary(fleet, args.out, scratch, baseline is not None, table, args.fail_on_flakes)

    def work(index, column):
        run = judged_run(column.directory, again, os.path.join(scratch, str(index)))
        run.label = column.label
        before = rerun = None
        if id(column) in pairs:
            before = judged_run(pairs[id(column)].directory, False)
        rerun_dir = os.path.join(run.directory, expectations.RERUN_NAME)
        if table is not None and run.available and os.path.isfile(os.path.join(rerun_dir, records.RESULTS_NAME)):
            rerun = judged_run(rerun_dir, again, os.path.join(scratch, '%d.rerun' % index))
        return run, before, rerun
    judge_each(fleet.columns, work, lambda done: summary.add(*done))
    gone = gone_of(baseline, pairs) if baseline is not None else []
    status = summary.status(gone)
    os.makedirs(args.out, exist_ok=True)
    with records.writing_atomically(os.path.join(args.out, 'index.html')) as f:
        summary.write_page(f, gone, status)
    with records.writing_atomically(os.path.join(args.out, 'results.xml')) as f:
        summary.write_junit(f, gone)
    return status, summary.lines()


def main(argv):
    args = parse_args(argv[1:])
    try:
        with tempfile.TemporaryDirectory(prefix='kestrava-summary.') as scratch:
            status, lines = summarise(args, scratch)
    except InputError as error:
        sys.stderr.write('summary.py: %s\n' % error)
        return 2
    except OSError as error:
        sys.stderr.write('summary.py: %s: %s\n' % (shown(error.filename or args.out), error.strerror or error))
        return 2
    for line in ['summary: %s' % os.path.join(args.out, 'index.html')] + lines:
        say(line)
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv))
