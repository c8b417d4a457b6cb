#!/usr/bin/python3
"""The matrix run of every driver and its summary against a baseline, for real.

    /usr/bin/python3 -m unittest discover -s tests/report -p matrix_test.py
    /usr/bin/python3 tests/report/matrix_test.py [--screenshot PNG] [unittest's options]

Runs ./run.sh DIR --all-drivers --portable-filter once (build/ must be built,
test.sh does that), then reads what it wrote: its status, DIR/results.xml
with junitparser (a JUnit consumer the project does not write) and
DIR/index.html in headless Chromium. Then a copy of DIR, made as a CI job
collects artifacts (the files' times lost), with a few pixels of softpipe's
2_noise.tga changed, is summarised with scripts/summary.py against DIR:
exactly that cell must regress, status 1, and the page must lead with it.
Then a fleet of 300 hard-linked copies of the llvmpipe run, one pixel of one
machine's noise changed: the page must name exactly that machine and cell on
its first screen and count the rest; and the summary's memory at its peak
must not grow with the number of runs (fleets of ten times as many). Last, a run where zink cannot load must
list it as not available, with why.
--screenshot writes that summary page, at 1100 by 820, as docs/pages.md
shows it. The browser session is the process's one (browser_session.py).
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from junitparser import Failure, JUnitXml, Skipped

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser_session  # noqa: E402
from browser_test import NAMES, ROOT  # noqa: E402
from tamper import tamper_pixels  # noqa: E402

sys.path.insert(0, os.path.join(ROOT, 'tools'))
from kestrava_tools import summary, summary_scale  # noqa: E402

DRIVERS = ['llvmpipe', 'softpipe', 'zink']
TAMPERED = 'softpipe'
TAMPERED_PIXELS = range(3000, 3004)

# The matrix page as a reader sees it: each column head, and each cell's
# text, link, outcome and change, keyed "column|row"; the regressions listed first.
PAGE_SCRIPT = '''
const cells = {};
for (const td of document.querySelectorAll('td.cell')) {
	const a = td.querySelector('a');
	cells[td.dataset.column + '|' + td.dataset.row] = {outcome: td.dataset.outcome, change: td.dataset.change,
		text: td.innerText, href: a ? a.href : null, title: a ? a.title : null};
}
return {heads: [...document.querySelectorAll('thead th[data-column]')].map(th => [th.dataset.column, th.innerText]),
	cells: cells,
	regressions: [...document.querySelectorAll('#regressions li')].map(li => li.innerText),
	firstTable: document.body.firstElementChild.nextElementSibling.nextElementSibling.id || null};
'''


def suites(path):
    """{suite name: {case name: 'failure' | 'skipped' | 'passed'}} as junitparser reads them."""
    found = {}
    for suite in JUnitXml.fromfile(path):
        found[suite.name] = {case.name: 'failure' if any(isinstance(r, Failure) for r in case.result) else
                             'skipped' if any(isinstance(r, Skipped) for r in case.result) else 'passed'
                             for case in suite}
    return found


def tamper(source, target):
    """A copy as a CI engine collects it, hours later and without the files'
    times, with pixels of one driver's noise inverted."""
    shutil.copytree(source, target, copy_function=shutil.copy)
    hours_later = os.stat(target).st_mtime + 3 * 3600  # copied hours after the run
    for folder, _, names in os.walk(target):
        for name in names:
            os.utime(os.path.join(folder, name), (hours_later, hours_later))
    tamper_pixels(os.path.join(target, TAMPERED, '2_noise.tga'), TAMPERED_PIXELS)


WORK = {}
SCREENSHOT = {}  # 'path': where the summary page's screenshot goes, given --screenshot


def setUpModule():
    """The one matrix run the module's tests read."""
    WORK['top'] = tempfile.mkdtemp(prefix='kestrava-matrix-test.')
    WORK['matrix'] = work('matrix')
    WORK['run'] = subprocess.run([os.path.join(ROOT, 'run.sh'), WORK['matrix'], '--all-drivers', '--portable-filter'],
                                 capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=1200)


def tearDownModule():
    shutil.rmtree(WORK.pop('top'), ignore_errors=True)


def work(name):
    return os.path.join(WORK['top'], name)


