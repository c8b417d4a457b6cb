#!/usr/bin/python3
"""The report of real runs, opened in headless Chromium.

    /usr/bin/python3 -m unittest discover -s tests/report -p browser_test.py

Runs ./run.sh into temporary directories (once plainly, once with
--portable-filter; build/, or KESTRAVA_BUILD_DIR, must be built, test.sh
does that), then a copy of
the first run with 2_noise.tga tampered, whose report is made the way run.sh
makes one. In Chromium, each page must show every image decoded at 256 by 256,
each file's verdict exactly as the verifier's line form gives it, and for
the tampered file its expected image and a difference map that marks exactly
the tampered pixels; and a run of 12 rounds with heap kept on every
glBindTexture (the tests' own LD_PRELOAD shim, build/tests), whose page must
show the memory failed in the textures stage, both charts, the warm-up
shaded over rounds 1 to 4 and the textures stage's bar alone marked as
growing. Chromium is found on PATH or by KESTRAVA_CHROMIUM, its
driver by KESTRAVA_CHROMEDRIVER (one session for the process,
browser_session.py).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, 'tests', 'support'))
sys.path.insert(0, os.path.join(ROOT, 'run'))
import browser_session  # noqa: E402
import run_layout  # noqa: E402
from tamper import tamper_pixels  # noqa: E402

# the build tree run.sh runs on: KESTRAVA_BUILD_DIR when set, else build/
BUILD = os.path.abspath(os.environ.get('KESTRAVA_BUILD_DIR') or os.path.join(ROOT, 'build'))
VERIFY = os.path.join(BUILD, 'kestrava-verify')
NAMES = run_layout.FILES
TAMPERED_PIXELS = range(1000, 1010)  # pixel indices in file order of 2_noise.tga

# What the page shows, read in the browser: per file its verdict, and per
# picture its natural size and, for the difference map, its lit pixels.
PAGE_SCRIPT = '''
const done = arguments[arguments.length - 1];
const pictures = [...document.images].map(image => image.decode().then(() => {
	const canvas = document.createElement('canvas');
	canvas.width = image.naturalWidth; canvas.height = image.naturalHeight;
	const context = canvas.getContext('2d');
	context.drawImage(image, 0, 0);
	const data = context.getImageData(0, 0, canvas.width, canvas.height).data;
	const lit = [];
	for (let i = 0; i < data.length; i += 4) if (data[i] || data[i + 1] || data[i + 2]) lit.push(i / 4);
	return {file: image.closest('section').dataset.file, kind: image.dataset.kind,
		width: image.naturalWidth, height: image.naturalHeight, lit: lit.length <= 64 ? lit : lit.length};
}, () => ({file: image.closest('section').dataset.file, kind: image.dataset.kind, width: -1, height: -1})));
Promise.all(pictures).then(decoded => done({
	pictures: decoded,
	verdicts: Object.fromEntries([...document.querySelectorAll('section.file')].map(
		section => [section.dataset.file, section.querySelector('.verdict').textContent])),
	exitStatus: document.querySelector('td[data-row="exit status"]').textContent,
	glVersion: document.querySelector('td[data-row="GL_VERSION"]').textContent,
	note: (document.getElementById('filter-note') || {}).textContent || null,
	stdout: document.getElementById('stdout').textContent,
	stderr: document.getElementById('stderr').textContent}));
'''

# The rounds' section as drawn: the verdicts, each chart's size, and where
# the warm-up shading and the heap's series lie, and each stage's bar colour.
ROUNDS_SCRIPT = '''
const box = id => { const e = document.getElementById(id); if (!e) return null;
	const r = e.getBoundingClientRect(); return {left: r.left, right: r.right, width: r.width, height: r.height}; };
const fill = id => {
	const e = document.querySelector('#' + id + ' path'); return e ? getComputedStyle(e).fill : null; };
return {
	rows: Object.fromEntries([...document.querySelectorAll('td[data-rounds]')].map(
		cell => [cell.dataset.rounds, cell.textContent])),
	charts: [...document.querySelectorAll('figure.chart')].map(f => [f.dataset.chart,
		f.querySelector('svg') ? f.querySelector('svg').getBoundingClientRect().width : 0]),
	warmUp: box('memory-heap-warm-up'), series: box('memory-heap-series'),
	bars: Object.fromEntries(['textures', 'clock', 'multiple_render_target', 'box_filter'].map(
		stage => [stage, fill('stages-growth-heap-' + stage)]))};
'''
RED = 'rgb(198, 40, 40)'  # the bar of the stage named as growing
ROUND_FAULTS = os.path.join(BUILD, 'tests', 'libkestrava_round_faults.so')


def line_verdicts(directory):
    """The verifier's line form: {name: the text after 'NAME: '}."""
    done = subprocess.run([VERIFY, directory], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    return dict(line.split(': ', 1) for line in done.stdout.splitlines())


def run(directory, options=()):
    """./run.sh DIR OPTIONS: its status and output."""
    done = subprocess.run([os.path.join(ROOT, 'run.sh'), directory] + list(options), capture_output=True,
                          text=True, stdin=subprocess.DEVNULL, timeout=600)
    return done.returncode, done.stdout, done.stderr


def tamper(source, target):
    """A copy of a run with pixels of 2_noise.tga inverted on blue, green and red."""
    shutil.copytree(source, target)
    tamper_pixels(os.path.join(target, '2_noise.tga'), TAMPERED_PIXELS)


def report_of(directory, log):
    """The report of an existing directory, made by run.sh's own steps."""
    os.makedirs(log)
    for name, text in (('stdout', 'create state guard\n'), ('stderr', '')):
        with open(os.path.join(log, name), 'w') as f:
            f.write(text)
    command = '. "$1/scripts/common.sh" && kestrava_start_x && kestrava_report "$2" 255 "$3" "$4"'
    return subprocess.run(['bash', '-c', command, 'report', ROOT, directory, 'tampered copy', log],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL).returncode


WORK = {}
RUNS = (('plain run', []), ('portable run', ['--portable-filter']))


def setUpModule():
    WORK['top'] = tempfile.mkdtemp(prefix='kestrava-browser-test.')


def tearDownModule():
    shutil.rmtree(WORK.pop('top'), ignore_errors=True)


def work(name):
    return os.path.join(WORK['top'], name)


def plain_run():
    """The plain run's directory, run once for the module's tests."""
    if 'plain run' not in WORK:
        directory = work('plain-run')
        WORK['plain run'] = (directory,) + run(directory)
    return WORK['plain run']


class PageTestCase(unittest.TestCase):
    """A report opened in the process's browser session."""

    @classmethod
    def setUpClass(cls):
        cls.session = browser_session.session()

    def check_page(self, directory, label):
        """Opens DIR/report.html and checks what every page must show; its contents."""
        self.session.get('file://' + os.path.join(directory, 'report.html'))
        page = self.session.execute_async_script(PAGE_SCRIPT)
        verdicts = line_verdicts(directory)
        with self.subTest(label, what='the verdicts'):
            self.assertEqual(sorted(verdicts), sorted(NAMES), '%s: the verifier gives all eight verdicts' % label)
            self.assertEqual(list(page['verdicts']), NAMES, '%s: the eight files in stage order' % label)
        for name in NAMES:
            with self.subTest(label, file=name):
                self.assertEqual(page['verdicts'].get(name), verdicts.get(name),
                                 '%s: %s shows what the verifier says' % (label, name))
        for picture in page['pictures']:
            with self.subTest(label, file=picture['file'], kind=picture['kind']):
                self.assertEqual((picture['width'], picture['height']), (256, 256),
                                 '%s: %s %s decodes at 256x256' % (label, picture['file'], picture['kind']))
        present = [n for n in NAMES if os.path.exists(os.path.join(directory, n))]
        shown = sorted((p['file'], p['kind']) for p in page['pictures'] if p['kind'] in ('image', 'alpha'))
        with self.subTest(label, what='the pictures and the version'):
            self.assertEqual(shown, sorted((n, k) for n in present for k in ('image', 'alpha')),
                             '%s: an image and its alpha for each present file' % label)
            self.assertTrue(page['glVersion'] and not page['glVersion'].startswith('not known'),
                            '%s: the OpenGL version is shown, not "%s"' % (label, page['glVersion']))
        return page


class RunPageTest(PageTestCase):
    """./run.sh plainly and with --portable-filter: each run's own page."""

    def test_each_run_shows_its_files_status_output_and_the_way_to_a_complete_run(self):
        for label, options in RUNS:
            with self.subTest(label):
                if options:
                    directory = work(label.replace(' ', '-'))
                    status, stdout, stderr = run(directory, options)
                else:
                    directory, status, stdout, stderr = plain_run()
                self.assertTrue(os.path.exists(os.path.join(directory, 'report.html')),
                                '%s: ./run.sh wrote report.html (status %d)\n%s%s' % (label, status, stdout, stderr))
                page = self.check_page(directory, label)
                self.assertTrue(page['exitStatus'].startswith('%d ' % status),
                                '%s: the page shows exit status %d: %s' % (label, status, page['exitStatus']))
                self.assertIn('create state guard\n', page['stdout'], '%s: standard output on the page' % label)
                refused = 'error: error compiling shader:' in page['stderr'] and \
                    not os.path.exists(os.path.join(directory, '6_clock_box_arbfp.tga'))
                # the way to a complete run, exactly when the filter was refused and not already taken
                suggested = page['note'] is not None and ('./run.sh %s --portable-filter' % directory) in page['note']
                self.assertEqual(suggested, refused and not options,
                                 '%s: the note suggests ./run.sh DIR --portable-filter exactly when the filter was '
                                 'refused without it (note: %s)' % (label, page['note']))


class TamperedPageTest(PageTestCase):
    """A copy of the plain run with pixels of 2_noise.tga changed, its report
    made the way run.sh makes one."""

    def test_the_changed_file_shows_its_expected_image_and_exactly_the_changed_pixels(self):
        tampered = work('tampered')
        tamper(plain_run()[0], tampered)
        self.assertEqual(report_of(tampered, work('tampered-log')), 0, 'tampered: report written')
        page = self.check_page(tampered, 'tampered')
        self.assertTrue(page['verdicts']['2_noise.tga'].startswith('inconsistent: '),
                        'tampered: 2_noise.tga shown inconsistent: %s' % page['verdicts']['2_noise.tga'])
        noise = {p['kind']: p for p in page['pictures'] if p['file'] == '2_noise.tga'}
        self.assertEqual(sorted(noise), ['alpha', 'difference', 'expected', 'image'],
                         'tampered: 2_noise.tga has image, alpha, expected and difference')
        lit = noise.get('difference', {}).get('lit')
        self.assertEqual(lit, list(TAMPERED_PIXELS), 'tampered: the difference map lights exactly the tampered pixels')


class RoundsPageTest(PageTestCase):
    """12 rounds on EGL with a megabyte of heap kept on every glBindTexture (the
    tests' own shim): the memory failed in the textures stage, drawn so."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.directory = work('rounds')
        environment = dict(os.environ, LD_PRELOAD=ROUND_FAULTS, KESTRAVA_FAULT_KEEP_ON_BIND='1048576')
        environment.pop('GALLIUM_DRIVER', None)
        cls.done = subprocess.run([os.path.join(ROOT, 'run.sh'), cls.directory, '--platform', 'egl',
                                   '--portable-filter', '--rounds', '12'], capture_output=True, text=True,
                                  stdin=subprocess.DEVNULL, timeout=600, env=environment)

    def setUp(self):
        self.session.get('file://' + os.path.join(self.directory, 'report.html'))
        self.page = self.session.execute_script(ROUNDS_SCRIPT)

    def test_the_kept_heap_ends_the_run(self):
        self.assertTrue(self.done.returncode == 255 and 'error: memory grows: heap' in self.done.stderr,
                        'rounds: the kept heap ends the run (status %d)\n%s' % (self.done.returncode, self.done.stderr))

    def test_the_verdicts_memory_failed_in_the_textures_stage_readbacks_passed(self):
        memory = self.page['rows'].get('memory', '')
        self.assertTrue(memory.startswith('failed: memory grows: heap +') and memory.endswith('in the textures stage'),
                        'rounds: the memory failed in the textures stage: %s' % memory)
        self.assertTrue(self.page['rows'].get('readbacks', '').startswith('passed: 88 readbacks'),
                        'rounds: the readbacks passed: %s' % self.page['rows'].get('readbacks'))

    def test_both_charts_the_warm_up_shaded_and_the_growing_stage_marked(self):
        page = self.page
        self.assertEqual([name for name, width in page['charts'] if width > 300], ['memory', 'stages'],
                         'rounds: both charts drawn')
        warm, series = page['warmUp'], page['series']
        self.assertTrue(warm and series and series['width'] > 0,
                        'rounds: no warm-up shading or heap series: %s %s' % (warm, series))
        # rounds 1 to 12 span the series; the warm-up, rounds 1 to 4, is shaded from 0.5 to 4.5
        start = (warm['left'] - series['left']) / series['width'] * 11 + 1
        end = (warm['right'] - series['left']) / series['width'] * 11 + 1
        self.assertTrue(abs(start - 0.5) < 0.2 and abs(end - 4.5) < 0.2,
                        'rounds: the warm-up shaded from round %.2f to %.2f, not 0.5 to 4.5' % (start, end))
        self.assertTrue(page['bars'].get('textures') == RED and
                        [stage for stage, colour in page['bars'].items() if colour == RED] == ['textures'],
                        'rounds: the textures stage alone marked as growing: %s' % page['bars'])


if __name__ == '__main__':
    unittest.main()
