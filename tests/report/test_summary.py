"""Unit tests of scripts/summary.py on run records made here.

    /usr/bin/python3 -m unittest discover -s tests/report

The JUnit files are read with junitparser, a consumer the project does not
write, as a CI engine would read them.
"""

import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.parse
import xml.etree.ElementTree as ET

from junitparser import Failure, JUnitXml, Skipped

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts')
ROOT = os.path.abspath(os.path.join(SCRIPTS, '..'))
sys.path.insert(0, os.path.join(ROOT, 'tools'))
sys.path.insert(0, os.path.join(ROOT, 'run'))
import run_layout  # noqa: E402
from kestrava_tools import record as record_form, results, spool, summary as summary_tool  # noqa: E402

CONSISTENT = {name: ('consistent', None) for name in run_layout.FILES}


def record(driver, files=None, status=0, checks=(), machine='lab1', stdout='cleanup\n', stderr=''):
    """A run's record as results.py writes one; files: {name: (verdict, reason)}."""
    verdicts = dict(CONSISTENT, **(files or {}))
    return {
        'format': record_form.FORMAT, 'directory': '/runs/' + driver, 'machine': machine, 'driver': driver,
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
            with open(os.path.join(directory, record_form.RESULTS_NAME), 'w', encoding='utf-8') as f:
                f.write(record_form.dump(item))
        return top

    def summary(self, *arguments):
        out = os.path.join(self.root, 'out')
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, 'summary.py'), '-o', out] + list(arguments),
                              capture_output=True)
        self.assertNotIn(b'Traceback', done.stderr)
        return done, out

    def write(self, path, item):
        """A run's record at PATH (a directory under the test's own)."""
        directory = os.path.join(self.root, path)
        os.makedirs(directory)
        with open(os.path.join(directory, record_form.RESULTS_NAME), 'w', encoding='utf-8') as f:
            f.write(item if isinstance(item, str) else record_form.dump(item))
        return directory

    def read(self, out):
        with open(os.path.join(out, 'index.html'), encoding='utf-8') as f:
            page = Cells(f.read())
        self.check_counts(os.path.join(out, 'results.xml'))
        return page, JUnitXml.fromfile(os.path.join(out, 'results.xml'))

    def check_counts(self, path):
        """Every count attribute of the JUnit file (tests, failures, skipped,
        on each testsuite and on the testsuites) is the count of its cases,
        as a CI engine that reads only the attributes shows them."""
        root = ET.parse(path).getroot()
        totals = dict.fromkeys(('tests', 'failures', 'skipped'), 0)
        for suite in root.findall('testsuite'):
            cases = suite.findall('testcase')
            counted = {'tests': len(cases), 'failures': sum(c.find('failure') is not None for c in cases),
                       'skipped': sum(c.find('skipped') is not None for c in cases)}
            for key, value in counted.items():
                self.assertEqual(suite.get(key), str(value), '%s of the suite %s' % (key, suite.get('name')))
                totals[key] += value
        for key, value in totals.items():
            self.assertEqual(root.get(key), str(value), '%s of the testsuites' % key)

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
                                '1_empty.tga': ('missing', None), '4_left.tga': ('left', record_form.LEFT_REASON),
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
        # a cell failing in both runs is no plain pass: skipped, saying why
        llvmpipe = next(s for s in junit if s.name == 'llvmpipe')
        self.assertEqual(self.outcomes(llvmpipe)['6_clock_box_arbfp.tga'], 'skipped')
        regressed = {(c, r) for c, r, _, change in cases if change == 'regressed'}
        self.assertEqual(set(page.regressions), regressed)
        # the baseline's gonepipe has no run here: a lost column fails too
        self.assertEqual({(s.name, c) for s in junit for c, kind in self.outcomes(s).items() if kind == 'failure'},
                         regressed | {('gone: gonepipe', 'run')})
        self.assertEqual([s.name for s in junit], ['llvmpipe', 'softpipe', 'zink', 'gone: gonepipe'])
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
            # a run that ended 0 must have written every file: one left or missing fails
            ([record('llvmpipe', {'2_noise.tga': ('left', record_form.LEFT_REASON)})], 1,
             {('llvmpipe', '2_noise.tga'): 'failure'}),
            ([record('llvmpipe', {'7_clock_box_glsl.tga': ('missing', None)})], 1,
             {('llvmpipe', '7_clock_box_glsl.tga'): 'failure'}),
            ([record('llvmpipe', {'2_noise.tga': ('inconsistent', 'noise differs')})], 1,
             {('llvmpipe', '2_noise.tga'): 'failure'}),
            ([record('llvmpipe', checks=[('objects released after the cleanup', 'failed', 'texture 3 left')])], 1,
             {('llvmpipe', 'objects released after the cleanup'): 'failure'}),
            ([record('llvmpipe'), unavailable('zink', 'asked for zink, got llvmpipe')],
             0, {('zink', 'available'): 'skipped'}),
            # no driver could be run at all: that is the failure
            ([unavailable('zink', 'no context')], 1, {('zink', 'available'): 'failure'}),
        ]
        for index, (records, status, faults) in enumerate(cases):
            with self.subTest(case=index):
                done, out = self.summary('--as-recorded', self.runs('case%d' % index, records))
                self.assertEqual(done.returncode, status, done.stderr)
                _, junit = self.read(out)
                found = {(s.name, c): kind for s in junit for c, kind in self.outcomes(s).items() if kind != 'passed'}
                self.assertEqual(found, faults)

    def test_columns_stay_distinct_and_runs_meet_what_ran_before(self):
        noise = {'2_noise.tga': ('inconsistent', 'noise differs')}
        cases = [  # name, baseline records {path: record}, records now {path: record}, regressions, gone
            # two CI jobs on hosts that report one hostname, the same directory names
            ('one hostname', {'base/job1/llvmpipe': record('llvmpipe', machine='runner'),
                              'base/job2/llvmpipe': record('llvmpipe', machine='runner')},
             {'now/job1/llvmpipe': record('llvmpipe', machine='runner'),
              'now/job2/llvmpipe': record('llvmpipe', noise, machine='runner')},
             [('llvmpipe (job2/llvmpipe)', '2_noise.tga')], []),
            # two machines of one driver, renamed since the baseline
            ('renamed machines', {'base/a/llvmpipe': record('llvmpipe', machine='ci-a'),
                                  'base/b/llvmpipe': record('llvmpipe', machine='ci-b')},
             {'now/c/llvmpipe': record('llvmpipe', machine='ci-c'),
              'now/d/llvmpipe': record('llvmpipe', noise, machine='ci-d')},
             [('ci-d/llvmpipe', '2_noise.tga')], []),
            # a driver's column lost: every cell left passes, the loss fails
            ('lost column', {'base/a/llvmpipe': record('llvmpipe', machine='ci-a'),
                             'base/a/softpipe': record('softpipe', machine='ci-a')},
             {'now/e/llvmpipe': record('llvmpipe', machine='ci-e')}, [], ['softpipe']),
        ]
        for name, before, now, regressions, gone in cases:
            with self.subTest(name):
                for path, item in list(before.items()) + list(now.items()):
                    self.write(os.path.join(name, path), item)
                top = os.path.join(self.root, name)
                done, out = self.summary('--as-recorded', '--baseline', os.path.join(top, 'base'),
                                         *sorted(os.path.dirname(os.path.join(top, p)) for p in now))
                self.assertEqual(done.returncode, 1, done.stderr)
                page, junit = self.read(out)
                self.assertEqual(len(set(page.heads)), len(now), page.heads)
                found = [(column, row) for column, row in page.regressions]
                self.assertEqual(len(found), len(regressions), found)
                for (column, row), (part, wanted) in zip(found, regressions):
                    self.assertIn(part, column)  # the column says which run it is
                    self.assertEqual(row, wanted)
                self.assertEqual({change for key, (_, change) in page.cells.items()
                                  if key not in page.regressions} - {'unchanged'}, set())
                failed = {s.name for s in junit for kind in self.outcomes(s).values() if kind == 'failure'}
                self.assertEqual(len(failed), len(regressions) + len(gone), failed)
                for column in gone:
                    self.assertTrue(any(column in f and f.startswith('gone') for f in failed), failed)

    def test_runs_come_in_natural_order(self):
        top = self.root + '/fleet'
        for host in ('host10', 'host2', 'host1'):
            self.write('fleet/%s' % host, record('llvmpipe', machine=host))
        done, out = self.summary('--as-recorded', top)
        self.assertEqual(done.returncode, 0, done.stderr)
        page, _ = self.read(out)
        self.assertEqual(page.heads, ['host1/llvmpipe', 'host2/llvmpipe', 'host10/llvmpipe'])

    def test_a_malformed_record_is_status_2_naming_file_and_field(self):
        def broken(change):
            item = record('llvmpipe')
            change(item)
            return record_form.dump(item)
        cases = [  # name, the record's text, the field the message names
            ('missing key', broken(lambda r: r.pop('status')), 'status: missing'),
            ('wrong type', broken(lambda r: r['files'][2].update(verdict=3)), 'files[2].verdict'),
            ('status false', broken(lambda r: r.update(status=False)), 'status'),
            ('available "false"', broken(lambda r: r.update(available='false')), 'available'),
            ('lone surrogate', broken(lambda r: r.update(stdout='x')).replace('"stdout": "x"', '"stdout": "\\ud800"'),
             'stdout'),
            ('deep nesting', '{"format": 1, "gl": ' + '[' * 100000 + ']' * 100000 + '}', 'nested too deeply'),
            ('another format version', broken(lambda r: r.update(format=record_form.FORMAT + 1)), 'format'),
            ('no date', broken(lambda r: r['files'][3].update(modified='noon')), 'files[3].modified'),
            ('check of no kind', broken(lambda r: r.update(checks=[{'name': 'x', 'verdict': 'ok', 'reason': None}])),
             'checks[0].verdict'),
            ('file verdict of no kind', broken(lambda r: r['files'][1].update(verdict='ok')), 'files[1].verdict'),
            # the program's own record lays out the run's files: the record's must be those, in order
            ('a file out of its place', broken(lambda r: r.update(
                program={'layout': {'files': run_layout.FILES[1:] + run_layout.FILES[:1]}})), 'files[0].name'),
            ('a file short of the layout', broken(lambda r: r.update(
                program={'layout': {'files': run_layout.FILES + ['8_more.tga']}})), 'files: 8 entries'),
        ]
        good = self.write('good/llvmpipe', record('llvmpipe'))
        for name, text, field in cases:
            directory = self.write(os.path.join('malformed', name, 'llvmpipe'), text)
            for arguments in (['--as-recorded', directory], ['--as-recorded', '--baseline', directory, good],
                              [directory]):
                with self.subTest(name, arguments=arguments[:-1]):
                    done, out = self.summary(*arguments)
                    self.assertEqual(done.returncode, 2, done.stderr)
                    message = done.stderr.decode()
                    self.assertEqual(message.count('\n'), 1, message)
                    self.assertIn(os.path.join(directory, record_form.RESULTS_NAME), message)
                    self.assertIn(field, message)
                    self.assertFalse(os.path.exists(os.path.join(out, 'index.html')))

    def test_the_junit_file_stays_small_and_says_the_cut(self):
        log = 'first line\n' + 'x' * (20 * 1024 * 1024) + '\nlast line\n'
        top = self.runs('huge', [record('llvmpipe', stderr=log), record('softpipe', stdout=log)])
        done, out = self.summary('--as-recorded', top)
        self.assertEqual(done.returncode, 0, done.stderr)
        path = os.path.join(out, 'results.xml')
        self.assertLess(os.path.getsize(path), 5 * 1024 * 1024)
        self.read(out)
        suites = {s.get('name'): s for s in ET.parse(path).getroot().findall('testsuite')}
        for name, stream in (('llvmpipe', 'system-err'), ('softpipe', 'system-out')):
            text = suites[name].find(stream).text
            self.assertTrue(text.startswith('first line\n') and text.endswith('\nlast line\n'), name)
            self.assertIn('characters cut here', text)
        self.assertEqual(suites['llvmpipe'].find('system-out').text, 'cleanup\n')  # a short log stays whole

    def test_lost_standard_output_changes_no_status(self):
        top = self.runs('lost', [record('llvmpipe', {'2_noise.tga': ('inconsistent', 'noise differs')})])
        script = os.path.join(SCRIPTS, 'summary.py')
        out = os.path.join(self.root, 'lost-out')
        cases = [  # how standard output is lost, as a shell command
            ('a full disk', '"$@" >/dev/full'),
            ('closed', '"$@" >&-'),
            ('a reader gone', '"$@" | true'),
        ]
        for name, command in cases:
            with self.subTest(name):
                shutil.rmtree(out, ignore_errors=True)
                done = subprocess.run(['bash', '-c', command + '; echo "status ${PIPESTATUS[0]}" >&2', 'bash',
                                       sys.executable, script, '-o', out, '--as-recorded', top],
                                      capture_output=True, text=True)
                self.assertEqual(done.stderr.splitlines()[-1:], ['status 1'], done.stderr)
                self.assertNotIn('Traceback', done.stderr)
                self.assertNotIn('Exception ignored', done.stderr)
                self.assertTrue(os.path.exists(os.path.join(out, 'results.xml')))

    def test_left_is_kept_and_the_rest_judged_again(self):
        verify = os.path.join(ROOT, 'build', 'kestrava-verify')
        if not os.access(verify, os.X_OK):
            self.skipTest('build/kestrava-verify is not built')
        run = record('llvmpipe', {'0_empty.tga': ('left', record_form.LEFT_REASON)})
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
        # one run given twice: nothing tells the two apart but their place
        run = self.write('twice/llvmpipe', record('llvmpipe'))
        done, out = self.summary('--as-recorded', run, run)
        self.assertEqual(done.returncode, 0, done.stderr)
        page, junit = self.read(out)
        self.assertEqual(page.heads, ['llvmpipe #1', 'llvmpipe #2'])
        self.assertEqual([s.name for s in junit], page.heads)

    def test_hostile_text_keeps_the_files_well_formed(self):
        hostile = 'a\x00b\x1bc\x7f ]]> </system-out> <script>x</script> &'
        hostile_run = record('llvmpipe', {'2_noise.tga': ('inconsistent', hostile)}, stdout=hostile, stderr=hostile)
        top = self.runs(os.fsdecode(b'hostile-\xff'), [hostile_run])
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
        with open(os.path.join(broken, record_form.RESULTS_NAME), 'w') as f:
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