class PageTestCase(unittest.TestCase):
    """Pages opened in the process's browser session, at the size of the screenshot."""

    @classmethod
    def setUpClass(cls):
        cls.session = browser_session.session()
        cls.session.set_window_size(1100, 820)

    def open(self, page, script=PAGE_SCRIPT):
        self.session.get('file://' + page)
        return self.session.execute_script(script)


class MatrixRunTest(PageTestCase):
    """./run.sh DIR --all-drivers --portable-filter: its status, its JUnit
    file as junitparser reads it, and its page."""

    def test_every_driver_passes_in_the_junit_file_with_its_own_report(self):
        done, directory = WORK['run'], WORK['matrix']
        self.assertEqual(done.returncode, 0, 'matrix: ./run.sh DIR --all-drivers --portable-filter ends 0\n%s%s'
                         % (done.stdout[-3000:], done.stderr[-3000:]))
        found = suites(os.path.join(directory, 'results.xml'))
        self.assertEqual(list(found), DRIVERS, 'matrix: junitparser reads the suites')
        for driver in DRIVERS:
            with self.subTest(driver):
                cases = found.get(driver, {})
                self.assertTrue(len(cases) >= 8 and set(cases.values()) == {'passed'},
                                'matrix: %s has at least 8 cases, all passed: %s' % (driver, cases))
                self.assertLessEqual(set(NAMES), set(cases), 'matrix: %s has a case per file' % driver)
                self.assertTrue(os.path.isfile(os.path.join(directory, driver, 'report.html')),
                                'matrix: %s has its own report' % driver)

    def test_the_page_has_a_column_per_driver_and_every_cell_linked(self):
        page = self.open(os.path.join(WORK['matrix'], 'index.html'))
        self.assertEqual([h[0] for h in page['heads']], DRIVERS, 'matrix page: a column per driver')
        for column, head in page['heads']:
            with self.subTest(column):
                self.assertTrue(column in head and 'Mesa' in head and 'workarounds:' in head,
                                'matrix page: the head of %s gives renderer, version and workarounds: %r'
                                % (column, head))
        for driver in DRIVERS:
            for name in NAMES:
                with self.subTest(driver, file=name):
                    cell = page['cells'].get('%s|%s' % (driver, name), {})
                    self.assertTrue(cell.get('outcome') == 'consistent' and cell.get('href', '').endswith(
                        '/%s/report.html#%s' % (driver, name)),
                        'matrix page: %s %s consistent, linked to its report: %s' % (driver, name, cell))


