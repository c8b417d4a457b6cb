"""Unit tests of the expected results (tools/kestrava_tools/expectations.py), of
summary.py --expectations over records made here, of the JUnit file's form
for CI engines (tools/kestrava_tools/junit_ci.py), and of ./run.sh --all-drivers
--expectations rerunning a driver on this machine.

    /usr/bin/python3 -m unittest discover -s tests/report
"""

import io
import json
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

from junitparser import Failure, JUnitXml, Skipped

from test_summary import ROOT, SCRIPTS, Cells, record, unavailable

sys.path.insert(0, os.path.join(ROOT, 'tools'))
from kestrava_tools import expectations, junit_ci, record as record_form  # noqa: E402

REFUSED = '''# the default run on Mesa
6_clock_box_arbfp.tga | missing | without --portable-filter | Mesa refuses the option
7_clock_box_glsl.tga | missing | without --portable-filter | stopped before it
exit status | stopped | without --portable-filter | the first failure stops the run
'''


def table_of(files):
    """A Table from {file name: text}."""
    with tempfile.TemporaryDirectory() as directory:
        for name, text in files.items():
            with open(os.path.join(directory, name), 'w', encoding='utf-8') as f:
                f.write(text)
        return expectations.Table(directory)


def default_run(driver, **changes):
    """The record of a default run that stopped in the box filter, as Mesa's do."""
    files = {'6_clock_box_arbfp.tga': ('missing', None), '7_clock_box_glsl.tga': ('missing', None)}
    files.update(changes.pop('files', {}))
    return record(driver, files=files, status=changes.pop('status', 255), **changes)


class ParseTest(unittest.TestCase):
    def test_lines_that_cannot_be_meant_are_refused_with_where(self):
        for line, says in (
                ('3_clock.tga | missing | always', 'expected 4 fields'),
                ('3_clock.tga | missing |  | ', 'expected 4 fields'),
                ('3_clock.tga | consistent |  | why', 'needs no line'),
                ('3_clock.tga | broken |  | why', 'unknown verdict'),
                ('3_clock.tga | missing | when --portable-filter | why', 'with OPTION'),
                ('3_clock.tga | missing | with portable-filter | why', 'with OPTION'),
                ('3_clock.tga | missing |  | why\n3_clock.tga | inconsistent |  | why', 'listed twice')):
            with self.subTest(line=line):
                with self.assertRaisesRegex(expectations.ExpectationsError, 'llvmpipe-glx.txt:[23]: .*' + says):
                    table_of({'llvmpipe-glx.txt': '# header\n' + line + '\n'})
        # the same cell for other runs is no repetition
        table = table_of({'llvmpipe-glx.txt': '3_clock.tga | missing | with --a | x\n'
                                              '3_clock.tga | inconsistent | without --a | y\n'})
        self.assertEqual(len(table.files['llvmpipe-glx']), 2)
        with self.assertRaisesRegex(expectations.ExpectationsError, 'no expectations'):
            table_of({'README': 'not one'})


