"""Unit tests of scripts/summary.py on run records made here.

    /usr/bin/python3 -m unittest discover -s tests/report

The JUnit files are read with junitparser, a consumer the project does not
write, as a CI engine would read them.
"""

import html.parser
import os
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import xml.etree.ElementTree as ET

from junitparser import Failure, JUnitXml, Skipped

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts')
ROOT = os.path.abspath(os.path.join(SCRIPTS, '..'))
sys.path.insert(0, SCRIPTS)
sys.path.insert(0, os.path.join(SCRIPTS, '..', 'run'))
import results  # noqa: E402
import run_layout  # noqa: E402

CONSISTENT = {name: ('consistent', None) for name in run_layout.FILES}


def record(driver, files=None, status=0, checks=(), machine='lab1', stdout='cleanup\n', stderr=''):
    """A run's record as results.py writes one; files: {name: (verdict, reason)}."""
    verdicts = dict(CONSISTENT, **(files or {}))
    return {
        'format': results.FORMAT, 'directory': '/runs/' + driver, 'machine': machine, 'driver': driver,
        'started': '2026-12-24 07:00:00 UTC', 'status': status, 'platform': 'glx', 'device': None,
        'gl': {'GL_VENDOR': 'Mesa', 'GL_RENDERER': driver + ' (renderer)', 'GL_VERSION': '4.5'},
        'workarounds': ['ZERO_EMPTY_TEXTURES_SOFTPIPE'] if driver == 'softpipe' else [],
        'options': [], 'stdout': stdout, 'stderr': stderr,
        'checks': [{'name': n, 'verdict': v, 'reason': r} for n, v, r in checks],
        'verifier': {'status': 0, 'problem': None},
        'files': [{'name': n, 'verdict': verdicts[n][0], 'reason': verdicts[n][1], 'expected': None,
                   'modified': None} for n in run_layout.FILES],
    }


def unavailable(driver, why):
    return dict(results.unavailable_record(driver, 'glx', None, why), machine='lab1')