class SpoolTest(unittest.TestCase):
    """The summary's table, written a run (a column) at a time and read a row
    at a time: each key's texts come back whole and in order, however many
    blocks of the file they take and whatever their characters."""

    def test_each_key_reads_back_what_it_was_given(self):
        given = {  # key: its texts, added in turns with the others'
            None: ['<th>head %d</th>' % i for i in range(3000)],
            'file.tga': ['<td>%d é ✓</td>' % i for i in range(5000)],
            'a path \udcff': ['\udcff%d' % i for i in range(10)],
            'one': ['x' * (3 * spool.BLOCK)],
            'empty': [''],
        }
        kept = spool.Spool()
        self.addCleanup(kept.close)
        for turn in range(max(len(texts) for texts in given.values())):
            for key, texts in given.items():
                if turn < len(texts):
                    kept.add(key, texts[turn])
        for key, texts in given.items():
            with self.subTest(key=key):
                self.assertEqual(''.join(kept.parts(key)), ''.join(texts))
        self.assertEqual(''.join(kept.parts('never given')), '')


class JudgeEachTest(unittest.TestCase):
    """The runs judged in parallel come in their order, never more than a few
    per processor under way or waiting to be taken (their results would pile
    up in memory), and the first failure ends it without judging the rest."""

    RUNS = 200

    def setUp(self):
        self.started = []

    def judge(self, fail_at=None):
        started, taken, waiting = self.started, [], []

        def work(index, column):
            started.append(index)
            if index == fail_at:
                raise summary_tool.InputError('run %d' % index)
            return column

        def take(column):
            if not taken:
                time.sleep(0.2)  # every run let start meanwhile has started
            waiting.append(len(started) - len(taken))
            taken.append(column)
        summary_tool.judge_each(['run %d' % i for i in range(self.RUNS)], work, take)
        return started, taken, waiting

    def test_in_order_and_few_at_once(self):
        started, taken, waiting = self.judge()
        self.assertEqual(taken, ['run %d' % i for i in range(self.RUNS)], 'every run, in order')
        self.assertLessEqual(max(waiting), summary_tool.IN_FLIGHT * (os.cpu_count() or 1),
                             'at most a few per processor under way or waiting')

    def test_the_first_failure_ends_it(self):
        with self.assertRaisesRegex(summary_tool.InputError, 'run 5'):
            self.judge(fail_at=5)
        self.assertLessEqual(len(self.started), 6 + summary_tool.IN_FLIGHT * (os.cpu_count() or 1),
                             'the runs after the failure and those under way are not judged')


if __name__ == '__main__':
    unittest.main()
