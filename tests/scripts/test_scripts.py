"""Tests of run.sh, of ./run.sh DIR --all-drivers and of what the scripts share
(scripts/common.sh), run for real: real directories, a real path longer than
PATH_MAX, an exported CDPATH, real signals and a real X server, a loop-mounted
ext2 image, standard output closed, full or gone, and an LD_PRELOAD shim of
the tests' own (fault_shim.c) for a driver or C library that misbehaves.

    KESTRAVA_BUILD_DIR=build /usr/bin/python3 -m unittest discover -s tests/scripts

run.sh runs on the build tree of KESTRAVA_BUILD_DIR (default build/; ./test.sh
runs these tests on its plain build, so run.sh rebuilds nothing), with no
DISPLAY, so that it starts an X server of its own, and no standard input.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import types
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
RUN = os.path.join(ROOT, 'run.sh')
COMMON = os.path.join(ROOT, 'scripts', 'common.sh')
BUILD = os.path.abspath(os.environ.get('KESTRAVA_BUILD_DIR') or os.path.join(ROOT, 'build'))
sys.path.insert(0, os.path.join(ROOT, 'run'))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'support'))
import run_layout  # noqa: E402
from tamper import tamper_pixels  # noqa: E402

STAGE_FILES = run_layout.FILES
# a run without frame buffer objects stops at the clock, after these
BEFORE_CLOCK = STAGE_FILES[:3]


def default_signals():
    """In a child before its exec: the signals the scripts trap at their
    default, even where the tests were started with them ignored (a
    background job ignores SIGINT, nohup SIGHUP), since a shell cannot trap a
    signal that was ignored when it started."""
    for number in (signal.SIGHUP, signal.SIGINT, signal.SIGTERM):
        signal.signal(number, signal.SIG_DFL)


def processes():
    """{pid: (name, parent pid, start time)} of every process."""
    table = {}
    for entry in os.listdir('/proc'):
        if not entry.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % entry) as f:
                stat = f.read()
        except OSError:
            continue
        # the name stands in parentheses and may hold any character
        fields = stat[stat.rindex(')') + 2:].split()
        if fields[0] != 'Z':
            table[int(entry)] = (stat[stat.index('(') + 1:stat.rindex(')')], int(fields[1]), fields[19])
    return table


def descendants(table, pid, name):
    """The (pid, start time) of the processes called NAME below PID."""
    found, below, grown = set(), {pid}, True
    while grown:
        more = {p for p, (_, parent, _) in table.items() if parent in below} - below
        grown = bool(more)
        below |= more
    for p in below - {pid}:
        if table[p][0] == name:
            found.add((p, table[p][2]))
    return found


def report_verdicts(path):
    """{file name: verdict} of the files' sections of a report."""
    with open(path) as f:
        page = f.read()
    return dict(re.findall(r'data-file="([^"]+)".*?data-verdict="([^"]+)"', page, re.S))


class Run:
    """One run of run.sh: its status, standard output and error, and every X
    server it started (as (pid, start time), so that a reused pid is not
    mistaken for one), watched while it runs. WHEN(run, pid, table), polled,
    says when to send SIGINT: to run.sh alone, or with GROUP to its whole
    process group, as Ctrl-C in a terminal does."""

    def __init__(self, arguments, cwd, env=None, when=None, group=False):
        environment = dict(os.environ, KESTRAVA_BUILD_DIR=BUILD)
        environment.pop('DISPLAY', None)
        environment.update(env or {})
        self.servers, self.interrupted = set(), False
        with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
            process = subprocess.Popen([RUN] + arguments, cwd=cwd, env=environment, stdin=subprocess.DEVNULL,
                                       stdout=out, stderr=err, start_new_session=True, preexec_fn=default_signals)
            deadline = time.monotonic() + 300
            while process.poll() is None:
                table = processes()
                self.servers |= descendants(table, process.pid, 'Xvfb')
                if when and not self.interrupted and when(self, process.pid, table):
                    if group:
                        os.killpg(process.pid, signal.SIGINT)
                    else:
                        process.send_signal(signal.SIGINT)
                    self.interrupted = True
                if time.monotonic() > deadline:
                    os.killpg(process.pid, signal.SIGKILL)
                time.sleep(0.005)
            self.status = process.returncode
            out.seek(0)
            err.seek(0)
            self.stdout = out.read().decode(errors='replace')
            self.stderr = err.read().decode(errors='replace')

    def servers_left(self):
        """The servers of this run still running; they are stopped here."""
        table = processes()
        left = [pid for pid, started in self.servers if pid in table and table[pid][2] == started]
        for pid in left:
            os.kill(pid, signal.SIGKILL)
        return left

    def section(self, title):
        """The names of the files that the listing titled TITLE shows."""
        lines = self.stdout.splitlines()
        if title not in lines:
            return []
        names = []
        for line in lines[lines.index(title) + 1:]:
            if not line.startswith(('-', '  (none)')):
                break
            names.append(os.path.basename(line.split()[-1]))
        return names

    def verdicts(self):
        """{file name: verdict} from the verifier's lines."""
        return dict(m.groups() for m in re.finditer(r'^(\d_\w+\.tga): (.*)$', self.stdout, re.M))


class ScriptTestCase(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix='kestrava-scripts-test.')
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def directory(self, *parts):
        path = os.path.join(self.work, *parts)
        os.makedirs(path, exist_ok=True)
        return path

    def run_sh(self, arguments, cwd, **kw):
        """run.sh run as Run does it; it must leave no X server of its own."""
        run = Run(arguments, cwd, **kw)
        self.assertTrue(run.servers, 'run.sh started no X server of its own:\n' + run.stderr[-2000:])
        self.assertEqual(run.servers_left(), [], 'run.sh left its X server running')
        return run


