"""Unit tests of the rounds (kestrava-bench --rounds N) on the pages: the
memory and readbacks verdicts of a record (kestrava_tools.rounds), their rows
in summary.py's page and JUnit file, against a baseline and against the
expected results in the tree, and the report's charts (kestrava_tools.report).

    /usr/bin/python3 -m unittest discover -s tests/report
"""

import html.parser
import os
import sys
import tempfile
import unittest
from unittest import mock

import test_summary
from test_summary import ROOT, record

sys.path.insert(0, os.path.join(ROOT, 'tools'))
from kestrava_tools import expectations, report, results, rounds as round_rows  # noqa: E402

STAGES = ('textures', 'clock', 'multiple_render_target', 'box_filter')
FIGURES = ('heap', 'resident', 'driver_total', 'driver_resident')
GROWTH = 'memory grows: heap +4.5 MiB per round over rounds 5 to 12, in the box filter stage'
DIFFERS = 'round 3: 3_clock.tga read back differs from round 1: 1 pixel, the first at (0, 0)'


def rounds_section(rounds=12, done=None, judged=None, grows=(), compared=None, per_bucket=1, points=None,
                   failed=None):
    """The rounds' section of the program's record, as program/stages/RoundsJSON writes it."""
    done = rounds if done is None else done
    judged = (rounds >= 10 and done == rounds) if judged is None else judged
    warm_up = max(3, -(-rounds // 3))
    points = done if points is None else points
    first = [1 + i * per_bucket for i in range(points)]

    def figure(base, step, spread=0):
        last = [base + step * i for i in range(points)]
        return {'last': last, 'min': [v - spread for v in last], 'max': [v + spread for v in last]}
    series = {'first_round': first, 'round_count': [per_bucket] * points,
              'heap': figure(19 << 20, 4096 if 'heap' in grows else 0, 4096 if per_bucket > 1 else 0),
              'resident': figure(120 << 20, 0), 'driver_total': figure(0, 0), 'driver_resident': figure(0, 0),
              'own_delta': {s: {f: [0] * points for f in FIGURES} for s in STAGES},
              'seconds': {'mean': [0.02] * points, 'min': [0.02] * points, 'max': [0.02] * points}}
    verdicts = {'judged': judged, 'first_judged_round': warm_up + 1, 'last_judged_round': done,
                'stage_growth': {f: {s: (4.5 * 1048576 if f in grows and s == 'box_filter' else 100.0)
                                     for s in STAGES} for f in FIGURES}}
    for key in FIGURES:
        verdicts[key] = {'per_round': 4.5 * 1048576 if key in grows else 212.0, 'in_all': 0.0,
                         'grows': key in grows, 'stage': 'box_filter'}
    return {'rounds': rounds, 'rounds_done': done, 'warm_up_rounds': warm_up, 'rounds_per_bucket': per_bucket,
            'driver_memory_reported': False, 'series': series, 'verdicts': verdicts,
            'objects_per_round': {'textures': 3, 'frame_buffers': 2},
            'readbacks': {'per_round': 8, 'compared': 8 * (done - 1) if compared is None else compared,
                          'failed': failed and {'round': failed[0], 'file': failed[1]}},
            'seconds': {'median': {'round': 0.02}, 'fastest': 0.02, 'slowest': 0.1}}


def rounds_record(driver='llvmpipe', rounds=12, failure=None, status=None, options=None, **section):
    """A run's record with the rounds' section and the failure that ended it."""
    item = record(driver, status=(255 if failure else 0) if status is None else status)
    item['options'] = ['--portable-filter', '--rounds', str(rounds)] if options is None else options
    item['failure'] = failure
    item['program'] = {'format': results.PROGRAM_FORMAT, 'rounds': rounds_section(rounds, **section)}
    return item


def failure(kind, message, log=None):
    return {'stage': None, 'kind': kind, 'message': message, 'back_end': None, 'log': log, 'time': None}


class Runs(unittest.TestCase):
    """The summary's own test helpers (a directory of runs, summary.py, its page
    and JUnit file read back), borrowed so that its tests do not run twice."""
    setUp = test_summary.SummaryTest.setUp
    runs = test_summary.SummaryTest.runs
    summary = test_summary.SummaryTest.summary
    read = test_summary.SummaryTest.read
    check_counts = test_summary.SummaryTest.check_counts
    outcomes = staticmethod(test_summary.SummaryTest.outcomes)


class RoundsCellsTest(unittest.TestCase):
    def test_memory_and_readbacks_verdicts(self):
        cases = [
            # (what, record, memory (outcome, text in the reason), readbacks (outcome, text in the reason))
            ('flat', rounds_record(),
             ('passed', 'heap +212 B per round, resident set +212 B per round over rounds 5 to 12'),
             ('passed', '88 readbacks of rounds 2 to 12')),
            ('growth', rounds_record(failure=failure('growth', GROWTH), grows=('heap',)), ('failed', GROWTH),
             ('passed', 'rounds 2 to 12')),
            ('too few rounds', rounds_record(rounds=5), ('not judged', 'fewer than 10 rounds'),
             ('passed', '32 readbacks of rounds 2 to 5')),
            ('readback differs', rounds_record(failure=failure('round', DIFFERS), done=2, compared=12,
                                               failed=(3, '3_clock.tga')),
             ('not judged', 'stopped in round 3 of 12'), ('failed', DIFFERS)),
            ('readback error', rounds_record(failure=failure('round', 'round 4: error reading back texture',
                                                             '4_left.tga: no pixels'), done=3,
                                             failed=(4, '4_left.tga')),
             ('not judged', 'round 4 of 12'), ('failed', 'round 4: error reading back texture (4_left.tga')),
            ('an object left', rounds_record(failure=failure(
                'round', 'round 2: OpenGL object left after the cleanup: texture 3'), done=1, compared=0),
             ('not judged', 'round 2 of 12'), ('not judged', 'no later round')),
            ('stopped in round 1', rounds_record(failure=failure('stage', 'failed to bind FBO for r2t'), done=0,
                                                 compared=0),
             ('not judged', 'round 1 of 12'), ('not judged', 'no later round')),
            ('not judged by the program', rounds_record(judged=False), ('not judged', 'did not judge'),
             ('passed', '')),
        ]
        for what, item, memory, readbacks in cases:
            with self.subTest(what):
                cells = {row: (outcome, reason) for row, outcome, reason in round_rows.rounds_cells(item)}
                self.assertEqual(list(cells), [round_rows.MEMORY_ROW, round_rows.READBACKS_ROW])
                for row, (outcome, text) in ((round_rows.MEMORY_ROW, memory), (round_rows.READBACKS_ROW, readbacks)):
                    self.assertEqual(cells[row][0], outcome, row)
                    self.assertIn(text, cells[row][1], row)
        self.assertEqual(round_rows.rounds_cells(record('llvmpipe')), [], 'a run without rounds has no such rows')

    def test_the_record_of_the_most_rounds_stays_under_10_mb(self):
        # 10,000 points, the most the program writes for any number of rounds,
        # each number as long as the program's can be (bytes, seconds)
        def widest(value):
            if isinstance(value, dict):
                return {key: widest(part) for key, part in value.items()}
            return [0.020155146853627702 if isinstance(value[0], float) else -1234567890] * len(value)
        item = rounds_record(rounds=1000000, per_bucket=100, points=10000)
        rounds = item['program']['rounds']
        rounds['series'] = widest(rounds['series'])
        self.assertEqual(len(rounds['series']['heap']['min']), 10000)
        self.assertLess(len(results.dump(item).encode('utf-8')), 10 * 1000 * 1000)


class RoundsSummaryTest(Runs):
    def test_rows_and_testcases_of_the_rounds(self):
        top = self.runs('now', [rounds_record('llvmpipe'),
                                rounds_record('zink', failure=failure('growth', GROWTH), grows=('heap',)),
                                rounds_record('softpipe', rounds=5),
                                rounds_record('llvmpipe', failure=failure('round', DIFFERS), done=2, compared=12,
                                              failed=(3, '3_clock.tga')),
                                record('llvmpipe')])
        done, out = self.summary('--as-recorded', top)
        self.assertEqual(done.returncode, 1)
        page, junit = self.read(out)
        wanted = {  # column: (memory, readbacks, JUnit memory, JUnit readbacks, text of the memory's JUnit result)
            'llvmpipe (0-llvmpipe)': ('passed', 'passed', 'passed', 'passed', None),
            'zink': ('failed', 'passed', 'failure', 'passed', GROWTH),
            'softpipe': ('not judged', 'passed', 'skipped', 'passed', 'not judged: fewer than 10 rounds'),
            'llvmpipe (3-llvmpipe)': ('not judged', 'failed', 'skipped', 'failure', 'stopped in round 3'),
        }
        suites = {suite.name: suite for suite in junit}
        for column, (memory, readbacks, case_memory, case_readbacks, text) in wanted.items():
            with self.subTest(column):
                self.assertEqual(page.cells[(column, 'memory')][0], memory)
                self.assertEqual(page.cells[(column, 'readbacks')][0], readbacks)
                kinds = self.outcomes(suites[column])
                self.assertEqual((kinds['memory'], kinds['readbacks']), (case_memory, case_readbacks))
                case = next(c for c in suites[column] if c.name == 'memory')
                if text:
                    self.assertIn(text, case.result[0].message)
        readbacks = next(c for c in suites['llvmpipe (3-llvmpipe)'] if c.name == 'readbacks')
        self.assertIn(DIFFERS, readbacks.result[0].message)
        self.assertEqual(page.cells[('llvmpipe (4-llvmpipe)', 'memory')][0], 'not run')
        self.assertNotIn('memory', self.outcomes(suites['llvmpipe (4-llvmpipe)']), 'no rounds, no testcase')
        rows = [name for (column, name) in page.cells if column == 'zink']
        self.assertEqual(rows[-3:], ['memory', 'readbacks', 'exit status'])

    def test_baseline_a_memory_verdict_that_passed_and_no_longer_does_is_a_regression(self):
        base = self.runs('base', [rounds_record('llvmpipe'), rounds_record('softpipe'),
                                  rounds_record('zink', failure=failure('growth', GROWTH), grows=('heap',))])
        now = self.runs('now', [rounds_record('llvmpipe', failure=failure('growth', GROWTH), grows=('heap',)),
                                rounds_record('softpipe', rounds=5),
                                rounds_record('zink', failure=failure('growth', GROWTH), grows=('heap',))])
        done, out = self.summary('--baseline', base, now)
        self.assertEqual(done.returncode, 1)
        page, junit = self.read(out)
        self.assertEqual(page.cells[('llvmpipe', 'memory')], ('failed', 'regressed'))
        self.assertEqual(page.cells[('softpipe', 'memory')], ('not judged', 'regressed'))
        self.assertEqual(page.cells[('zink', 'memory')], ('failed', 'unchanged'))
        self.assertEqual(page.cells[('llvmpipe', 'readbacks')], ('passed', 'unchanged'))
        self.assertIn(('llvmpipe', 'memory'), page.regressions)
        self.assertIn(b'regressed: llvmpipe: memory', done.stdout)
        kinds = {suite.name: self.outcomes(suite) for suite in junit}
        self.assertEqual(kinds['zink']['memory'], 'skipped', 'failing in the baseline too')
        self.assertEqual(kinds['softpipe']['memory'], 'failure')


class RoundsExpectationsTest(Runs):
    def test_the_trees_expectations_list_zinks_growth(self):
        table = expectations.Table(os.path.join(ROOT, 'expectations'))
        grown = rounds_record('zink', failure=failure('growth', GROWTH), grows=('heap',))
        flat_zink = rounds_record('zink')
        few = rounds_record('zink', rounds=5)
        default_run = rounds_record('zink', options=['--rounds', '12'], done=0, compared=0, status=255,
                                    failure=failure('shader', 'failed to compile the box filter pass 0'))
        cases = [  # (what, record, row, verdict)
            ('growth found', grown, 'memory', expectations.EXPECTED),
            ('its status', grown, 'exit status', expectations.EXPECTED),
            ('growth gone', flat_zink, 'memory', expectations.UNEXPECTED_PASS),
            ('its status', flat_zink, 'exit status', expectations.UNEXPECTED_PASS),
            ('too few rounds', few, 'memory', expectations.SKIP),
            ('too few rounds: complete', few, 'exit status', expectations.PASSED),
            ('the default filter', default_run, 'memory', expectations.SKIP),
            ('the default filter: stopped', default_run, 'exit status', expectations.EXPECTED),
            ('llvmpipe grows', rounds_record('llvmpipe', failure=failure('growth', GROWTH), grows=('heap',)),
             'memory', expectations.FAILED),
        ]
        for platform in ('glx', 'egl'):
            for what, item, row, verdict in cases:
                with self.subTest(platform=platform, what=what, row=row):
                    item = dict(item, platform=platform)
                    cells = {}
                    for entry in item['files']:
                        cells[entry['name']] = (entry['verdict'], None)
                    cells['exit status'] = ('complete' if item['status'] == 0 else 'stopped', None)
                    cells.update((r, (o, why)) for r, o, why in round_rows.rounds_cells(item))
                    if 'default' in what:
                        cells.update({'6_clock_box_arbfp.tga': ('missing', None),
                                      '7_clock_box_glsl.tga': ('missing', None)})
                    self.assertEqual(expectations.judge(table, item, cells)[row][0], verdict)

    def test_a_condition_on_a_count(self):
        table_text = 'memory | failed | with --rounds >= 10 | zink grows\n'
        parsed = expectations.parse(table_text, 'zink-egl.txt')
        for options, holds in ((['--rounds', '10'], True), (['--rounds', '9'], False),
                               (['--rounds', '250', '--check-state'], True), ([], False),
                               (['--rounds'], False), (['--rounds', 'x'], False)):
            with self.subTest(options=options):
                self.assertEqual(parsed[0].holds_for(options), holds)
        for bad in ('with --rounds > 10', 'with --rounds >= ten', 'with --rounds 10', 'with --rounds >='):
            with self.subTest(bad=bad):
                with self.assertRaisesRegex(expectations.ExpectationsError, 'with OPTION >= N'):
                    expectations.parse('memory | failed | %s | why\n' % bad, 'x.txt')
        both = ('memory | failed | with --rounds >= 10 | grows\n'
                'memory | failed | with --rounds >= 10, without --portable-filter | grows too\n')
        self.assertEqual(len(expectations.parse(both, 'x.txt')), 2)

    def test_summary_against_the_tree_passes_zinks_growth(self):
        runs = []
        for platform in ('glx', 'egl'):
            runs += [dict(rounds_record('llvmpipe'), platform=platform),
                     dict(rounds_record('zink', failure=failure('growth', GROWTH), grows=('heap',)),
                          platform=platform)]
        top = self.runs('fleet', runs)
        done, out = self.summary('--as-recorded', '--expectations', os.path.join(ROOT, 'expectations'), top)
        self.assertEqual(done.returncode, 0, done.stdout.decode() + done.stderr.decode())
        page, junit = self.read(out)
        zink = [column for column, row in page.cells if column.startswith('zink') and row == 'memory']
        self.assertEqual(len(zink), 2)
        for column in zink:
            self.assertEqual(page.cells[(column, 'memory')], ('failed', 'expected failure'))


class Page(html.parser.HTMLParser):
    """The report as a reader sees the rounds: the rows, the charts' ids and every id of the page."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.rounds, self.charts, self.ids, self.notes, self._row = {}, [], [], [], None
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if 'id' in attrs:
            self.ids.append(attrs['id'])
        if attrs.get('data-chart'):
            self.charts.append(attrs['data-chart'])
        self._row = attrs.get('data-rounds') if tag == 'td' else None
        if attrs.get('id') == 'charts-note':
            self._row = 'note'

    def handle_data(self, data):
        if self._row == 'note':
            self.notes.append(data)
        elif self._row:
            self.rounds[self._row] = self.rounds.get(self._row, '') + data


class RoundsReportTest(unittest.TestCase):
    def page(self, item):
        with tempfile.TemporaryDirectory(prefix='kestrava-rounds-test.') as directory:  # no images in it
            return Page(report.render(directory, item))

    def test_charts_of_the_rounds(self):
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            self.fail('matplotlib is needed: apt-get install python3-matplotlib (scripts/packages.txt)')
        grown = self.page(rounds_record('zink', failure=failure('growth', GROWTH), grows=('heap',)))
        self.assertEqual(grown.rounds['memory'], 'failed: ' + GROWTH)
        self.assertTrue(grown.rounds['readbacks'].startswith('passed: 88 readbacks'))
        self.assertEqual(grown.charts, ['memory', 'stages'])
        for ident in ('memory-heap-warm-up', 'memory-resident-warm-up', 'memory-heap-series',
                      'memory-resident-series', 'stages-growth-heap-box_filter', 'stages-growth-resident-textures'):
            self.assertIn(ident, grown.ids)
        self.assertEqual(len(grown.ids), len(set(grown.ids)), 'two charts share an id')
        bucketed = self.page(rounds_record(rounds=1000000, per_bucket=100, points=200))
        self.assertIn('memory-heap-range', bucketed.ids, 'the least and the most of each bucket')
        self.assertNotIn('memory-heap-range', grown.ids)
        few = self.page(rounds_record(rounds=5))
        self.assertNotIn('stages-growth-heap-box_filter', few.ids, 'no growth per stage when memory is not judged')
        self.assertEqual(few.rounds['memory'], 'not judged: fewer than 10 rounds')
        self.assertEqual(self.page(record('llvmpipe')).charts, [], 'no rounds, no charts')

    def test_without_matplotlib_the_page_says_so(self):
        with mock.patch.dict(sys.modules, {'matplotlib': None, 'matplotlib.figure': None}):
            page = self.page(rounds_record())
        self.assertEqual(page.charts, [])
        self.assertIn('python3-matplotlib', ''.join(page.notes))
        self.assertTrue(page.rounds['memory'].startswith('passed'))


if __name__ == '__main__':
    unittest.main()
