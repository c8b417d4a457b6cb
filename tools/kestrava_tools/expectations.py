"""The results each driver is expected to give, kept in the tree, and each
cell of a run judged against them.

A directory of expectations (expectations/ in the tree) holds one file per
driver and platform, named after the run's driver and platform as the
record gives them: DRIVER-PLATFORM.txt (llvmpipe-glx.txt, zink-egl.txt). A
file lists each cell that is not a pass, one line each, fields parted by
" | ":

    CELL | VERDICT | WHEN | WHY

CELL is a row of the summary page (a file such as 6_clock_box_arbfp.tga, a
check of --check-state, "exit status"); VERDICT the outcome the cell is
expected to show (missing, inconsistent, failed, stopped, ...); WHEN is
empty (always) or a comma-separated list of "with OPTION" / "without
OPTION" that the run's options must all meet, where an option with a count
may be "with OPTION >= N" (given, with a count of at least N: "with
--rounds >= 10", the runs whose memory is judged); WHY says why, and must be
given. Blank lines and lines starting with "#" are comments. A driver
without a file is expected to pass everywhere.

flakes.txt beside them lists the known flakes, "DRIVER-PLATFORM | CELL |
WHY": a cell known to give different verdicts from one run to the next.

Each cell is then passed, expected failure, failed (not a pass, and not
the verdict expected), unexpected pass (a pass where a failure is listed:
the list wants mending), skipped (a driver that is not available, a
verdict of the rounds that was not judged), or, when
the run was made twice (DIR/DRIVER/rerun, see RERUN_NAME) and the cell's
verdict differs between the two, flake (known flake when listed).
"""

import html
import os
import xml.etree.ElementTree as ET

from .rounds import NOT_JUDGED  # the rounds' memory or readbacks of a run that judged neither

RERUN_NAME = 'rerun'  # the second run of a driver, inside the first run's directory
FLAKES_NAME = 'flakes.txt'
# The outcomes the summary gives a cell, and which of them are a pass.
PASSES = ('consistent', 'passed', 'complete')
NOT_PASSES = ('inconsistent', 'missing', 'left', 'failed', 'stopped', 'unknown')
SKIPPED = 'not available'
AVAILABLE_ROW = 'available'  # the one cell of a driver that is not available
# The verdicts of a cell, in the order the page counts them.
PASSED, EXPECTED, FAILED, UNEXPECTED_PASS, FLAKE, KNOWN_FLAKE, SKIP = (
    'passed', 'expected failure', 'failed', 'unexpected pass', 'flake', 'known flake', 'skipped')
VERDICTS = (FAILED, UNEXPECTED_PASS, FLAKE, KNOWN_FLAKE, EXPECTED, PASSED, SKIP)
# The verdicts each cell of which the summary names on its output.
NAMED = (FAILED, UNEXPECTED_PASS, FLAKE, KNOWN_FLAKE)


class ExpectationsError(Exception):
    """An expectations directory or file that cannot be used."""


class Expectation:
    """One line: a cell's expected verdict, when it holds, and why."""

    def __init__(self, cell, verdict, when, why, where):
        self.cell, self.verdict, self.when, self.why, self.where = cell, verdict, when, why, where

    def holds_for(self, options):
        return all(given(options, option, least) == wanted for wanted, option, least in self.when)


def given(options, option, least=None):
    """Whether OPTION is among the run's options, and with LEAST, followed by
    a whole number of at least LEAST (--rounds 12)."""
    if least is None:
        return option in options
    for index, word in enumerate(options[:-1]):
        if word == option:
            try:
                return int(options[index + 1]) >= least
            except ValueError:
                return False
    return False


def fields(line, count, where, optional=None):
    """The COUNT fields of a line; each must be given but the one at index OPTIONAL."""
    parts = [part.strip() for part in line.split(' | ')]
    if len(parts) != count or not all(part for i, part in enumerate(parts) if i != optional):
        raise ExpectationsError('%s: expected %d fields parted by " | ", got: %s' % (where, count, line))
    return parts


def parse_when(text, where):
    """[(wanted, option, least)]: "with OPTION", "without OPTION", and for an
    option with a count, "with OPTION >= N" (the count at least N)."""
    when = []
    for condition in filter(None, (c.strip() for c in text.split(','))):
        words = condition.split()
        least = None
        if len(words) == 4 and words[2] == '>=' and words[3].isdigit():
            least = int(words[3])
        elif len(words) != 2:
            words = []
        if not words or words[0] not in ('with', 'without') or not words[1].startswith('-'):
            raise ExpectationsError('%s: a condition is "with OPTION", "without OPTION" or "with OPTION >= N",'
                                    ' not: %s' % (where, condition))
        when.append((words[0] == 'with', words[1], least))
    return when