class RunDirectoryTest(ScriptTestCase):
    def test_a_directory_it_cannot_enter_fails_before_anything_is_written(self):
        # longer than PATH_MAX (4096): mkdir -p makes it, cd cannot enter it
        deep = os.path.join(self.directory('deep'), *(['d' * 200] * 25))
        subprocess.run(['mkdir', '-p', deep], check=True)
        cwd = self.directory('caller')
        run = self.run_sh([deep], cwd)
        self.assertEqual(run.status, 1, run.stdout[-2000:])
        self.assertIn('run.sh: cannot enter the directory', run.stderr)
        self.assertEqual(os.listdir(cwd), [], "the run wrote into the caller's directory")
        self.assertNotIn('running the benchmark', run.stdout)

    def test_a_build_that_fails_stops_it_before_the_directory_is_made(self):
        broken = os.path.join(self.work, 'not a build tree')
        with open(broken, 'w'):
            pass
        for options in ([], ['--all-drivers']):
            with self.subTest(options=options):
                out = os.path.join(self.work, 'out')
                done = subprocess.run([RUN, out, '--platform', 'egl'] + options,
                                      env=environment({'KESTRAVA_BUILD_DIR': broken}), stdin=subprocess.DEVNULL,
                                      capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 1, done.stdout[-2000:] + done.stderr[-2000:])
                self.assertFalse(os.path.exists(out))
                self.assertNotIn('running the benchmark', done.stdout)

    def test_an_exported_cdpath_changes_nothing(self):
        # a relative DIR that CDPATH would find elsewhere
        elsewhere = self.directory('elsewhere')
        self.directory('elsewhere', 'out')
        cwd = self.directory('caller')
        run = self.run_sh(['out', '--gl-info'], cwd, env={'CDPATH': elsewhere})
        self.assertEqual(run.status, 0, run.stderr[-2000:])
        here = os.path.join(os.path.realpath(cwd), 'out')
        self.assertIn('running the benchmark in %s\n' % here, run.stdout)
        self.assertIn('GL_RENDERER: ', run.stdout)
        self.assertEqual(sorted(os.listdir(here)), ['expected', 'report.html', 'results.json'])
        self.assertEqual(os.listdir(os.path.join(elsewhere, 'out')), [])

    def test_on_egl_it_starts_no_x_server(self):
        cwd = self.directory('caller')
        run = Run(['out', '--platform', 'egl', '--gl-info'], cwd)
        self.assertEqual(run.status, 0, run.stderr[-2000:])
        self.assertIn('platform: egl\n', run.stdout)
        self.assertEqual(run.servers, set(), 'run.sh started an X server for the EGL platform')


class AllDriversEGLTest(ScriptTestCase):
    """./run.sh DIR --all-drivers --platform egl runs each EGL device: Mesa's
    software device once per Mesa driver, any other device once as it is,
    each in DIR/NAME with its own record; none of them is "not available" on
    this machine. The machine with one device that is no software device is
    the surfaceless platform, whose device gives each Mesa driver too."""

    def test_every_device_is_run_with_each_driver_it_offers(self):
        drivers = run_layout.DRIVERS
        cases = [
            ('device platform', {}, [(d + '-device0', d, '0: software (EGL_MESA_device_software)') for d in drivers]),
            ('one surfaceless device', {'KESTRAVA_EGL_SURFACELESS': '1'},
             [(d + '-device0', d, '0: surfaceless (EGL_MESA_platform_surfaceless)') for d in drivers]),
        ]
        for case, env, runs in cases:
            with self.subTest(case):
                cwd = self.directory(case.replace(' ', '-'))
                run = Run(['out', '--all-drivers', '--platform', 'egl', '--portable-filter'], cwd, env=env)
                self.assertEqual(run.status, 0, run.stdout[-3000:] + run.stderr[-2000:])
                self.assertNotIn('not available', run.stdout)
                self.assertEqual(run.servers, set(), 'an X server for the EGL platform')
                self.assertEqual(re.findall(r'(?m)^=== ([^:]+): ', run.stdout), [name for name, _, _ in runs])
                for name, driver, device in runs:
                    with open(os.path.join(cwd, 'out', name, 'results.json')) as f:
                        record = json.load(f)
                    self.assertEqual((record['status'], record['platform'], record['device']), (0, 'egl', device))
                    if driver:
                        self.assertTrue(record['gl']['GL_RENDERER'].startswith(driver), record['gl'])


class RunStampTest(ScriptTestCase):
    """Files an earlier run left in DIR are not this run's: not listed as
    written, and neither the verifier nor the report judges them."""

    def test_only_the_files_of_this_run_are_its_own(self):
        cwd = self.directory('caller')
        out = os.path.join(cwd, 'out')
        report = os.path.join(out, 'report.html')
        complete = self.run_sh(['out', '--portable-filter'], cwd)
        self.assertEqual(complete.status, 0, complete.stderr[-2000:])
        self.assertEqual(complete.section('files written:'), STAGE_FILES)
        self.assertEqual(set(complete.verdicts().values()), {'consistent'})
        self.assertEqual(report_verdicts(report), dict.fromkeys(STAGE_FILES, 'consistent'))

        # later runs in the same DIR: one that stops at the clock, one that
        # writes no file
        cases = [
            (['out'], {'MESA_EXTENSION_OVERRIDE': '-GL_EXT_framebuffer_object'}, 255, BEFORE_CLOCK),
            (['out', '--gl-info'], {}, 0, []),
        ]
        for arguments, env, status, written in cases:
            with self.subTest(arguments=arguments, env=env):
                run = self.run_sh(arguments, cwd, env=env)
                self.assertEqual(run.status, status, run.stderr[-2000:])
                left = [name for name in STAGE_FILES if name not in written]
                self.assertEqual(run.section('files written:'), written or ['(none)'])
                self.assertEqual(run.section('left from an earlier run (not this run\'s):'), left)
                verdicts = run.verdicts()
                for name in left:
                    self.assertEqual(verdicts.get(name), 'left from an earlier run', name)
                for name in written:
                    self.assertEqual(verdicts.get(name), 'consistent', name)
                for name in left:
                    self.assertNotIn(report_verdicts(report).get(name), ('consistent', 'inconsistent'), name)


