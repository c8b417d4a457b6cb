"""Unit tests of the driver's debug messages (kestrava-bench --debug-output)
on the summary's page and in its JUnit file (kestrava_tools.debug_rows).

    /usr/bin/python3 -m unittest discover -s tests/report
"""

import os
import sys
import unittest

from junitparser import Failure

import test_rounds
from test_summary import ROOT, record

sys.path.insert(0, os.path.join(ROOT, 'tools'))
from kestrava_tools import debug_rows  # noqa: E402


def message(stage, kind='error', severity='high', text='GL_INVALID_ENUM in glEnable(0x10000)', count=1, ident=1,
            source='API', round_=0):
    return {'stage': stage, 'round': round_, 'source': source, 'type': kind, 'severity': severity, 'id': ident,
            'text': text, 'count': count}


def debug_record(driver='llvmpipe', messages=(), counted_only=(), counts=None):
    """A run's record with the debug_output section of the program's record."""
    item = record(driver)
    if counts is None:
        counts = dict.fromkeys(debug_rows.SEVERITIES, 0)
        for m in list(messages) + list(counted_only):
            counts[m['severity']] += m['count']
    item['program'] = {'format': 1, 'debug_output': {'interface': 'GL_KHR_debug', 'counts': counts,
                                                     'messages': list(messages),
                                                     'counted_only': [dict(m, text=None) for m in counted_only]}}
    return item


PERFORMANCE = message('box filter pass 0', 'performance', 'medium', 'shader recompiled', ident=7,
                      source='shader compiler')


class DebugCellsTest(unittest.TestCase):
    def test_rows_of_the_messages(self):
        cases = [
            # (what, record, {row: (outcome, text in the reason, text in the output or None)})
            ('a clean run', debug_record(),
             {'debug messages': ('passed', '0 messages: high 0, medium 0, low 0, notification 0', None)}),
            ('an error in the clock stage and a warning elsewhere',
             debug_record(messages=[PERFORMANCE, message('clock')]),
             {'debug messages': ('failed', 'high 1, medium 1', None),
              'debug messages: clock': ('failed', 'clock: API error, severity high, id 1: GL_INVALID_ENUM', 'clock'),
              'debug messages: box filter pass 0': ('passed', '1 message', 'shader recompiled')}),
            ('errors first, repeats and rounds said', debug_record(messages=[
                message('clock', 'performance', 'low', 'slow path', ident=9),
                message('clock', text='GL_INVALID_VALUE in glUniform1f', count=4, round_=3),
                message('clock', text='GL_INVALID_ENUM in glEnable(0x10001)', ident=2)]),
             {'debug messages': ('failed', 'errors in: clock', None),
              'debug messages: clock': ('failed', 'clock, round 3: API error, severity high, id 1: GL_INVALID_VALUE '
                                        'in glUniform1f (4 times) (and 1 more errors)',
                                        'clock, round 3: API error, severity high, id 1: GL_INVALID_VALUE in '
                                        'glUniform1f (4 times)\nclock: API error, severity high, id 2: '
                                        'GL_INVALID_ENUM in glEnable(0x10001)\nclock: API performance')}),
            ('an error only counted (its texts capped)', debug_record(counted_only=[message('clock', count=900)]),
             {'debug messages': ('failed', '900 messages: high 900', None),
              'debug messages: clock': ('failed', '900 more not kept', '900 more not kept')}),
        ]
        for what, item, wanted in cases:
            with self.subTest(what):
                cells = {row: (outcome, reason, output) for row, outcome, reason, output in
                         debug_rows.debug_cells(item)}
                self.assertEqual(sorted(cells), sorted(wanted))
                self.assertEqual(next(iter(cells)), 'debug messages', 'the count first')
                for row, (outcome, reason, output) in wanted.items():
                    self.assertEqual(cells[row][0], outcome, row)
                    self.assertIn(reason, cells[row][1], row)
                    if output is None:
                        self.assertIsNone(cells[row][2], row)
                    else:
                        self.assertIn(output, cells[row][2], row)
        self.assertEqual(debug_rows.debug_cells(record('llvmpipe')), [], 'no --debug-output, no rows')


class DebugSummaryTest(test_rounds.Runs):
    def test_an_error_fails_its_stage_the_rest_is_output(self):
        top = self.runs('now', [debug_record('llvmpipe', messages=[PERFORMANCE, message('clock')]),
                                debug_record('softpipe'), record('zink')])
        done, out = self.summary('--as-recorded', top)
        self.assertEqual(done.returncode, 1)
        page, junit = self.read(out)
        self.assertEqual(page.cells[('llvmpipe', 'debug messages')][0], 'failed')
        self.assertEqual(page.cells[('llvmpipe', 'debug messages: clock')][0], 'failed')
        self.assertEqual(page.cells[('softpipe', 'debug messages')][0], 'passed')
        self.assertEqual(page.cells[('zink', 'debug messages')][0], 'not run')
        suites = {suite.name: suite for suite in junit}
        kinds = {name: self.outcomes(suite) for name, suite in suites.items()}
        self.assertEqual(kinds['llvmpipe']['debug messages: clock'], 'failure')
        self.assertEqual(kinds['llvmpipe']['debug messages: box filter pass 0'], 'passed')
        self.assertNotIn('debug messages', kinds['zink'])
        cases = {case.name: case for case in suites['llvmpipe']}
        failure = [r for r in cases['debug messages: clock'].result if isinstance(r, Failure)][0]
        self.assertIn('GL_INVALID_ENUM in glEnable(0x10000)', failure.message)
        self.assertIn('shader recompiled', cases['debug messages: box filter pass 0'].system_out or '')
        self.assertIn('GL_INVALID_ENUM', cases['debug messages: clock'].system_out or '')


if __name__ == '__main__':
    unittest.main()