class Cells(html.parser.HTMLParser):
    """The matrix page as a reader sees it: {(column, row): (outcome, change)},
    the column heads and the regressions listed first."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.cells, self.heads, self.regressions, self.tags, self.links = {}, [], [], set(), []
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.add(tag)
        if tag == 'td' and 'data-outcome' in attrs:
            self.cells[(attrs['data-column'], attrs['data-row'])] = (attrs['data-outcome'],
                                                                     attrs.get('data-change') or None)
        elif tag == 'th' and 'data-column' in attrs:
            self.heads.append(attrs['data-column'])
        elif tag == 'a' and 'href' in attrs:
            self.links.append(attrs['href'])
        elif tag == 'li' and 'data-row' in attrs:
            self.regressions.append((attrs['data-column'], attrs['data-row']))


class SummaryTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix='kestrava-summary-test.')
        self.addCleanup(subprocess.run, ['rm', '-rf', self.root])

    def runs(self, label, records):
        """A directory of runs, one subdirectory per record, as --all-drivers makes it."""
        top = os.path.join(self.root, label)
        for index, item in enumerate(records):
            directory = os.path.join(top, '%d-%s' % (index, item['driver']))
            os.makedirs(directory)
            with open(os.path.join(directory, results.RESULTS_NAME), 'w', encoding='utf-8') as f:
                f.write(results.dump(item))
        return top

    def summary(self, *arguments):
        out = os.path.join(self.root, 'out')
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, 'summary.py'), '-o', out] + list(arguments),
                              capture_output=True)
        self.assertNotIn(b'Traceback', done.stderr)
        return done, out

    def read(self, out):
        with open(os.path.join(out, 'index.html'), encoding='utf-8') as f:
            page = Cells(f.read())
        return page, JUnitXml.fromfile(os.path.join(out, 'results.xml'))

    @staticmethod
    def outcomes(suite):
        """{case name: 'failure' | 'skipped' | 'passed'} of a JUnit suite."""
        kinds = {}
        for case in suite:
            kinds[case.name] = 'failure' if any(isinstance(r, Failure) for r in case.result) else \
                'skipped' if any(isinstance(r, Skipped) for r in case.result) else 'passed'
        return kinds

    def test_baseline_marks_each_change_and_fails_only_regressions(self):
        check = 'state record after: create noise texture'
        base = self.runs('base', [
            record('llvmpipe', {'2_noise.tga': ('inconsistent', 'noise differs'),
                                '6_clock_box_arbfp.tga': ('missing', None)}, checks=[(check, 'passed', None)]),
            record('softpipe', checks=[(check, 'passed', None)]),
            record('gonepipe'),
        ])
        now = self.runs('now', [
            record('llvmpipe', {'0_empty.tga': ('inconsistent', '3 pixels are not zero'),
                                '1_empty.tga': ('missing', None), '4_left.tga': ('left', results.LEFT_REASON),
                                '6_clock_box_arbfp.tga': ('inconsistent', 'filter differs')},
                   checks=[(check, 'failed', 'state record differs from OpenGL: x')]),
            record('softpipe', {'3_clock.tga': ('inconsistent', 'hands')}, status=255),
            record('zink'),
        ])
        done, out = self.summary('--as-recorded', '--baseline', base, now)
        self.assertEqual(done.returncode, 1, done.stderr)
        page, junit = self.read(out)
        cases = [  # column, row, outcome shown, change
            ('llvmpipe', '0_empty.tga', 'inconsistent', 'regressed'),
            ('llvmpipe', '1_empty.tga', 'missing', 'regressed'),
            ('llvmpipe', '2_noise.tga', 'consistent', 'fixed'),
            ('llvmpipe', '4_left.tga', 'left', 'regressed'),
            ('llvmpipe', '5_right.tga', 'consistent', 'unchanged'),
            ('llvmpipe', '6_clock_box_arbfp.tga', 'inconsistent', 'unchanged'),
            ('llvmpipe', check, 'failed', 'regressed'),
            ('softpipe', '3_clock.tga', 'inconsistent', 'regressed'),
            ('softpipe', 'exit status', 'stopped', 'regressed'),
            ('softpipe', '2_noise.tga', 'consistent', 'unchanged'),
            ('softpipe', check, 'not run', 'gone'),
            ('zink', '0_empty.tga', 'consistent', 'new'),
        ]
        for column, row, outcome, change in cases:
            with self.subTest(column=column, row=row):
                self.assertEqual(page.cells[(column, row)], (outcome, change))
        regressed = {(c, r) for c, r, _, change in cases if change == 'regressed'}
        self.assertEqual(set(page.regressions), regressed)
        self.assertEqual({(s.name, c) for s in junit for c, kind in self.outcomes(s).items() if kind == 'failure'},
                         regressed)
        self.assertEqual([s.name for s in junit], ['llvmpipe', 'softpipe', 'zink'])
        with open(os.path.join(out, 'index.html'), encoding='utf-8') as f:
            self.assertIn('gonepipe', f.read())
        # CI machines get new names: the baseline's one run of a driver is its counterpart
        elsewhere = self.runs('elsewhere', [record('softpipe', {'5_right.tga': ('missing', None)}, machine='ci-7')])
        done, out = self.summary('--as-recorded', '--baseline', base, elsewhere)
        self.assertEqual(done.returncode, 1, done.stderr)
        page, _ = self.read(out)
        self.assertEqual(page.regressions, [('softpipe', '5_right.tga')])
        done, out = self.summary('--as-recorded', '--baseline', now, now)
        self.assertEqual(done.returncode, 0, done.stderr)
        page, junit = self.read(out)
        self.assertEqual({change for outcome, change in page.cells.values() if outcome != 'not run'}, {'unchanged'})
        self.assertEqual(sum(suite.failures for suite in junit), 0)

    def test_without_baseline_every_fault_fails(self):
        cases = [  # records, status, {(suite, case): kind} beyond the passes
            ([record('llvmpipe'), record('zink')], 0, {}),
            ([record('llvmpipe', {'6_clock_box_arbfp.tga': ('missing', None),
                                  '7_clock_box_glsl.tga': ('missing', None)}, status=255)], 1,
             {('llvmpipe', '6_clock_box_arbfp.tga'): 'skipped', ('llvmpipe', '7_clock_box_glsl.tga'): 'skipped',
              ('llvmpipe', 'exit status'): 'failure'}),
            ([record('llvmpipe', {'2_noise.tga': ('left', results.LEFT_REASON)})], 1,
             {('llvmpipe', '2_noise.tga'): 'skipped'}),
            ([record('llvmpipe', {'2_noise.tga': ('inconsistent', 'noise differs')})], 1,
             {('llvmpipe', '2_noise.tga'): 'failure'}),
            ([record('llvmpipe', checks=[('objects released after the cleanup', 'failed', 'texture 3 left')])], 1,
             {('llvmpipe', 'objects released after the cleanup'): 'failure'}),
            ([record('llvmpipe'), unavailable('zink', 'asked for zink, got llvmpipe')],
             0, {('zink', 'available'): 'skipped'}),
            ([unavailable('zink', 'no context')], 1, {('zink', 'available'): 'skipped'}),
        ]
        for index, (records, status, faults) in enumerate(cases):
            with self.subTest(case=index):
                done, out = self.summary('--as-recorded', self.runs('case%d' % index, records))
                self.assertEqual(done.returncode, status, done.stderr)
                _, junit = self.read(out)
                found = {(s.name, c): kind for s in junit for c, kind in self.outcomes(s).items() if kind != 'passed'}
                self.assertEqual(found, faults)

    def test_left_is_kept_and_the_rest_judged_again(self):
        verify = os.path.join(ROOT, 'build', 'kestrava-verify')
        if not os.access(verify, os.X_OK):
            self.skipTest('build/kestrava-verify is not built')
        run = record('llvmpipe', {'0_empty.tga': ('left', results.LEFT_REASON)})
        top = self.runs('judged', [run])
        directory = os.path.join(top, os.listdir(top)[0])
        for name in ('0_empty.tga', '1_empty.tga'):  # not images: inconsistent when judged
            with open(os.path.join(directory, name), 'wb') as f:
                f.write(b'not an image')
        done, out = self.summary(top)
        self.assertEqual(done.returncode, 1, done.stderr)
        page, _ = self.read(out)
        self.assertEqual(page.cells[('llvmpipe', '0_empty.tga')][0], 'left')
        self.assertEqual(page.cells[('llvmpipe', '1_empty.tga')][0], 'inconsistent')
        self.assertEqual(page.cells[('llvmpipe', '2_noise.tga')][0], 'missing')

    def test_columns_are_told_apart(self):
        cases = [  # machines of two llvmpipe runs, the columns' names
            (('lab1', 'lab2'), ['lab1/llvmpipe', 'lab2/llvmpipe']),
            # the same driver twice on one machine: by the run's directory
            (('lab1', 'lab1'), ['llvmpipe (0-llvmpipe)', 'llvmpipe (1-llvmpipe)']),
        ]
        for machines, heads in cases:
            with self.subTest(machines=machines):
                top = self.runs('lab-' + '-'.join(machines), [record('llvmpipe', machine=m) for m in machines])
                done, out = self.summary('--as-recorded', top)
                self.assertEqual(done.returncode, 0, done.stderr)
                page, junit = self.read(out)
                self.assertEqual(page.heads, heads)
                self.assertEqual([s.name for s in junit], heads)
                self.assertEqual([s.hostname for s in junit], list(machines))

    def test_hostile_text_keeps_the_files_well_formed(self):
        hostile = 'a\x00b\x1bc\x7f ]]> </system-out> <script>x</script> &'
        top = self.runs(os.fsdecode(b'hostile-\xff'), [record('llvmpipe', {'2_noise.tga': ('inconsistent', hostile)},
                                                             stdout=hostile, stderr=hostile)])
        report = os.path.join(top, os.listdir(top)[0], 'report.html')
        with open(report, 'w') as f:
            f.write('the run\'s report')
        done, out = self.summary('--as-recorded', top)
        self.assertEqual(done.returncode, 1, done.stderr)
        tree = ET.parse(os.path.join(out, 'results.xml'))  # well-formed, or this raises
        suite = tree.getroot().find('testsuite')
        shown = 'a\u2400b\u241bc\x7f ]]> </system-out> <script>x</script> &'
        self.assertEqual(suite.find('system-out').text, shown)
        self.assertEqual(suite.find('system-err').text, shown)
        failure = suite.find("testcase[@name='2_noise.tga']/failure")
        self.assertEqual(failure.get('message'), 'inconsistent: ' + shown)
        page, _ = self.read(out)
        self.assertNotIn('script', page.tags)
        self.assertTrue(page.links)
        for href in page.links:  # the links reach the report as a browser reads them
            path = urllib.parse.unquote_to_bytes(href.split('#')[0])
            self.assertTrue(os.path.samefile(os.path.join(os.fsencode(out), path), report), href)

    def test_unusable_input_is_status_2(self):
        good = self.runs('good', [record('llvmpipe')])
        broken = os.path.join(self.root, 'broken')
        os.makedirs(broken)
        with open(os.path.join(broken, results.RESULTS_NAME), 'w') as f:
            f.write('{"format": 1, "files": 3}')
        empty = os.path.join(self.root, 'empty')
        os.makedirs(empty)
        cases = [  # arguments, what the message names
            ([os.path.join(self.root, 'absent')], b'absent'),
            ([empty], b'no results.json'),
            ([broken], b'not a results record'),
            (['--baseline', os.path.join(self.root, 'absent'), good], b'absent'),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                done, out = self.summary('--as-recorded', *arguments)
                self.assertEqual(done.returncode, 2)
                self.assertIn(b'summary.py: ', done.stderr)
                self.assertIn(message, done.stderr)
                self.assertFalse(os.path.exists(os.path.join(out, 'index.html')))


if __name__ == '__main__':
    unittest.main()