class JudgeTest(unittest.TestCase):
    def test_each_cell_against_the_line_that_holds_for_the_run(self):
        table = table_of({'llvmpipe-glx.txt': REFUSED, 'zink-egl.txt': 'available | not available |  | no Vulkan\n'})
        default = default_run('llvmpipe')
        complete = record('llvmpipe', files={}, status=0)
        complete['options'] = ['--portable-filter']
        cases = [  # record, cells {row: outcome}, {row: verdict}
            (default, {'0_empty.tga': 'consistent', '6_clock_box_arbfp.tga': 'missing', 'exit status': 'stopped'},
             {'0_empty.tga': 'passed', '6_clock_box_arbfp.tga': 'expected failure', 'exit status': 'expected failure'}),
            # the line says missing: a file written wrong is no expected failure
            (default, {'7_clock_box_glsl.tga': 'inconsistent'}, {'7_clock_box_glsl.tga': 'failed'}),
            (default, {'7_clock_box_glsl.tga': 'consistent', 'exit status': 'complete'},
             {'7_clock_box_glsl.tga': 'unexpected pass', 'exit status': 'unexpected pass'}),
            # with --portable-filter the lines do not hold: the refusal is a failure there
            (complete, {'6_clock_box_arbfp.tga': 'missing', '2_noise.tga': 'consistent'},
             {'6_clock_box_arbfp.tga': 'failed', '2_noise.tga': 'passed'}),
            # a driver without a file must pass everywhere
            (default_run('softpipe'), {'6_clock_box_arbfp.tga': 'missing'}, {'6_clock_box_arbfp.tga': 'failed'}),
            (dict(record('zink'), platform='egl'), {'available': 'not available'}, {'available': 'skipped'}),
            (dict(record('zink'), platform='glx'), {'available': 'not available'}, {'available': 'skipped'}),
            # listed as not available, and it ran
            (dict(record('zink'), platform='egl'), {'0_empty.tga': 'consistent'},
             {'0_empty.tga': 'passed', 'available': 'unexpected pass'}),
        ]
        for run, cells, wanted in cases:
            with self.subTest(driver=run['driver'], cells=cells):
                judged = expectations.judge(table, run, {row: (o, None) for row, o in cells.items()})
                self.assertEqual({row: v for row, (v, _) in judged.items()}, wanted)

    def test_a_cell_that_differs_in_the_rerun_is_a_flake(self):
        table = table_of({'llvmpipe-glx.txt': REFUSED,
                          'flakes.txt': 'llvmpipe-glx | 3_clock.tga | the second hand at a minute\'s turn\n'})
        run = default_run('llvmpipe')
        first = {'2_noise.tga': ('inconsistent', 'noise'), '3_clock.tga': ('inconsistent', 'hand'),
                 '5_right.tga': ('inconsistent', 'x'), 'exit status': ('stopped', None)}
        again = {'2_noise.tga': ('consistent', None), '3_clock.tga': ('consistent', None),
                 '5_right.tga': ('inconsistent', 'y'), 'exit status': ('stopped', None),
                 'objects released after the cleanup': ('passed', None)}
        judged = expectations.judge(table, run, first, again)
        self.assertEqual({row: v for row, (v, _) in judged.items()}, {
            '2_noise.tga': 'flake', '3_clock.tga': 'known flake', '5_right.tga': 'failed',
            'exit status': 'expected failure', 'objects released after the cleanup': 'flake'})
        self.assertIn('first run: inconsistent, rerun: consistent', judged['2_noise.tga'][1])
        self.assertEqual([expectations.status(judged, f) for f in (False, True)], [1, 1])
        del judged['5_right.tga']
        self.assertEqual([expectations.status(judged, f) for f in (False, True)], [0, 1])


