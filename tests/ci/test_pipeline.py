#!/usr/bin/python3
"""The project's CI pipeline (.gitlab-ci.yml) run here as a runner would run
it: gitlab-ci-local's shell executor (scripts/ci_local.sh), each job in its
own directory, in a copy of this checkout (its files as they stand,
committed in a repository of their own). The matrix is cut to one Mesa
driver per platform (KESTRAVA_DRIVERS=llvmpipe) to keep it short.

    /usr/bin/python3 -m unittest discover -s tests/ci -p 'test_*.py'

Every job passes; the run jobs' artifacts are where the summary job finds
them; the summary's JUnit file is read by junitparser; and a planted
regression, a changed expected result or an image changed in a job's
artifact, fails the summary job alone, with the regression named.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from junitparser import Failure, JUnitXml

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
sys.path.insert(0, os.path.join(ROOT, 'tools'))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'support'))
from kestrava_tools.expectations import RERUN_NAME  # noqa: E402
from tamper import tamper_pixels  # noqa: E402

TOOL = os.path.join(ROOT, 'scripts', 'ci_local.sh')
SMALL = ['--variable', 'KESTRAVA_DRIVERS=llvmpipe']
JOB_LINE = re.compile(r'^\s*(PASS|FAIL|WARN)\s+(\S.*?)\s*$')


def copy_checkout(target):
    """The checkout's files (tracked and new, not ignored) in a repository of their own."""
    names = subprocess.run(['git', 'ls-files', '-co', '--exclude-standard', '-z'], cwd=ROOT, check=True,
                           capture_output=True).stdout.split(b'\0')
    for name in filter(None, names):
        source = os.path.join(ROOT.encode(), name)
        if not os.path.lexists(source):  # deleted, not yet committed
            continue
        destination = os.path.join(target.encode(), name)
        os.makedirs(os.path.dirname(destination), exist_ok=True)
        shutil.copy2(source, destination, follow_symlinks=False)
    git = ['git', '-c', 'user.name=ci', '-c', 'user.email=ci@localhost']
    for command in (['init', '-q', '-b', 'main'], ['add', '-A'], ['commit', '-q', '-m', 'pipeline test']):
        subprocess.run(git + command, cwd=target, check=True, capture_output=True)