class SummaryTest(PageTestCase):
    """A copy of the matrix run collected as a CI job does, softpipe's noise
    changed, summarised against the run: exactly that cell regresses."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        copy, cls.out = work('copy'), work('summary')
        tamper(WORK['matrix'], copy)
        cls.done = subprocess.run([sys.executable, os.path.join(ROOT, 'scripts', 'summary.py'), '-o', cls.out,
                                   '--baseline', WORK['matrix'], copy], capture_output=True, text=True,
                                  stdin=subprocess.DEVNULL)

    def test_status_1_naming_the_one_regression_and_its_junit_failure(self):
        done = self.done
        self.assertEqual(done.returncode, 1, 'summary: status 1 for a regression: %s' % done.stderr)
        self.assertEqual(done.stdout.splitlines()[1:], ['regressed: %s: 2_noise.tga' % TAMPERED],
                         'summary: names the one regression: %r' % done.stdout)
        failures = {(s, c) for s, cases in suites(os.path.join(self.out, 'results.xml')).items()
                    for c, kind in cases.items() if kind == 'failure'}
        self.assertEqual(failures, {(TAMPERED, '2_noise.tga')}, 'summary: the one JUnit failure')

    def test_the_page_leads_with_the_one_changed_cell(self):
        page = self.open(os.path.join(self.out, 'index.html'))
        if 'path' in SCREENSHOT:
            self.session.save_screenshot(SCREENSHOT['path'])
        changed = {k: v['change'] for k, v in page['cells'].items() if v['change'] != 'unchanged'}
        self.assertEqual(changed, {'%s|2_noise.tga' % TAMPERED: 'regressed'}, 'summary page: exactly one cell changed')
        cell = page['cells'].get('%s|2_noise.tga' % TAMPERED, {})
        self.assertTrue(cell.get('outcome') == 'inconsistent' and 'differ' in cell.get('title', ''),
                        'summary page: the regressed cell gives the verifier\'s reason: %s' % cell)
        self.assertTrue(page['firstTable'] == 'regressions' and len(page['regressions']) == 1
                        and page['regressions'][0].startswith('%s: 2_noise.tga: inconsistent: ' % TAMPERED),
                        'summary page: leads with the regression: %s %s' % (page['firstTable'], page['regressions']))


FLEET = 300
DEVIANT = 'host137'

# The configuration table as a reader sees it: per "group|row" the counts and
# the runs named; where the table and the first named run stand on the page.
FLEET_SCRIPT = '''
const cells = {};
for (const td of document.querySelectorAll('#groups td.group'))
	cells[td.dataset.group + '|' + td.dataset.row] = {counts: td.dataset.counts,
		named: [...td.querySelectorAll('.deviation a')].map(a => a.innerText), text: td.innerText};
const first = document.querySelector('#groups .deviation a');
return {cells: cells, groups: [...document.querySelectorAll('#groups thead th[data-group]')].map(th => th.innerText),
	firstNamedTop: first ? first.getBoundingClientRect().top : null,
	everyRunFolded: document.querySelector('details#every-run') !== null &&
		!document.querySelector('details#every-run').open};
'''


class FleetTest(PageTestCase):
    """A fleet of FLEET machines made of hard-linked copies of the llvmpipe
    run, one pixel of one machine's noise changed: the page names exactly
    that machine and cell near its top and counts the rest."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        source = os.path.join(WORK['matrix'], 'llvmpipe')
        with open(os.path.join(source, 'results.json'), encoding='utf-8') as f:
            record = json.load(f)
        fleet = work('fleet')
        for index in range(1, FLEET + 1):
            target = os.path.join(fleet, 'host%d' % index, 'llvmpipe')
            os.makedirs(target)
            for name in NAMES:
                os.link(os.path.join(source, name), os.path.join(target, name))
            with open(os.path.join(target, 'results.json'), 'w', encoding='utf-8') as f:
                json.dump(dict(record, machine='host%d' % index), f)
        noise = os.path.join(fleet, DEVIANT, 'llvmpipe', '2_noise.tga')
        os.unlink(noise)
        shutil.copy2(os.path.join(source, '2_noise.tga'), noise)  # its own file: the others keep theirs
        tamper_pixels(noise, [4321])
        cls.out = work('fleet-summary')
        cls.done = subprocess.run([sys.executable, os.path.join(ROOT, 'scripts', 'summary.py'), '-o', cls.out, fleet],
                                  capture_output=True, text=True, stdin=subprocess.DEVNULL)

    def test_status_1_and_a_page_of_a_few_megabytes(self):
        self.assertEqual(self.done.returncode, 1, 'fleet: status 1 for the one inconsistent file: %s'
                         % self.done.stderr)
        size = os.path.getsize(os.path.join(self.out, 'index.html'))
        self.assertLess(size, 3 * 1024 * 1024, 'fleet: the page stays within a few megabytes')

    def test_the_page_names_the_deviation_on_its_first_screen_and_counts_the_rest(self):
        page = self.open(os.path.join(self.out, 'index.html'), FLEET_SCRIPT)
        named = {key: cell['named'] for key, cell in page['cells'].items() if cell['named']}
        self.assertEqual(named, {'llvmpipe|2_noise.tga': ['%s/llvmpipe' % DEVIANT]},
                         'fleet: exactly the deviating machine and cell are named')
        counts = page['cells'].get('llvmpipe|2_noise.tga', {}).get('counts')
        self.assertEqual(counts, 'consistent=%d inconsistent=1' % (FLEET - 1), 'fleet: the rest counted')
        self.assertEqual(page['cells'].get('llvmpipe|3_clock.tga', {}).get('counts'), 'consistent=%d' % FLEET,
                         'fleet: a cell where all agree is one count: %s' % page['cells'].get('llvmpipe|3_clock.tga'))
        self.assertTrue(len(page['groups']) == 1 and '%d runs on %d machines' % (FLEET, FLEET) in page['groups'][0],
                        'fleet: one configuration, its runs and machines counted: %s' % page['groups'])
        self.assertTrue(page['firstNamedTop'] is not None and page['firstNamedTop'] < 820,
                        'fleet: the deviation is named on the first screen: %s' % page['firstNamedTop'])
        self.assertTrue(page['everyRunFolded'], 'fleet: the table of every run is folded')


