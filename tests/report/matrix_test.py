#!/usr/bin/python3
"""The matrix run of every driver and its summary against a baseline, for real.

    /usr/bin/python3 tests/report/matrix_test.py [--screenshot PNG]

Runs ./run.sh DIR --all-drivers --portable-filter once (build/ must be built,
test.sh does that), then reads what it wrote: its status, DIR/results.xml
with junitparser (a JUnit consumer the project does not write) and
DIR/index.html in headless Chromium. Then a copy of DIR, made as a CI job
collects artifacts (the files' times lost), with a few pixels of softpipe's
2_noise.tga changed, is summarised with scripts/summary.py against DIR:
exactly that cell must regress, status 1, and the page must lead with it.
Then a fleet of 300 hard-linked copies of the llvmpipe run, one pixel of one
machine's noise changed: the page must name exactly that machine and cell on
its first screen and count the rest. Last, a run where zink cannot load must
list it as not available, with why.
--screenshot writes that summary page as docs/pages.md shows it. Prints
"N passed, N failed".
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

from junitparser import Failure, JUnitXml, Skipped

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import NAMES, ROOT, Checks, browser, invert_pixels  # noqa: E402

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
    invert_pixels(os.path.join(target, TAMPERED, '2_noise.tga'), TAMPERED_PIXELS)


def check_matrix(checks, session, directory):
    done = subprocess.run([os.path.join(ROOT, 'run.sh'), directory, '--all-drivers', '--portable-filter'],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=1200)
    checks.check(done.returncode == 0, 'matrix: ./run.sh DIR --all-drivers --portable-filter ends 0, not %d\n%s%s'
                 % (done.returncode, done.stdout[-3000:], done.stderr[-3000:]))
    found = suites(os.path.join(directory, 'results.xml'))
    checks.check(list(found) == DRIVERS, 'matrix: junitparser reads the suites %s' % list(found))
    for driver in DRIVERS:
        cases = found.get(driver, {})
        checks.check(len(cases) >= 8 and set(cases.values()) == {'passed'},
                     'matrix: %s has at least 8 cases, all passed: %s' % (driver, cases))
        checks.check(set(NAMES) <= set(cases), 'matrix: %s has a case per file' % driver)
        checks.check(os.path.isfile(os.path.join(directory, driver, 'report.html')),
                     'matrix: %s has its own report' % driver)
    session.get('file://' + os.path.join(directory, 'index.html'))
    page = session.execute_script(PAGE_SCRIPT)
    checks.check([h[0] for h in page['heads']] == DRIVERS, 'matrix page: a column per driver, %s' % page['heads'])
    for column, head in page['heads']:
        checks.check(column in head and 'Mesa' in head and 'workarounds:' in head,
                     'matrix page: the head of %s gives renderer, version and workarounds: %r' % (column, head))
    for driver in DRIVERS:
        for name in NAMES:
            cell = page['cells'].get('%s|%s' % (driver, name), {})
            checks.check(cell.get('outcome') == 'consistent' and cell.get('href', '').endswith(
                '/%s/report.html#%s' % (driver, name)), 'matrix page: %s %s consistent, linked to its report: %s'
                % (driver, name, cell))
    return found


def check_summary(checks, session, directory, copy, out):
    done = subprocess.run([sys.executable, os.path.join(ROOT, 'scripts', 'summary.py'), '-o', out,
                           '--baseline', directory, copy], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    checks.check(done.returncode == 1, 'summary: status 1 for a regression, not %d: %s'
                 % (done.returncode, done.stderr))
    checks.check(done.stdout.splitlines()[1:] == ['regressed: %s: 2_noise.tga' % TAMPERED],
                 'summary: names the one regression: %r' % done.stdout)
    failures = {(s, c) for s, cases in suites(os.path.join(out, 'results.xml')).items()
                for c, kind in cases.items() if kind == 'failure'}
    checks.check(failures == {(TAMPERED, '2_noise.tga')}, 'summary: the one JUnit failure: %s' % failures)
    session.get('file://' + os.path.join(out, 'index.html'))
    page = session.execute_script(PAGE_SCRIPT)
    changed = {k: v['change'] for k, v in page['cells'].items() if v['change'] != 'unchanged'}
    checks.check(changed == {'%s|2_noise.tga' % TAMPERED: 'regressed'},
                 'summary page: exactly one cell changed: %s' % changed)
    cell = page['cells'].get('%s|2_noise.tga' % TAMPERED, {})
    checks.check(cell.get('outcome') == 'inconsistent' and 'differ' in cell.get('title', ''),
                 'summary page: the regressed cell gives the verifier\'s reason: %s' % cell)
    checks.check(page['firstTable'] == 'regressions' and len(page['regressions']) == 1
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


def check_fleet(checks, session, directory, work):
    """A fleet of FLEET machines made of hard-linked copies of the llvmpipe
    run, one pixel of one machine's noise changed: the page names exactly
    that machine and cell near its top and counts the rest."""
    source = os.path.join(directory, 'llvmpipe')
    with open(os.path.join(source, 'results.json'), encoding='utf-8') as f:
        record = json.load(f)
    fleet = os.path.join(work, 'fleet')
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
    invert_pixels(noise, [4321])
    out = os.path.join(work, 'fleet-summary')
    done = subprocess.run([sys.executable, os.path.join(ROOT, 'scripts', 'summary.py'), '-o', out, fleet],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL)
    checks.check(done.returncode == 1, 'fleet: status 1 for the one inconsistent file, not %d: %s'
                 % (done.returncode, done.stderr))
    size = os.path.getsize(os.path.join(out, 'index.html'))
    checks.check(size < 3 * 1024 * 1024, 'fleet: the page stays within a few megabytes: %d bytes' % size)
    session.get('file://' + os.path.join(out, 'index.html'))
    page = session.execute_script(FLEET_SCRIPT)
    named = {key: cell['named'] for key, cell in page['cells'].items() if cell['named']}
    checks.check(named == {'llvmpipe|2_noise.tga': ['%s/llvmpipe' % DEVIANT]},
                 'fleet: exactly the deviating machine and cell are named: %s' % named)
    counts = page['cells'].get('llvmpipe|2_noise.tga', {}).get('counts')
    checks.check(counts == 'consistent=%d inconsistent=1' % (FLEET - 1), 'fleet: the rest counted: %s' % counts)
    checks.check(page['cells'].get('llvmpipe|3_clock.tga', {}).get('counts') == 'consistent=%d' % FLEET,
                 'fleet: a cell where all agree is one count: %s' % page['cells'].get('llvmpipe|3_clock.tga'))
    checks.check(len(page['groups']) == 1 and '%d runs on %d machines' % (FLEET, FLEET) in page['groups'][0],
                 'fleet: one configuration, its runs and machines counted: %s' % page['groups'])
    checks.check(page['firstNamedTop'] is not None and page['firstNamedTop'] < 820,
                 'fleet: the deviation is named on the first screen: %s' % page['firstNamedTop'])
    checks.check(page['everyRunFolded'], 'fleet: the table of every run is folded')


def check_unavailable(checks, session, directory):
    """A driver that does not load (zink without a Vulkan driver) is listed, not run."""
    environment = dict(os.environ, VK_ICD_FILENAMES=os.path.join(directory, 'no-such-icd.json'))
    done = subprocess.run([os.path.join(ROOT, 'run.sh'), directory, '--all-drivers', '--portable-filter'],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=1200, env=environment)
    checks.check(done.returncode == 0, 'without zink: the available drivers passed, status %d' % done.returncode)
    checks.check('zink: not available: no context: ' in done.stdout, 'without zink: run.sh says zink is not available')
    checks.check(not os.path.exists(os.path.join(directory, 'zink', '0_empty.tga')), 'without zink: zink not run')
    suite = {s.name: s for s in JUnitXml.fromfile(os.path.join(directory, 'results.xml'))}.get('zink')
    results = [r for case in suite or [] for r in case.result]
    checks.check(len(results) == 1 and isinstance(results[0], Skipped) and 'vkCreateInstance' in results[0].message,
                 'without zink: its suite is one skipped case that says why: %s' % [r.message for r in results])
    session.get('file://' + os.path.join(directory, 'index.html'))
    heads = dict(session.execute_script(PAGE_SCRIPT)['heads'])
    checks.check('not available: no context: ' in heads.get('zink', ''), 'without zink: the column head says why: %r'
                 % heads.get('zink'))


def main(argv):
    screenshot = argv[argv.index('--screenshot') + 1] if '--screenshot' in argv else None
    checks = Checks()
    work = tempfile.mkdtemp(prefix='kestrava-matrix-test.')
    session = None
    try:
        session = browser(os.path.join(work, 'profile'))
        session.set_window_size(1100, 820)
        directory, copy, out = (os.path.join(work, n) for n in ('matrix', 'copy', 'summary'))
        check_matrix(checks, session, directory)
        tamper(directory, copy)
        check_summary(checks, session, directory, copy, out)
        check_fleet(checks, session, directory, work)
        check_unavailable(checks, session, os.path.join(work, 'without-zink'))
        if screenshot:
            session.save_screenshot(screenshot)
    finally:
        if session is not None:
            session.quit()
        shutil.rmtree(work, ignore_errors=True)
    print('matrix: %d passed, %d failed' % (checks.passed, checks.failed))
    return 1 if checks.failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