class SummaryTest(unittest.TestCase):
    def setUp(self):
        self.temporary = tempfile.TemporaryDirectory()
        self.addCleanup(self.temporary.cleanup)
        self.dir = self.temporary.name
        self.expected = os.path.join(self.dir, 'expected')
        os.mkdir(self.expected)
        for driver in ('llvmpipe', 'softpipe'):
            self.expect(driver, REFUSED)

    def expect(self, driver, text, name=None):
        with open(os.path.join(self.expected, name or driver + '-glx.txt'), 'w', encoding='utf-8') as f:
            f.write(text)

    def write(self, path, run):
        os.makedirs(path, exist_ok=True)
        with open(os.path.join(path, record_form.RESULTS_NAME), 'w', encoding='utf-8') as f:
            json.dump(run, f)

    def summary(self, *arguments):
        out = os.path.join(self.dir, 'out')
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, 'summary.py'), '--as-recorded', '-o', out,
                               '--expectations', self.expected] + list(arguments) + [os.path.join(self.dir, 'runs')],
                              capture_output=True, text=True)
        return done, out

    def read(self, out):
        with open(os.path.join(out, 'index.html'), encoding='utf-8') as f:
            page = Cells(f.read())
        return page, JUnitXml.fromfile(os.path.join(out, 'results.xml'))

    def test_known_failures_pass_and_a_flake_passes_with_it_said(self):
        runs = os.path.join(self.dir, 'runs')
        self.write(os.path.join(runs, 'llvmpipe'), default_run('llvmpipe'))
        self.write(os.path.join(runs, 'softpipe'),
                   default_run('softpipe', files={'2_noise.tga': ('inconsistent', 'n')}))
        self.write(os.path.join(runs, 'softpipe', expectations.RERUN_NAME), default_run('softpipe'))
        self.write(os.path.join(runs, 'zink'), unavailable('zink', 'no Vulkan'))
        done, out = self.summary()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn('flake: softpipe: 2_noise.tga (first run: inconsistent, rerun: consistent)', done.stdout)
        page, xml = self.read(out)
        self.assertEqual(page.cells[('softpipe', '2_noise.tga')][1], 'flake')
        self.assertEqual(page.cells[('llvmpipe', 'exit status')][1], 'expected failure')
        cases = {(s.name, c.name): c for s in xml for c in s}
        flake = cases[('softpipe', '2_noise.tga')]
        self.assertTrue(flake.is_passed)
        self.assertIn('flake', flake.system_out)
        self.assertTrue(cases[('llvmpipe', '6_clock_box_arbfp.tga')].is_passed)
        self.assertIsInstance(cases[('zink', 'available')].result[0], Skipped)
        self.assertEqual(xml.failures, 0)
        # --fail-on-flakes: the same flake fails, and only it
        done, out = self.summary('--fail-on-flakes')
        self.assertEqual(done.returncode, 1, done.stderr)
        _, xml = self.read(out)
        self.assertEqual([(s.name, c.name) for s in xml for c in s if c.result and isinstance(c.result[0], Failure)],
                         [('softpipe', '2_noise.tga')])

    def test_a_regression_and_an_unexpected_pass_fail_by_name(self):
        runs = os.path.join(self.dir, 'runs')
        self.write(os.path.join(runs, 'llvmpipe'), default_run('llvmpipe', files={
            '3_clock.tga': ('inconsistent', 'the hour hand'), '7_clock_box_glsl.tga': ('consistent', None)}))
        self.write(os.path.join(runs, 'softpipe'), default_run('softpipe'))
        done, out = self.summary()
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn('failed: llvmpipe: 3_clock.tga (inconsistent: the hour hand, expected to pass)', done.stdout)
        self.assertIn('unexpected pass: llvmpipe: 7_clock_box_glsl.tga (expected missing', done.stdout)
        page, xml = self.read(out)
        failing = sorted((s.name, c.name) for s in xml for c in s if c.result and isinstance(c.result[0], Failure))
        self.assertEqual(failing, [('llvmpipe', '3_clock.tga'), ('llvmpipe', '7_clock_box_glsl.tga')])
        self.assertEqual(page.cells[('llvmpipe', '3_clock.tga')][1], 'failed')
        # the list mended: as expected again
        self.expect('llvmpipe', REFUSED.replace('7_clock_box_glsl.tga | missing | without --portable-filter | '
                                                'stopped before it\n', '') +
                    '3_clock.tga | inconsistent |  | a known fault of the driver\n')
        done, _ = self.summary()
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_unusable_expectations_are_status_2(self):
        self.write(os.path.join(self.dir, 'runs', 'llvmpipe'), default_run('llvmpipe'))
        self.expect('llvmpipe', 'exit status | stopped\n')
        done, _ = self.summary()
        self.assertEqual(done.returncode, 2)
        self.assertIn('llvmpipe-glx.txt:1', done.stderr)
        done, _ = self.summary('--baseline', self.dir)
        self.assertEqual(done.returncode, 2)