# The summary in a process of its own, its Python heap traced: its peak, in
# bytes, on the last line of the standard error.
TRACED_SUMMARY = '''import sys, tracemalloc
sys.path.insert(0, sys.argv[1])
from kestrava_tools.summary import main
tracemalloc.start()
status = main(['summary.py'] + sys.argv[2:])
sys.stderr.write('%d\\n' % tracemalloc.get_traced_memory()[1])
sys.exit(status)
'''
# What the peak may grow by per run added: a run's names (its directory, its
# column) stay, its record and verdicts (some 40 KB) must not.
PER_RUN_MOST = 3 * 1024


class FleetMemoryTest(unittest.TestCase):
    """The summary's memory stays bounded as the runs grow: its peak heap over
    a fleet of hard-linked copies of the llvmpipe run, and over ten times as
    many, differ by little. The smaller fleet has more runs than the summary
    ever has under way at once (a few per processor), so that only what it
    keeps of the runs judged makes the difference."""

    def peak(self, count):
        fleet, out = work('memory-fleet-%d' % count), work('memory-summary-%d' % count)
        summary_scale.fleet(os.path.join(WORK['matrix'], 'llvmpipe'), count, fleet)
        done = subprocess.run([sys.executable, '-c', TRACED_SUMMARY, os.path.join(ROOT, 'tools'), '-o', out, fleet],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL)
        self.assertEqual(done.returncode, 0, 'memory: %d consistent runs: status 0: %s' % (count, done.stderr))
        shutil.rmtree(fleet)
        return int(done.stderr.split()[-1])

    def test_the_peak_does_not_grow_with_the_runs(self):
        small = max(20, 2 * summary.IN_FLIGHT * (os.cpu_count() or 1))
        low, high = self.peak(small), self.peak(10 * small)
        self.assertLess(high - low, PER_RUN_MOST * 9 * small,
                        'memory: the peak over %d runs is %d KB, over %d runs %d KB: %.1f KB more per run'
                        % (small, low // 1024, 10 * small, high // 1024, (high - low) / (9 * small) / 1024))


class UnavailableDriverTest(PageTestCase):
    """A driver that does not load (zink without a Vulkan driver) is listed, not run."""

    def test_zink_without_a_vulkan_driver_is_listed_as_not_available_with_why(self):
        directory = work('without-zink')
        environment = dict(os.environ, VK_ICD_FILENAMES=os.path.join(directory, 'no-such-icd.json'))
        done = subprocess.run([os.path.join(ROOT, 'run.sh'), directory, '--all-drivers', '--portable-filter'],
                              capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=1200, env=environment)
        self.assertEqual(done.returncode, 0, 'without zink: the available drivers passed')
        self.assertIn('zink: not available: no context: ', done.stdout,
                      'without zink: run.sh says zink is not available')
        self.assertFalse(os.path.exists(os.path.join(directory, 'zink', '0_empty.tga')), 'without zink: zink not run')
        suite = {s.name: s for s in JUnitXml.fromfile(os.path.join(directory, 'results.xml'))}.get('zink')
        results = [r for case in suite or [] for r in case.result]
        self.assertTrue(len(results) == 1 and isinstance(results[0], Skipped)
                        and 'vkCreateInstance' in results[0].message,
                        'without zink: its suite is one skipped case that says why: %s' % [r.message for r in results])
        heads = dict(self.open(os.path.join(directory, 'index.html'))['heads'])
        self.assertIn('not available: no context: ', heads.get('zink', ''), 'without zink: the column head says why')


def main(argv):
    """--screenshot PNG taken out of the arguments; the rest are unittest's."""
    argv = list(argv)
    if '--screenshot' in argv:
        at = argv.index('--screenshot')
        if at + 1 >= len(argv):
            sys.exit('usage: matrix_test.py [--screenshot PNG] [unittest options]')
        SCREENSHOT['path'] = os.path.abspath(argv[at + 1])
        del argv[at:at + 2]
    unittest.main(argv=argv)


if __name__ == '__main__':
    main(sys.argv)