def environment(env=None):
    """run.sh's environment as Run gives it: the build tree, no DISPLAY."""
    found = dict(os.environ, KESTRAVA_BUILD_DIR=BUILD)
    found.pop('DISPLAY', None)
    found.update(env or {})
    return found


def load_record(directory):
    with open(os.path.join(directory, 'results.json'), encoding='utf-8') as f:
        return json.load(f)


def junit_suites(path):
    """{suite name: {case name: 'failure' | 'skipped' | 'passed'}} of a JUnit file."""
    return {suite.get('name'): {case.get('name'): 'failure' if case.find('failure') is not None else
                                'skipped' if case.find('skipped') is not None else 'passed'
                                for case in suite.findall('testcase')}
            for suite in ET.parse(path).getroot().findall('testsuite')}


SHIM_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'fault_shim.c')


def shim(work):
    """The tests' LD_PRELOAD shim (fault_shim.c), built in WORK."""
    path = os.path.join(work, 'fault_shim.so')
    subprocess.run(['gcc', '-shared', '-fPIC', '-o', path, SHIM_SOURCE], check=True)
    return path


# a complete run that needs no X server
EGL_RUN = ['--platform', 'egl', '--portable-filter']


class RunTruthTest(ScriptTestCase):
    """What a single ./run.sh says is the truth: its status carries the
    verdict, its files are told from earlier ones on DIR's own filesystem,
    no page of an earlier run survives a run that does not finish, and its
    status does not depend on whether its own output could be written."""

    def test_the_status_carries_the_verdict(self):
        cases = [  # name, environment, a file in place of DIR/expected, the status
            ('a file inconsistent', {'LD_PRELOAD': shim(self.work), 'KESTRAVA_SHIM_RAND': '1'},  # a noise not rand()'s
             False, 1),
            ('the files not checked', {}, True, 2),  # no directory for the expected images
        ]
        for name, env, taken, status in cases:
            with self.subTest(name):
                cwd = self.directory(name.replace(' ', '-'))
                if taken:
                    with open(os.path.join(self.directory(cwd, 'out'), 'expected'), 'w'):
                        pass
                run = Run(['out'] + EGL_RUN, cwd, env=env)
                self.assertEqual(run.status, status, run.stdout[-2000:] + run.stderr[-2000:])
                self.assertNotIn('unbound variable', run.stderr)
                if status == 1:
                    record = load_record(os.path.join(cwd, 'out'))
                    self.assertEqual(record['status'], 0)  # the program's own
                    self.assertEqual(record['files'][2]['verdict'], 'inconsistent')

    def test_a_filesystem_of_whole_seconds_keeps_the_runs_files_its_own(self):
        if os.geteuid() != 0:
            self.skipTest('loop-mounting an ext2 image needs root')
        image, mount = os.path.join(self.work, 'ext2.img'), self.directory('mnt')
        subprocess.run(['truncate', '-s', '16M', image], check=True)
        # 128-byte inodes: ext2 keeps whole seconds
        subprocess.run(['mkfs.ext2', '-q', '-F', '-I', '128', image], check=True, capture_output=True)
        subprocess.run(['mount', '-o', 'loop', image, mount], check=True)
        self.addCleanup(subprocess.run, ['umount', mount])
        for attempt in ('first', 'again'):
            with self.subTest(attempt):
                run = Run([os.path.join(mount, 'out')] + EGL_RUN, self.work)
                self.assertEqual(run.status, 0, run.stdout[-2000:] + run.stderr[-2000:])
                self.assertEqual(run.section('files written:'), STAGE_FILES)
                self.assertEqual(run.section('left from an earlier run (not this run\'s):'), [])
                self.assertEqual(set(run.verdicts().values()), {'consistent'})
                self.assertEqual(report_verdicts(os.path.join(mount, 'out', 'report.html')),
                                 dict.fromkeys(STAGE_FILES, 'consistent'))
        self.assertEqual([n for n in os.listdir(os.path.join(mount, 'out')) if n.startswith('.')], [])

    def test_files_dated_in_the_future_stay_an_earlier_runs(self):
        cwd = self.directory('caller')
        out = os.path.join(cwd, 'out')
        cases = [  # later runs after the clock was stepped back a day: options, environment, files written
            (['--gl-info'], {}, []),
            ([], {'MESA_EXTENSION_OVERRIDE': '-GL_EXT_framebuffer_object'}, BEFORE_CLOCK),
        ]
        for options, env, written in cases:
            with self.subTest(options=options, env=env):
                complete = Run(['out'] + EGL_RUN, cwd)
                self.assertEqual(complete.status, 0, complete.stderr[-2000:])
                tomorrow = time.time() + 24 * 3600
                for name in STAGE_FILES:
                    os.utime(os.path.join(out, name), (tomorrow, tomorrow))
                run = Run(['out', '--platform', 'egl'] + options, cwd, env=env)
                left = [name for name in STAGE_FILES if name not in written]
                self.assertEqual(run.section('files written:'), written or ['(none)'])
                self.assertEqual(run.section('left from an earlier run (not this run\'s):'), left)
                verdicts, page = run.verdicts(), report_verdicts(os.path.join(out, 'report.html'))
                for name in STAGE_FILES:
                    self.assertEqual(verdicts.get(name), 'consistent' if name in written else
                                     'left from an earlier run', name)
                    self.assertEqual(page.get(name), 'consistent' if name in written else 'left', name)

    def test_no_page_of_an_earlier_run_survives_one_that_does_not_finish(self):
        cwd = self.directory('caller')
        out = os.path.join(cwd, 'out')
        run = Run(['out'] + EGL_RUN, cwd)
        self.assertEqual(run.status, 0, run.stderr[-2000:])
        pages = ['report.html', 'results.json', 'index.html', 'results.xml']
        for name in pages[2:]:  # as an earlier --all-drivers run in the same DIR leaves them
            with open(os.path.join(out, name), 'w') as f:
                f.write('status 0, all consistent')
        interrupted = Run(['out'] + EGL_RUN, cwd, when=lambda run, pid, table: bool(
            descendants(table, pid, 'kestrava-bench')))
        self.assertTrue(interrupted.interrupted)
        self.assertEqual(interrupted.status, -signal.SIGINT)
        self.assertEqual([name for name in pages if os.path.exists(os.path.join(out, name))], ['report.html'])
        with open(os.path.join(out, 'report.html')) as f:
            self.assertIn('id="unfinished"', f.read())
        # every driver: its page and JUnit file say it did not finish until it does
        interrupted = Run(['out', '--all-drivers'] + EGL_RUN, cwd, when=lambda run, pid, table: os.path.exists(
            os.path.join(out, 'llvmpipe-device0', 'report.html')))
        self.assertTrue(interrupted.interrupted)
        self.assertEqual(interrupted.status, -signal.SIGINT)
        self.assertEqual(junit_suites(os.path.join(out, 'results.xml')), {'run': {'finished': 'failure'}})
        with open(os.path.join(out, 'index.html')) as f:
            self.assertIn('id="unfinished"', f.read())
        self.assertFalse(os.path.exists(os.path.join(out, 'results.json')))

    def test_lost_output_changes_no_status_but_an_answers(self):
        cases = [  # how standard output is lost, the options, the status
            ('a full disk', '"$@" >/dev/full', EGL_RUN, 0),
            ('closed', '"$@" >&-', EGL_RUN, 0),
            ('a reader gone', '"$@" | head -n 1 >/dev/null', EGL_RUN, 0),
            ('every driver to a full disk', '"$@" >/dev/full', ['--all-drivers', '--platform', 'egl', '--gl-info'], 0),
            ('an answer to a full disk', '"$@" >/dev/full', ['--platform', 'egl', '--gl-info'], 2),
            ('an answer closed', '"$@" >&-', ['--platform', 'egl', '--gl-info'], 2),
        ]
        for name, command, options, status in cases:
            with self.subTest(name):
                out = os.path.join(self.work, name.replace(' ', '-'))
                done = subprocess.run(['bash', '-c', command + '; echo "status ${PIPESTATUS[0]}" >&2', 'bash', RUN,
                                       out] + options, env=environment(), stdin=subprocess.DEVNULL,
                                      capture_output=True, text=True, timeout=300)
                self.assertEqual(done.stderr.splitlines()[-1], 'status %d' % status, done.stderr[-3000:])
                if '--all-drivers' in options:
                    self.assertEqual(list(junit_suites(os.path.join(out, 'results.xml'))),
                                     [driver + '-device0' for driver in run_layout.DRIVERS])
                elif status == 0:
                    self.assertEqual(report_verdicts(os.path.join(out, 'report.html')),
                                     dict.fromkeys(STAGE_FILES, 'consistent'))
                else:
                    self.assertIn('run.sh: cannot write to standard output', done.stderr)

    def test_the_directory_and_platform_are_the_ones_given(self):
        cwd = self.directory('caller')
        run = Run(['out\n', '--platform', 'egl', '--gl-info'], cwd)  # a name ending in a newline
        self.assertEqual(run.status, 0, run.stderr[-2000:])
        self.assertEqual(sorted(os.listdir(cwd)), ['out\n'])
        cases = [  # the options, whether an X server is needed, the platform the program takes
            (['--platform', 'egl', '--platform', 'glx'], True, 'glx'),
            (['--platform', 'glx', '--platform', 'egl'], False, 'egl'),
        ]
        for options, x_server, platform in cases:
            with self.subTest(options=options):
                run = Run(['out'] + options + ['--gl-info'], cwd)
                self.assertEqual(run.status, 0, run.stderr[-2000:])
                self.assertIn('platform: %s\n' % platform, run.stdout)
                self.assertEqual(bool(run.servers), x_server)
                self.assertEqual(run.servers_left(), [])