def parse(text, source):
    """The expectations of one file: [Expectation]; a cell listed twice for
    the same conditions, an unknown verdict or a line without a reason is an error."""
    found, seen = [], set()
    for number, line in enumerate(text.splitlines(), 1):
        where = '%s:%d' % (source, number)
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        cell, verdict, when, why = fields(line, 4, where, optional=2)
        if verdict in PASSES:
            raise ExpectationsError('%s: %s is a pass: a cell expected to pass needs no line' % (where, verdict))
        if verdict not in NOT_PASSES + (SKIPPED,):
            raise ExpectationsError('%s: unknown verdict %r (one of: %s)'
                                    % (where, verdict, ', '.join(NOT_PASSES + (SKIPPED,))))
        conditions = parse_when(when, where)
        key = (cell, tuple(sorted(conditions, key=repr)))
        if key in seen:
            raise ExpectationsError('%s: %s is listed twice for the same runs' % (where, cell))
        seen.add(key)
        found.append(Expectation(cell, verdict, conditions, why, where))
    return found


def read(path):
    try:
        with open(path, encoding='utf-8') as f:
            return f.read()
    except (OSError, UnicodeDecodeError) as error:
        raise ExpectationsError('%s: %s' % (path, getattr(error, 'strerror', None) or error)) from None


class Table:
    """An expectations directory: {DRIVER-PLATFORM: [Expectation]} and the known flakes."""

    def __init__(self, directory):
        try:
            names = sorted(os.listdir(directory))
        except OSError as error:
            raise ExpectationsError('%s: %s' % (directory, error.strerror or error)) from None
        self.files, self.flakes = {}, {}
        for name in names:
            path = os.path.join(directory, name)
            if not name.endswith('.txt') or not os.path.isfile(path):
                continue
            if name == FLAKES_NAME:
                for number, line in enumerate(read(path).splitlines(), 1):
                    if line.strip() and not line.lstrip().startswith('#'):
                        key, cell, why = fields(line, 3, '%s:%d' % (path, number))
                        self.flakes[(key, cell)] = why
            else:
                self.files[name[:-len('.txt')]] = parse(read(path), path)
        if not self.files and not self.flakes:
            raise ExpectationsError('%s: no expectations in it (DRIVER-PLATFORM.txt files)' % directory)

    def expected(self, record, cell):
        """The expectation that holds for a run's cell, or None (a pass is expected)."""
        options = record.get('options') or []
        for expectation in self.files.get(key_of(record), []):
            if expectation.cell == cell and expectation.holds_for(options):
                return expectation
        return None


def key_of(record):
    """The name of a run's expectations file, without .txt: DRIVER-PLATFORM."""
    return '%s-%s' % (record.get('driver') or 'unknown', record.get('platform') or 'unknown')


def judge_cell(outcome, reason, expectation):
    """(verdict, detail) of a cell whose outcome is OUTCOME (for REASON),
    EXPECTATION the line that holds or None."""
    shown = '%s: %s' % (outcome, reason) if reason else outcome
    if outcome == NOT_JUDGED:  # nothing was judged (too few rounds, a run that stopped): nothing to compare
        return (SKIP, reason)
    if outcome == SKIPPED and (expectation is None or expectation.verdict == SKIPPED):
        return (SKIP, expectation.why if expectation else None)
    if expectation is None:
        return (PASSED, None) if outcome in PASSES else (FAILED, '%s, expected to pass' % shown)
    if outcome == expectation.verdict:
        return (EXPECTED, expectation.why)
    if outcome in PASSES or outcome == 'available':
        return (UNEXPECTED_PASS, 'expected %s (%s, %s)' % (expectation.verdict, expectation.why, expectation.where))
    return (FAILED, '%s, expected %s (%s)' % (shown, expectation.verdict, expectation.where))