class JUnitFormTest(unittest.TestCase):
    def junit(self, runs, limit=junit_ci.MAX_BYTES):
        suites = ET.Element('testsuites')
        for label, run in runs:
            suite = ET.SubElement(suites, 'testsuite', name=label)
            for name in record_form.file_names(run) + ["exit status"]:
                ET.SubElement(suite, 'testcase', name=name)
            ET.SubElement(suite, 'system-out').text = run['stdout']
            ET.SubElement(suite, 'system-err').text = run['stderr']
            junit_ci.finish_suite(suite, run)
        junit_ci.unique_names(suites)
        return junit_ci.capped(suites, limit)

    def test_times_properties_and_unique_names(self):
        run = record('llvmpipe')
        run['started'] = '2026-12-24 07:00:00 UTC'
        for entry, second in zip(run['files'], (1, 1.5, 2, 4, 4, 4.25, None, None)):
            entry['modified'] = None if second is None else '2026-12-24T07:00:%06.3f+00:00' % second
        text = self.junit([('llvmpipe', run), ('llvmpipe', run)])
        xml = JUnitXml.fromstring(text.encode('utf-8'))
        suites = list(xml)
        self.assertEqual([s.name for s in suites], ['llvmpipe', 'llvmpipe #2'])
        self.assertEqual({c.classname for c in suites[1]}, {'kestrava.llvmpipe #2'})
        times = {c.name: c.time for c in suites[0]}
        self.assertEqual([times[n] for n in record_form.file_names(run) + ['exit status']],
                         [1, 0.5, 0.5, 2, 0, 0.25, 0, 0, 0])
        self.assertEqual(suites[0].time, 4.25)
        self.assertEqual(float(ET.fromstring(text.split('\n', 1)[1]).get('time')), 8.5)
        self.assertEqual({p.name: p.value for p in suites[0].properties()},
                         {'driver': 'llvmpipe', 'platform': 'glx', 'machine': 'lab1'})

        # the program's own record times its files on its own clock; the
        # files' times (whole seconds on some filesystems) only stand in
        run['program'] = {'files': [{'name': n, 'written': {'seconds': s}} for n, s in
                                    zip(record_form.file_names(run)[:6], (0.04, 0.05, 0.25, 0.5, 0.5, 0.75))]}
        times = {c.name: c.time for c in list(JUnitXml.fromstring(self.junit([('llvmpipe', run)]).encode()))[0]}
        self.assertEqual([times[n] for n in record_form.file_names(run)], [0.04, 0.01, 0.2, 0.25, 0, 0.25, 0, 0])

    def test_long_logs_are_cut_with_the_cut_said(self):
        long_run = dict(record('zink'), stdout='é' * 300000, stderr='error line\n' * 30000)
        short_run = dict(record('llvmpipe'), stdout='cleanup\n', stderr='')
        limit = 200000
        text = self.junit([('zink', long_run), ('llvmpipe', short_run)], limit)
        self.assertLessEqual(len(text.encode('utf-8')), limit)
        self.assertGreater(len(text.encode('utf-8')), limit * 0.9)  # what fits is kept
        xml = JUnitXml.fromstring(text.encode('utf-8'))
        logs = {(s.name, tag): s._elem.find(tag).text for s in xml for tag in ('system-out', 'system-err')}
        self.assertTrue(logs[('zink', 'system-out')].startswith('éé'))
        for tag in ('system-out', 'system-err'):
            self.assertRegex(logs[('zink', tag)], r'\[\.\.\. \d+ of \d+ characters cut here .* results\.json\]')
        self.assertEqual(logs[('llvmpipe', 'system-out')], 'cleanup\n')
        # under the limit nothing is cut
        self.assertNotIn('cut here', self.junit([('zink', long_run)], 10 ** 8))

    def test_written_a_suite_at_a_time_as_the_whole(self):
        """The summary writes its JUnit file a testsuite at a time: the same
        bytes as the whole document, its names made unique and its logs cut."""
        long_run = dict(record('zink'), stdout='é&<>\r\n' * 60000, stderr='error line\n' * 30000)
        short_run = dict(record('llvmpipe'), stdout='cleanup & <done>\n', stderr='')
        short_run['program'] = {'files': [{'name': n, 'written': {'seconds': 0.1 * i}}  # times to sum
                                          for i, n in enumerate(record_form.file_names(short_run), 1)]}

        def suites(runs):
            made = []
            for label, run in runs:
                suite = ET.Element('testsuite', name=label)
                for name in record_form.file_names(run) + ['exit status', 'exit status']:
                    case = ET.SubElement(suite, 'testcase', name=name)
                    if name == '2_noise.tga':  # a cell's own output is a log too
                        ET.SubElement(case, 'system-out').text = run['stdout'][:5000]
                ET.SubElement(suite, 'system-out').text = run['stdout']
                ET.SubElement(suite, 'system-err').text = run['stderr']
                junit_ci.finish_suite(suite, run)
                made.append(suite)
            return made
        cases = [  # the runs, the limit
            ([('llvmpipe', short_run), ('llvmpipe', short_run), ('llvmpipe #2', short_run)], junit_ci.MAX_BYTES),
            ([('zink', long_run), ('llvmpipe', short_run)], 10 ** 8),
            ([('zink', long_run), ('llvmpipe', short_run), ('zink', long_run)], 300000),
            ([('zink', long_run), ('zink', long_run)], 1000),
        ]
        for runs, limit in cases:
            with self.subTest(runs=[label for label, _ in runs], limit=limit):
                whole = ET.Element('testsuites')
                whole.extend(suites(runs))
                junit_ci.unique_names(whole)
                document = junit_ci.StreamedDocument(tempfile.TemporaryFile(), limit)
                for suite in suites(runs):
                    document.add(suite)
                written = io.StringIO()
                document.write(written, ET.Element('testsuites'))
                self.assertEqual(written.getvalue(), junit_ci.capped(whole, limit))