def pipeline(project, *arguments):
    """(status, output, {job: PASS|FAIL|WARN}) of gitlab-ci-local in PROJECT."""
    environment = dict(os.environ)
    environment.pop('DISPLAY', None)  # a runner has no X server: each job starts its own
    # each job builds the program afresh in its own copy, as on a runner; a
    # compiler cache shared by the copies (paths taken relative to the scratch
    # directory that holds them all) makes the later builds of the same
    # sources hits, as a runner's cache does
    scratch = os.path.dirname(os.path.abspath(project))
    environment.update(CMAKE_CXX_COMPILER_LAUNCHER='ccache', CCACHE_DIR=os.path.join(scratch, 'ccache'),
                       CCACHE_BASEDIR=scratch, CCACHE_NOHASHDIR='true')
    done = subprocess.run([TOOL] + SMALL + list(arguments), cwd=project, env=environment, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    output = done.stdout.decode('utf-8', 'replace')
    jobs = {}
    for line in output.splitlines():
        found = JOB_LINE.match(line)
        if found and '>' not in line:
            jobs[found.group(2)] = found.group(1)
    return done.returncode, output, jobs


def artifact(project, job_prefix, *path):
    found = glob.glob(os.path.join(project, '.gitlab-ci-local', 'artifacts', glob.escape(job_prefix) + '*', *path))
    if len(found) != 1:
        raise AssertionError('%s: %d matches in the artifacts' % (os.path.join(job_prefix + '*', *path), len(found)))
    return found[0]


def summary_junit(project):
    return JUnitXml.fromfile(os.path.join(project, '.gitlab-ci-local', 'artifacts', 'summary', 'summary',
                                          'results.xml'))


class PipelineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix='kestrava-pipeline.')
        cls.clean = os.path.join(cls.scratch, 'clean')
        os.mkdir(cls.clean)
        copy_checkout(cls.clean)
        cls.status, cls.output, cls.jobs = pipeline(cls.clean)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def assertJobs(self, jobs, output, summary):
        runs = {job: result for job, result in jobs.items() if job.startswith('run:')}
        self.assertEqual(sorted(runs), ['run: [egl,llvmpipe softpipe zink]', 'run: [glx,llvmpipe softpipe zink]'],
                         output[-3000:])
        self.assertEqual(set(runs.values()), {'PASS'}, output[-3000:])
        self.assertEqual(jobs.get('summary'), summary, output[-3000:])

    def test_every_job_passes_and_the_summary_reads_every_artifact(self):
        self.assertEqual(self.status, 0, self.output[-3000:])
        self.assertJobs(self.jobs, self.output, 'PASS')
        # each run job's results, kept as its artifact, reach the summary job's directory
        for platform, column in (('glx', 'llvmpipe'), ('egl', 'llvmpipe-device0')):
            kept = artifact(self.clean, 'run', 'results', platform + '-*', column, 'results.json')
            in_artifact = kept.split(os.sep + 'artifacts' + os.sep, 1)[1].split(os.sep, 1)[1]
            found = os.path.join(self.clean, '.gitlab-ci-local', 'builds', 'summary', in_artifact)
            self.assertTrue(os.path.isfile(found), found)
            self.assertTrue(os.path.isfile(os.path.join(os.path.dirname(kept), '..', 'results.xml')))
        xml = summary_junit(self.clean)
        suites = {suite.name: suite for suite in xml}
        self.assertEqual(sorted(suites), ['llvmpipe', 'llvmpipe-device0'])
        names = []
        for name, suite in suites.items():
            properties = {p.name: p.value for p in suite.properties()}
            self.assertEqual(properties.get('driver'), 'llvmpipe')
            self.assertEqual(properties.get('platform'), 'egl' if name.endswith('device0') else 'glx')
            self.assertIsNotNone(suite.time)
            cases = list(suite)
            self.assertIn('3_clock.tga', [case.name for case in cases])
            self.assertIn('objects released after the cleanup', [case.name for case in cases])  # --check-state
            # the pipeline's rounds (KESTRAVA_ROUNDS): the memory judged, the readbacks compared
            self.assertLessEqual({'memory', 'readbacks'}, {case.name for case in cases})
            for case in cases:
                self.assertIsNotNone(case._elem.get('time'), case.name)
                self.assertTrue(case.is_passed, '%s: %s' % (case.name, case.result))
                names.append((case.classname, case.name))
        self.assertEqual(len(names), len(set(names)))

    def planted(self, name):
        """A copy of the clean pipeline's project, its artifacts with it."""
        project = os.path.join(self.scratch, name)
        shutil.copytree(self.clean, project, symlinks=True)
        return project

    def failing_cases(self, project):
        return {(suite.name, case.name) for suite in summary_junit(project) for case in suite
                if any(isinstance(r, Failure) for r in case.result)}

    def test_a_changed_expected_result_fails_the_summary_job_alone(self):
        # the default run (the box filter refused) against its expected results,
        # one of them changed: the run jobs still pass and keep their results
        project = self.planted('changed')
        path = os.path.join(project, 'expectations', 'llvmpipe-glx.txt')
        with open(path, encoding='utf-8') as f:
            text = f.read()
        changed = text.replace('7_clock_box_glsl.tga | missing |', '7_clock_box_glsl.tga | inconsistent |')
        self.assertNotEqual(changed, text)
        with open(path, 'w', encoding='utf-8') as f:
            f.write(changed)
        subprocess.run(['git', '-c', 'user.name=ci', '-c', 'user.email=ci@localhost', 'commit', '-qam', 'changed'],
                       cwd=project, check=True)
        status, output, jobs = pipeline(project, '--variable', 'KESTRAVA_RUN_OPTIONS=--check-state')
        self.assertNotEqual(status, 0)
        self.assertJobs(jobs, output, 'FAIL')
        self.assertRegex(output, r'summary +> failed: llvmpipe: 7_clock_box_glsl\.tga \(missing, expected inconsistent')
        self.assertEqual(self.failing_cases(project), {('llvmpipe', '7_clock_box_glsl.tga')})
        # the run that was not as expected was made once more on its runner
        self.assertTrue(os.path.isfile(artifact(project, 'run', 'results', 'glx-*', 'llvmpipe', 'rerun',
                                                'results.json')))

    def test_an_image_changed_in_an_artifact_fails_the_summary_job_alone(self):
        # A run job runs a driver once more when a result was not as expected
        # (a memory figure of a loaded runner, say), and a cell that differs
        # between the two runs is a flake, not a failure: so the image is
        # changed in the run and in its rerun alike, with the rerun the clean
        # pipeline happened to make or without one, and with one made here.
        for name, make_rerun in (('as left', False), ('made twice', True)):
            with self.subTest(name):
                project = self.planted('tampered ' + name)
                run = artifact(project, 'run', 'results', 'egl-*', 'llvmpipe-device0')
                rerun = os.path.join(run, RERUN_NAME)
                if make_rerun and not os.path.isdir(rerun):
                    copy = os.path.join(self.scratch, 'rerun of ' + name)
                    shutil.copytree(run, copy, symlinks=True)
                    os.rename(copy, rerun)
                for where in (run, rerun):
                    if os.path.isdir(where):
                        tamper_pixels(os.path.join(where, '2_noise.tga'), [1000])
                status, output, jobs = pipeline(project, 'summary')
                self.assertNotEqual(status, 0, output[-3000:])
                self.assertEqual(jobs, {'summary': 'FAIL'}, output[-3000:])
                self.assertRegex(output, r'summary +> failed: llvmpipe-device0: 2_noise\.tga \(inconsistent')
                self.assertIn(('llvmpipe-device0', '2_noise.tga'), self.failing_cases(project))
                self.assertNotIn('llvmpipe', {suite for suite, _ in self.failing_cases(project)})


if __name__ == '__main__':
    unittest.main()