class ProgramAnswerTest(unittest.TestCase):
    """An answer of the program's (--help, --gl-info, --list-devices) that
    cannot reach the caller, standard output being closed, is status 2."""

    def test_an_answer_to_a_closed_standard_output_is_status_2(self):
        for options in (['--help'], ['--platform', 'egl', '--gl-info'], ['--platform', 'egl', '--list-devices']):
            with self.subTest(options=options), tempfile.TemporaryDirectory() as cwd:
                done = subprocess.run(['bash', '-c', '"$@" >&-', 'bash', os.path.join(BUILD, 'kestrava-bench')] +
                                      options, cwd=cwd, env=environment(), capture_output=True, text=True,
                                      timeout=120)
                self.assertEqual(done.returncode, 2, done.stderr)
                self.assertIn('error: cannot write to standard output', done.stderr)


class AllDriversTest(ScriptTestCase):
    """./run.sh DIR --all-drivers: each driver in a column of its own,
    whatever the environment, and an error of the command line or the
    environment said in one line with status 2, not shown as skips."""

    DRIVERS = run_layout.DRIVERS

    def test_an_error_of_the_command_line_or_environment_is_status_2(self):
        cases = [  # the options, the environment, what the line says
            (['--no-such-option'], {}, "unknown option '--no-such-option'"),
            (['--help'], {}, '--help'),
            (['--list-devices'], {}, '--list-devices'),
            ([], {'DISPLAY': ':3999'}, 'no OpenGL context'),
            (['--platform', 'egl'], {'GALLIUM_DRIVER': 'softpipe'}, 'GALLIUM_DRIVER'),
            (['--platform', 'egl', '--device', '7'], {}, 'no EGL device 7'),
        ]
        for index, (options, env, line) in enumerate(cases):
            with self.subTest(options=options, env=env):
                out = os.path.join(self.work, 'out%d' % index)
                done = subprocess.run([RUN, out, '--all-drivers'] + options, env=environment(env),
                                      stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=300)
                self.assertEqual(done.returncode, 2, done.stdout[-2000:] + done.stderr[-2000:])
                self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                self.assertTrue(done.stderr.startswith('run.sh: '), done.stderr)
                self.assertIn(line, done.stderr)
                self.assertEqual(os.listdir(out) if os.path.exists(out) else [], [])

    def test_every_driver_of_egl_in_a_column_of_its_own(self):
        spaced = self.directory('temporary files')
        renderer = 'llvmpipe (LLVM, named by every driver)'
        cases = [  # name, environment, the drivers that must be available
            ('a TMPDIR with a space', {'TMPDIR': spaced}, self.DRIVERS),
            ('the surfaceless platform', {'KESTRAVA_EGL_SURFACELESS': '1'}, self.DRIVERS),
            ('drivers that name another renderer', {'LD_PRELOAD': shim(self.work), 'KESTRAVA_SHIM_RENDERER': renderer},
             ['llvmpipe']),
        ]
        for name, env, available in cases:
            with self.subTest(name):
                out = os.path.join(self.work, name.replace(' ', '-'))
                if name == cases[0][0]:  # a single run first in the same DIR
                    single = Run([out, '--platform', 'egl', '--gl-info'], self.work)
                    self.assertEqual(single.status, 0, single.stderr[-2000:])
                done = subprocess.run([RUN, out, '--all-drivers', '--platform', 'egl', '--gl-info'],
                                      env=environment(env), stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                      timeout=300)
                self.assertEqual(done.returncode, 0, done.stdout[-3000:] + done.stderr[-3000:])
                columns = [driver + '-device0' for driver in self.DRIVERS]
                suites = junit_suites(os.path.join(out, 'results.xml'))
                self.assertEqual(list(suites), columns)
                self.assertFalse(os.path.exists(os.path.join(out, 'results.json')))
                for driver, column in zip(self.DRIVERS, columns):
                    record = load_record(os.path.join(out, column))
                    self.assertEqual(record.get('available') is not False, driver in available, (column, record))
                    if driver not in available:
                        self.assertEqual(record['why'], 'asked for %s, the context is %s' % (driver, renderer))
                        self.assertEqual(suites[column], {'available': 'skipped'})
                # and the summary of DIR reads these runs, not an earlier one
                summary = subprocess.run([sys.executable, os.path.join(ROOT, 'scripts', 'summary.py'), '-o',
                                          os.path.join(out, 'again'), '--as-recorded', out], capture_output=True)
                self.assertEqual(summary.returncode, 0, summary.stderr)
                self.assertEqual(list(junit_suites(os.path.join(out, 'again', 'results.xml'))), columns)