class AllDriversTest(unittest.TestCase):
    """./run.sh DIR --all-drivers --expectations DIR on llvmpipe, the program built in build/."""

    def run_all(self, out, expected):
        environment = dict(os.environ, KESTRAVA_DRIVERS='llvmpipe')
        return subprocess.run([os.path.join(ROOT, 'run.sh'), out, '--all-drivers', '--expectations', expected],
                              env=environment, capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=300)

    def test_a_run_not_as_expected_is_run_once_more(self):
        with tempfile.TemporaryDirectory() as directory:
            out = os.path.join(directory, 'out')
            done = self.run_all(out, os.path.join(ROOT, 'expectations'))
            self.assertEqual(done.returncode, 0, done.stdout[-2000:] + done.stderr[-2000:])
            self.assertEqual(os.listdir(out + '/llvmpipe').count('rerun'), 0)
            # expectations that miss the default run's refusal: a failure, seen twice
            bare = os.path.join(directory, 'bare')
            os.mkdir(bare)
            with open(os.path.join(bare, 'llvmpipe-glx.txt'), 'w', encoding='utf-8') as f:
                f.write('# nothing expected to fail\n')
            done = self.run_all(out, bare)
            self.assertEqual(done.returncode, 1, done.stdout[-2000:] + done.stderr[-2000:])
            self.assertTrue(os.path.isfile(os.path.join(out, 'llvmpipe', 'rerun', record_form.RESULTS_NAME)))
            self.assertIn('failed: llvmpipe: 6_clock_box_arbfp.tga (missing, expected to pass)', done.stdout)
            self.assertNotIn('flake', done.stdout)
            # a rerun left there is no rerun of the next run
            done = self.run_all(out, os.path.join(ROOT, 'expectations'))
            self.assertEqual(done.returncode, 0)
            self.assertFalse(os.path.exists(os.path.join(out, 'llvmpipe', 'rerun')))


if __name__ == '__main__':
    unittest.main()