def judge(table, record, cells, rerun_cells=None):
    """{row: (verdict, detail)} of a run's cells {row: (outcome, reason)};
    with the cells of a rerun, a row whose outcome differs between the two
    is a flake, whatever the expectations."""
    judged = {}
    rows = list(cells) + [r for r in (rerun_cells or {}) if r not in cells]
    for row in rows:
        first = cells.get(row, ('not run', None))[0]
        if rerun_cells is not None:
            second = rerun_cells.get(row, ('not run', None))[0]
            if second != first:
                why = table.flakes.get((key_of(record), row))
                detail = 'first run: %s, rerun: %s' % (first, second)
                judged[row] = (KNOWN_FLAKE, '%s (known: %s)' % (detail, why)) if why else (FLAKE, detail)
                continue
        if row in cells:
            judged[row] = judge_cell(first, cells[row][1], table.expected(record, row))
    # a driver listed as not available that ran: the list wants mending
    if record.get('available') is not False and AVAILABLE_ROW not in judged:
        expectation = table.expected(record, AVAILABLE_ROW)
        if expectation is not None and expectation.verdict == SKIPPED:
            judged[AVAILABLE_ROW] = judge_cell('available', None, expectation)
    return judged


def failing(verdict, fail_on_flakes=False):
    """Whether a cell's verdict fails the run: a failure, an unexpected pass,
    and with --fail-on-flakes a flake that is not a known one."""
    return verdict in (FAILED, UNEXPECTED_PASS) or (fail_on_flakes and verdict == FLAKE)


def status(judged, fail_on_flakes=False):
    """0 when every cell is as expected, 1 otherwise; judged: {key: (verdict, detail)}."""
    return 1 if any(failing(v, fail_on_flakes) for v, _ in judged.values()) else 0


def junit_case(case, verdict, detail, outcome_text, fail_on_flakes):
    """Marks a JUnit testcase element by the cell's verdict; returns 'failures',
    'skipped' or None, the count it adds to. A flake is a testcase that passes
    with the flake said in its output, unless --fail-on-flakes makes it a failure."""
    message = '%s: %s%s' % (verdict, outcome_text, ' (%s)' % detail if detail else '')
    if failing(verdict, fail_on_flakes):
        failure = ET.SubElement(case, 'failure', message=message, type=verdict)
        failure.text = message
        return 'failures'
    if verdict == SKIP:
        ET.SubElement(case, 'skipped', message=message)
        return 'skipped'
    if verdict in (FLAKE, KNOWN_FLAKE, EXPECTED):
        ET.SubElement(case, 'system-out').text = message
    return None


def lead_html(counted, named, fail_on_flakes):
    """The page's lead: the count of each verdict, then every cell that fails
    the run or flaked. counted: {verdict: cells}; named: [((column, row),
    (verdict, detail))] of the cells of a verdict in NAMED, in the page's order."""
    counts = [(v, counted.get(v, 0)) for v in VERDICTS]
    colour = {FAILED: 'bad', UNEXPECTED_PASS: 'bad', FLAKE: 'bad' if fail_on_flakes else 'warn',
              KNOWN_FLAKE: 'warn', PASSED: 'ok'}
    parts = ['<p class="summary expectations">%s</p>' % ''.join(
        '<span class="%s">%d %s</span>' % (colour.get(v, '') if n else '', n, html.escape(v)) for v, n in counts)]
    for title, ident, wanted in (('Not as expected', 'unexpected', (FAILED, UNEXPECTED_PASS)),
                                 ('Flakes', 'flakes', (FLAKE, KNOWN_FLAKE))):
        listed = [(key, v, d) for key, (v, d) in named if v in wanted]
        if listed:
            parts.append('<div class="regressions" id="%s"><h2>%s</h2><ul>%s</ul></div>' % (ident, title, ''.join(
                '<li data-column="%s" data-row="%s" data-verdict="%s">%s: %s: %s%s</li>' % (
                    html.escape(column), html.escape(row), html.escape(v), html.escape(column), html.escape(row),
                    html.escape(v), ' (%s)' % html.escape(d) if d else '') for (column, row), v, d in listed)))
    return ''.join(parts)


STYLE = '''
.summary .warn { background: #b26a00; }
td[data-change="expected failure"] { outline: 3px solid #888; outline-offset: -3px; }
td[data-change="failed"], td[data-change="unexpected pass"] { outline: 3px solid #c62828; outline-offset: -3px; }
td[data-change="flake"], td[data-change="known flake"] { outline: 3px dashed #b26a00; outline-offset: -3px; }
td[data-change] .change { font-weight: 700; color: inherit; }
#flakes { border-left-color: #b26a00; background: #fff8e8; }
'''