class SummaryClockTest(ScriptTestCase):
    """The clock of a run made in a time zone far from UTC, copied without its
    files' times and summarised in another zone, is judged at the time the
    run recorded."""

    def test_the_clock_is_judged_in_the_runs_own_zone(self):
        out = os.path.join(self.work, 'out')
        run = Run([out] + EGL_RUN, self.work, env={'TZ': 'Pacific/Kiritimati'})  # UTC+14
        self.assertEqual(run.status, 0, run.stderr[-2000:])
        copy = os.path.join(self.work, 'copy')
        shutil.copytree(out, copy, copy_function=shutil.copy)  # the files' times lost
        later = time.time() + 5 * 3600
        for name in STAGE_FILES:
            os.utime(os.path.join(copy, name), (later, later))
        for zone in ('America/Adak', 'UTC'):  # UTC-10, and UTC itself
            with self.subTest(zone=zone):
                done = subprocess.run([sys.executable, os.path.join(ROOT, 'scripts', 'summary.py'), '-o',
                                       os.path.join(self.work, 'summary-' + zone.replace('/', '-')), copy],
                                      env=dict(environment(), TZ=zone), capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)


class RunRecordTest(ScriptTestCase):
    """One pass: the program's own record and the verifier's verdicts make
    results.json, and every path in it names a file that stays."""

    def test_the_record_holds_the_run_and_its_expected_images_stay(self):
        cwd = self.directory('caller')
        out = os.path.join(cwd, 'out')
        run = self.run_sh(['out', '--portable-filter', '--check-state'], cwd)
        self.assertEqual(run.status, 0, run.stderr[-2000:])
        with open(os.path.join(out, 'results.json')) as f:
            record = json.load(f)
        program = record['program']
        self.assertEqual((program['status'], program['failure'], record['failure']), (0, None, None))
        self.assertEqual([f['name'] for f in program['files']], STAGE_FILES)
        self.assertEqual(record['gl'], program['gl'])
        self.assertIn('GL_RENDERER', record['gl'])
        # the five state checks and the released one, all passed, as the program printed them
        self.assertEqual([c['verdict'] for c in record['checks']], ['passed'] * 6)
        self.assertEqual(run.stdout.count('\tstate record consistent with OpenGL'), 5)

        # a file changed after the run: the report of the directory as it
        # stands keeps the expected image in DIR/expected, after its log is gone
        tamper_pixels(os.path.join(out, '2_noise.tga'), [0], colour=bytes(4))
        log = os.path.join(self.work, 'log')
        os.makedirs(log)
        for name in ('stdout', 'stderr'):
            open(os.path.join(log, name), 'w').close()
        command = '. "$1/scripts/common.sh" && kestrava_start_x && kestrava_report "$2" 0 started "$3"'
        done = subprocess.run(['bash', '-c', command, 'report', ROOT, out, log], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn('2_noise.tga: inconsistent: ', done.stdout)
        shutil.rmtree(log)
        with open(os.path.join(out, 'results.json')) as f:
            record = json.load(f)
        expected = [f['expected'] for f in record['files'] if f['expected']]
        self.assertEqual(expected, [os.path.join(os.path.realpath(out), 'expected', '2_noise.expected.tga')])
        self.assertTrue(os.path.isfile(expected[0]))


class RunSignalTest(ScriptTestCase):
    """SIGINT stops run.sh (it dies of it) and the X server it started, at
    any moment: while the server starts and while the program runs, sent to
    run.sh alone or, as Ctrl-C sends it, to its whole process group."""

    def test_sigint_stops_the_server_it_started(self):
        moments = [
            ('while Xvfb starts', lambda run, pid, table: bool(run.servers)),
            ('while the program runs', lambda run, pid, table: bool(descendants(table, pid, 'kestrava-bench'))),
        ]
        for moment, when in moments:
            for group in (False, True):
                with self.subTest(moment, group=group):
                    cwd = self.directory(moment.replace(' ', '-') + str(group))
                    run = self.run_sh(['out', '--portable-filter'], cwd, when=when, group=group)
                    self.assertTrue(run.interrupted, 'the moment never came')
                    self.assertEqual(run.status, -signal.SIGINT, run.stdout[-2000:] + run.stderr[-2000:])
                    if moment == 'while Xvfb starts':
                        self.assertFalse(os.path.exists(os.path.join(cwd, 'out')), 'the run went on')


class ExitHandlerTest(unittest.TestCase):
    """The scripts' one exit handler (kestrava_at_exit): its commands run on
    a plain exit and on each signal it takes, after which the script dies of
    that signal."""

    def test_cleanup_runs_on_every_way_out(self):
        # and the scripts' temporary directory (kestrava_temp_dir), made in TMPDIR, goes with all it holds
        script = ('. "$1"; kestrava_at_exit touch "$2/first"; kestrava_at_exit touch "$2/second"; '
                  'kestrava_temp_dir scratch test && touch "$scratch/file" && echo "$scratch"; '
                  'echo ready; [ "$3" = exit ] && exit 3; while :; do kestrava_nap; done')
        for how in ['exit', signal.SIGHUP, signal.SIGINT, signal.SIGPIPE, signal.SIGTERM]:
            with self.subTest(how=str(how)), tempfile.TemporaryDirectory() as work:
                process = subprocess.Popen(['bash', '-c', script, 'bash', COMMON, work, str(how)],
                                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                           env=dict(os.environ, TMPDIR=work),
                                           preexec_fn=default_signals)
                scratch = process.stdout.readline().decode().rstrip('\n')
                self.assertEqual(os.path.dirname(scratch), work)
                self.assertTrue(os.path.basename(scratch).startswith('kestrava-test.'), scratch)
                self.assertTrue(os.path.isfile(os.path.join(scratch, 'file')))
                self.assertEqual(process.stdout.readline(), b'ready\n')
                if how != 'exit':
                    process.send_signal(how)
                self.assertEqual(process.wait(timeout=30), 3 if how == 'exit' else -how)
                process.stdout.close()
                self.assertEqual(sorted(os.listdir(work)), ['first', 'second'])

    def test_a_nap_waits(self):
        # the polling loops' wait (kestrava_nap, read -t): a tenth of a second
        # each time, not a loop that spins, as it would on a pipe that is
        # closed at once; and a wait that ran out is no failure
        script = '. "$1"; for i in 1 2 3 4 5 6 7 8 9 10; do kestrava_nap || exit 1; done'
        start = time.monotonic()
        run = subprocess.run(['bash', '-c', script, 'bash', COMMON], stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=60)
        self.assertGreaterEqual(time.monotonic() - start, 0.9)
        self.assertEqual(run.returncode, 0, run.stderr)


class StartXTest(unittest.TestCase):
    """kestrava_start_x on a machine where a server was killed while it took
    its lock (run.sh interrupted while Xvfb starts leaves /tmp/.tXN-lock): a
    new server on N waits on that lock for some seconds before it takes the
    display over, so N is passed over, and the display handed out is one that
    listens and keeps its state between clients."""

    def test_a_half_taken_lock_is_passed_over(self):
        free = next(n for n in range(90, 200) if not any(
            os.path.exists(path % n) for path in ('/tmp/.X%d-lock', '/tmp/.tX%d-lock', '/tmp/.X11-unix/X%d')))
        stale = '/tmp/.tX%d-lock' % free
        with open(stale, 'x'):
            pass
        # a server that gives up waiting on it removes it itself
        self.addCleanup(lambda: os.path.exists(stale) and os.remove(stale))
        script = '. "$1"; kestrava_start_x || exit 1; echo "$DISPLAY"; [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ]'
        environment = dict(os.environ)
        environment.pop('DISPLAY', None)
        run = subprocess.run(['bash', '-c', script, 'bash', COMMON], env=environment, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertNotEqual(run.stdout.strip(), ':%d' % free)

    # One X client: "set" puts a property on the root window and leaves,
    # "get" prints the property (empty when there is none).
    ROOT_PROPERTY = r'''
import ctypes, sys
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
display = x.XOpenDisplay(None)
if not display:
    sys.exit('no display')
root = x.XDefaultRootWindow(display)
name = x.XInternAtom(display, b'KESTRAVA_MARK', 0)
if sys.argv[1] == 'set':
    x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                  ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x.XChangeProperty(display, root, name, 31, 8, 0, b'kept', 4)  # 31: XA_STRING, 0: PropModeReplace
else:
    kind, size, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_char_p()
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong] + [ctypes.c_void_p] * 5
    x.XGetWindowProperty(display, root, name, 0, 16, 0, 0, ctypes.byref(kind), ctypes.byref(size),
                         ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
    print((data.value or b'').decode())
x.XCloseDisplay(display)
'''

    def test_the_server_is_not_reset_when_its_last_client_leaves(self):
        # An X server resets when its last client leaves, and a client that
        # connects during the reset is refused ("failed to open display"):
        # the tests run the program one process after another on one server,
        # so without -noreset one start in some thousands failed. A reset
        # shows as the loss of what the clients left on the root window.
        script = ('. "$1"; kestrava_start_x || exit 1; "$2" -c "$3" set && sleep 0.5 && "$2" -c "$3" get')
        environment = dict(os.environ)
        environment.pop('DISPLAY', None)
        run = subprocess.run(['bash', '-c', script, 'bash', COMMON, sys.executable, self.ROOT_PROPERTY],
                             env=environment, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertEqual(run.stdout, 'kept\n', run.stderr)


class FuzzScriptTest(unittest.TestCase):
    """scripts/fuzz.sh refuses what it cannot run before it builds anything:
    a typo must not cost a build of the fuzz targets, nor fuzz all of them
    for an hour."""

    def test_a_bad_count_or_target_is_refused_before_the_build(self):
        fuzz = os.path.join(ROOT, 'scripts', 'fuzz.sh')
        with tempfile.TemporaryDirectory() as work:
            tree = os.path.join(work, 'build-fuzz')
            for arguments, named in ((['5', 'nope'], "'nope'"), (['5', 'verify_file', '../corpus'], "'../corpus'"),
                                     (['5', 'verify_file', ''], "''"), (['5', '.'], "'.'"),
                                     (['0'], 'usage'), (['ten', 'verify_file'], 'usage')):
                with self.subTest(arguments=arguments):
                    done = subprocess.run([fuzz] + arguments, stdin=subprocess.DEVNULL, capture_output=True,
                                          text=True, env=dict(os.environ, KESTRAVA_FUZZ_BUILD=tree), timeout=60)
                    self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                    self.assertEqual(len(done.stderr.splitlines()), 1, done.stderr)
                    self.assertIn(named, done.stderr)
                    self.assertEqual(done.stdout, '')
                    self.assertFalse(os.path.exists(tree), 'the fuzz targets were built')


class ValgrindLogTest(unittest.TestCase):
    """valgrind.sh's verdict on a memcheck log (scripts/valgrind_log.sh): a
    lost block is the project's when a frame of its allocation stack is the
    project's, named by its source file in a build with debug information
    and only by the executable in one without (a Release build)."""

    OBJECTS = '/work/build'
    HEAD = ('==7== Memcheck, a memory error detector\n'
            '==7== HEAP SUMMARY:\n'
            '==7==     in use at exit: 4,096 bytes in 3 blocks\n')
    TAIL = ('==7== LEAK SUMMARY:\n'
            '==7==    definitely lost: 64 bytes in 1 blocks\n'
            '==7==    indirectly lost: 0 bytes in 0 blocks\n'
            '==7== \n'
            '==7== ERROR SUMMARY: %d errors from %d contexts (suppressed: 0 from 0)\n')

    @staticmethod
    def record(*frames):
        lines = ['==7== 64 bytes in 1 blocks are definitely lost in loss record 3 of 9',
                 '==7==    at 0x4848899: malloc (in /usr/libexec/valgrind/vgpreload_memcheck-amd64-linux.so)']
        lines += ['==7==    by 0x%x: %s' % (0x10000 + i, frame) for i, frame in enumerate(frames)]
        return '\n'.join(lines) + '\n==7== \n'

    def check(self, text):
        """The verdict on a log of TEXT."""
        with tempfile.NamedTemporaryFile('w', suffix='.log') as log:
            log.write(text)
            log.flush()
            script = '. "$1"; kestrava_check_valgrind_log "$2" "$3"'
            return subprocess.run(['bash', '-c', script, 'bash', os.path.join(ROOT, 'scripts', 'valgrind_log.sh'),
                                   log.name, self.OBJECTS], capture_output=True, text=True, timeout=30)

    def verdict(self, body, errors=0):
        """The verdict on a finished log of BODY's loss records."""
        return self.check(self.HEAD + body + self.TAIL % (errors, errors))

    def test_a_lost_block_is_the_projects_with_or_without_debug_information(self):
        driver = 'dri_create_context (in /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so)'
        cases = [
            ('debug information', self.record('CGLTexture_2D::CGLTexture_2D(int, int) (gl/texture/Texture.cpp:88)',
                                              driver), 1),
            ('Release build', self.record('CGLTexture_2D::CGLTexture_2D(int, int) (in %s/kestrava-bench)'
                                          % self.OBJECTS, driver), 1),
            ('Release build of the tests', self.record('main (in %s/tests/gl_tests)' % self.OBJECTS), 1),
            ("the driver's own", self.record(driver, 'glXCreateContext (in /usr/lib/x86_64-linux-gnu/libGLX.so.0)'), 0),
            ('another build tree', self.record('main (in %s-old/kestrava-bench)' % self.OBJECTS), 0),
        ]
        for name, body, status in cases:
            with self.subTest(name):
                run = self.verdict(body)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                if status:
                    self.assertIn("1 lost blocks from the project's code", run.stdout)

    def test_memory_errors_and_an_unfinished_log_fail(self):
        self.assertEqual(self.verdict('', errors=2).returncode, 1)
        run = self.check(self.HEAD)
        self.assertEqual(run.returncode, 1)
        self.assertIn('valgrind did not finish', run.stdout)


def targets_of(build):
    """The targets of build tree BUILD."""
    listing = subprocess.run(['cmake', '--build', build, '--target', 'help'], check=True,
                             stdout=subprocess.PIPE, text=True).stdout
    return [line[4:] for line in listing.splitlines() if line.startswith('... ')]


def cache_value(build, name):
    """The value of NAME in BUILD's CMake cache, or None."""
    with open(os.path.join(build, 'CMakeCache.txt')) as f:
        for line in f:
            if line.startswith(name + ':'):
                return line.rstrip('\n').split('=', 1)[1]
    return None


def kestrava_build(preset, build, *targets):
    """kestrava_build PRESET BUILD TARGETS..., as the scripts call it."""
    return subprocess.run(['bash', '-c', '. "$1"; shift; kestrava_build "$@"', 'bash', COMMON, preset, build]
                          + list(targets), stdin=subprocess.DEVNULL, capture_output=True, text=True)


class BuildTest(unittest.TestCase):
    """The scripts' one way to build (kestrava_build): a new tree is made with
    the preset asked for; the run's own tree is the only existing one they
    configure again, and only for the tests' preset (dev); any other is built
    as it stands."""

    def test_a_new_build_tree_of_run_sh_has_no_test_and_no_benchmark(self):
        with tempfile.TemporaryDirectory() as build:
            done = kestrava_build('run', build, 'help')
            self.assertEqual(done.returncode, 0, done.stderr)
            targets = targets_of(build)
            self.assertIn('kestrava-bench', targets)
            self.assertIn('kestrava-verify', targets)
            self.assertEqual([t for t in targets if t.endswith('_tests') or 'bench' in t and t != 'kestrava-bench'],
                             [])

    def test_only_the_run_s_own_tree_is_configured_again(self):
        # (how the tree was made, the preset then asked for, the tests it then has, whether a note says why);
        # test.sh's build/ has the tests: ./run.sh on it, whoever configured it, must not turn them off
        cases = [
            ('run', 'dev', 'ON', False),
            ('run', 'bench', 'OFF', True),
            ('bench', 'dev', 'OFF', True),
            ('by hand', 'dev', 'OFF', True),
            ('by hand with the tests', 'run', 'ON', False),
            ('dev', 'run', 'ON', False),
        ]
        for made, asked, tests, note in cases:
            with self.subTest(made=made, asked=asked), tempfile.TemporaryDirectory() as build:
                if made.startswith('by hand'):
                    subprocess.run(['cmake', '-S', ROOT, '-B', build,
                                    '-DKESTRAVA_TESTS=%s' % ('ON' if made.endswith('with the tests') else 'OFF'),
                                    '-DKESTRAVA_BENCHMARKS=OFF'], check=True, stdout=subprocess.DEVNULL)
                else:
                    self.assertEqual(kestrava_build(made, build, 'help').returncode, 0)
                done = kestrava_build(asked, build, 'help')
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(cache_value(build, 'KESTRAVA_TESTS'), tests)
                self.assertEqual('unit_tests' in targets_of(build), tests == 'ON')
                self.assertEqual('it is built as it stands' in done.stderr, note, done.stderr)


class CTestPropertiesTest(unittest.TestCase):
    """Every test of the build tree has a time limit and the labels of the
    tiers (ctest -L): exactly one of unit, gl and program, and the driver of
    each test on OpenGL; so a test added where the labels are not given
    fails here instead of running for ever or in no tier."""

    def test_every_test_has_a_time_limit_and_its_labels(self):
        if cache_value(BUILD, 'KESTRAVA_TESTS') != 'ON':
            self.skipTest('%s has no tests configured' % BUILD)
        listing = subprocess.run(['ctest', '--show-only=json-v1'], cwd=BUILD, check=True,
                                 stdout=subprocess.PIPE, text=True).stdout
        for test in json.loads(listing)['tests']:
            properties = {p['name']: p['value'] for p in test.get('properties', [])}
            labels = set(properties.get('LABELS', []))
            with self.subTest(test['name']):
                self.assertGreater(properties.get('TIMEOUT', 0), 0)
                kinds = labels & {'unit', 'gl', 'program'}
                self.assertEqual(len(kinds), 1, labels)
                drivers = labels & set(run_layout.DRIVERS)
                self.assertEqual(len(drivers), 0 if kinds == {'unit'} else 1, labels)
                self.assertEqual(labels - kinds - drivers - {'egl'}, set())


class WrittenSinceTest(unittest.TestCase):
    """A run's files against its stamp: the scripts' listing
    (kestrava_list_written) and the verifier's --written-since draw the same
    line, to the nanosecond: a file of the stamp's own time is the run's,
    one a nanosecond older is left from an earlier run."""

    def test_the_listing_and_the_verifier_agree_at_the_stamps_time(self):
        with tempfile.TemporaryDirectory() as work:
            stamp = os.path.join(work, 'stamp')
            out = os.path.join(work, 'out')
            os.mkdir(out)
            with open(stamp, 'w'):
                pass
            since = os.stat(stamp).st_mtime_ns
            offsets = {'0_empty.tga': -10 ** 9, '1_empty.tga': -1, '2_noise.tga': 0, '3_clock.tga': 1}
            for name, offset in offsets.items():
                with open(os.path.join(out, name), 'w') as f:
                    f.write('not an image\n')
                os.utime(os.path.join(out, name), ns=(since + offset, since + offset))
            left = sorted(name for name, offset in offsets.items() if offset < 0)
            written = sorted(name for name, offset in offsets.items() if offset >= 0)
            listing = subprocess.run(['bash', '-c', '. "$1"; kestrava_list_written "$2" "$3"', 'bash', COMMON, out,
                                      stamp], check=True, stdout=subprocess.PIPE, text=True).stdout
            # read as the listing and the verdicts of a run of run.sh are
            output = types.SimpleNamespace(stdout=listing)
            self.assertEqual(Run.section(output, 'files written:'), written)
            self.assertEqual(Run.section(output, 'left from an earlier run (not this run\'s):'), left)
            verify = subprocess.run([os.path.join(BUILD, 'kestrava-verify'), '--written-since', stamp, out],
                                    stdout=subprocess.PIPE, text=True)
            verdicts = Run.verdicts(types.SimpleNamespace(stdout=verify.stdout))
            self.assertEqual(sorted(name for name, verdict in verdicts.items()
                                    if verdict == 'left from an earlier run'), left, verify.stdout)
            for name in written:
                self.assertTrue(verdicts[name].startswith('inconsistent'), verify.stdout)


class StepsTest(unittest.TestCase):
    """test.sh's last line names every step that failed, and its status says
    whether one did."""

    def test_the_summary_names_the_failed_steps(self):
        cases = [
            ([('build of build', 'true'), ('ctest in build', 'true')], 0, 'all tests passed'),
            ([('build of build-sanitize', 'false'), ('package', 'true'), ('valgrind', 'exit 3')], 1,
             'FAILED: build of build-sanitize, valgrind'),
        ]
        for steps, status, last in cases:
            with self.subTest(last):
                script = '. "$1"; ' + ''.join('kestrava_step "%s" bash -c "%s"; ' % step for step in steps) + \
                    'kestrava_steps_result'
                done = subprocess.run(['bash', '-c', script, 'bash', COMMON], stdout=subprocess.PIPE, text=True)
                self.assertEqual(done.returncode, status)
                self.assertEqual(done.stdout.splitlines()[-1], last)


if __name__ == '__main__':
    unittest.main()
