#!/usr/bin/python3
"""The report of real runs, opened in headless Chromium.

    /usr/bin/python3 tests/report/browser_test.py

Runs ./run.sh into temporary directories (once plainly, once with
--portable-filter; build/ must be built, test.sh does that), then a copy of
the first run with 2_noise.tga tampered, whose report is made the way run.sh
makes one. In Chromium, each page must show every image decoded at 256 by 256,
each file's verdict exactly as the verifier's line form gives it, and for
the tampered file its expected image and a difference map that marks exactly
the tampered pixels; and a run of 12 rounds with heap kept on every
glBindTexture (the tests' own LD_PRELOAD shim, build/tests), whose page must
show the memory failed in the textures stage, both charts, the warm-up
shaded over rounds 1 to 4 and the textures stage's bar alone marked as
growing. Chromium is found on PATH or by KESTRAVA_CHROMIUM, its
driver by KESTRAVA_CHROMEDRIVER. Prints "N passed, N failed".
"""

import os
import shutil
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..'))
VERIFY = os.path.join(ROOT, 'build', 'kestrava-verify')
NAMES = ['0_empty.tga', '1_empty.tga', '2_noise.tga', '3_clock.tga',
         '4_left.tga', '5_right.tga', '6_clock_box_arbfp.tga', '7_clock_box_glsl.tga']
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
ROUND_FAULTS = os.path.join(ROOT, 'build', 'tests', 'libkestrava_round_faults.so')


class Checks:
    def __init__(self):
        self.passed, self.failed = 0, 0

    def check(self, condition, what):
        if condition:
            self.passed += 1
        else:
            self.failed += 1
            print('FAILED: %s' % what)


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get('KESTRAVA_CHROMIUM') or shutil.which('chromium') or 'chromium'
    for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 '--user-data-dir=' + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    driver = os.environ.get('KESTRAVA_CHROMEDRIVER') or shutil.which('chromedriver') or 'chromedriver'
    session = webdriver.Chrome(service=Service(executable_path=driver), options=options)
    session.set_page_load_timeout(60)
    session.set_script_timeout(60)
    return session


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
    invert_pixels(os.path.join(target, '2_noise.tga'), TAMPERED_PIXELS)


def invert_pixels(path, pixels):
    """Inverts blue, green and red of the given pixels (indices in file order) of a 32-bit TGA file."""
    with open(path, 'r+b') as f:
        for pixel in pixels:
            f.seek(18 + 4 * pixel)
            colour = f.read(3)
            f.seek(18 + 4 * pixel)
            f.write(bytes(255 - b for b in colour))


def report_of(directory, log):
    """The report of an existing directory, made by run.sh's own steps."""
    os.makedirs(log)
    for name, text in (('stdout', 'create state guard\n'), ('stderr', '')):
        with open(os.path.join(log, name), 'w') as f:
            f.write(text)
    command = '. "$1/scripts/common.sh" && kestrava_start_x && kestrava_report "$2" 255 "$3" "$4"'
    return subprocess.run(['bash', '-c', command, 'report', ROOT, directory, 'tampered copy', log],
                          capture_output=True, text=True, stdin=subprocess.DEVNULL).returncode


def check_page(checks, session, directory, label):
    session.get('file://' + os.path.join(directory, 'report.html'))
    page = session.execute_async_script(PAGE_SCRIPT)
    verdicts = line_verdicts(directory)
    checks.check(sorted(verdicts) == sorted(NAMES), '%s: the verifier gives all eight verdicts' % label)
    checks.check(list(page['verdicts']) == NAMES, '%s: the eight files in stage order' % label)
    for name in NAMES:
        checks.check(page['verdicts'].get(name) == verdicts.get(name), '%s: %s shows "%s", the verifier says "%s"'
                     % (label, name, page['verdicts'].get(name), verdicts.get(name)))
    for picture in page['pictures']:
        checks.check((picture['width'], picture['height']) == (256, 256), '%s: %s %s decodes at %dx%d'
                     % (label, picture['file'], picture['kind'], picture['width'], picture['height']))
    present = [n for n in NAMES if os.path.exists(os.path.join(directory, n))]
    shown = sorted((p['file'], p['kind']) for p in page['pictures'] if p['kind'] in ('image', 'alpha'))
    checks.check(shown == sorted((n, k) for n in present for k in ('image', 'alpha')),
                 '%s: an image and its alpha for each present file, %s' % (label, shown))
    checks.check(page['glVersion'] and not page['glVersion'].startswith('not known'),
                 '%s: the OpenGL version is shown, not "%s"' % (label, page['glVersion']))
    return page


def check_rounds(checks, session, directory):
    """12 rounds on EGL with a megabyte of heap kept on every glBindTexture (the
    tests' own shim): the memory failed in the textures stage, drawn so."""
    environment = dict(os.environ, LD_PRELOAD=ROUND_FAULTS, KESTRAVA_FAULT_KEEP_ON_BIND='1048576')
    environment.pop('GALLIUM_DRIVER', None)
    done = subprocess.run([os.path.join(ROOT, 'run.sh'), directory, '--platform', 'egl', '--portable-filter',
                           '--rounds', '12'], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=600, env=environment)
    checks.check(done.returncode == 255 and 'error: memory grows: heap' in done.stderr,
                 'rounds: the kept heap ends the run (status %d)\n%s' % (done.returncode, done.stderr))
    session.get('file://' + os.path.join(directory, 'report.html'))
    page = session.execute_script(ROUNDS_SCRIPT)
    memory = page['rows'].get('memory', '')
    checks.check(memory.startswith('failed: memory grows: heap +') and memory.endswith('in the textures stage'),
                 'rounds: the memory failed in the textures stage: %s' % memory)
    checks.check(page['rows'].get('readbacks', '').startswith('passed: 88 readbacks'),
                 'rounds: the readbacks passed: %s' % page['rows'].get('readbacks'))
    checks.check([name for name, width in page['charts'] if width > 300] == ['memory', 'stages'],
                 'rounds: both charts drawn: %s' % page['charts'])
    warm, series = page['warmUp'], page['series']
    if warm and series and series['width'] > 0:
        # rounds 1 to 12 span the series; the warm-up, rounds 1 to 4, is shaded from 0.5 to 4.5
        start = (warm['left'] - series['left']) / series['width'] * 11 + 1
        end = (warm['right'] - series['left']) / series['width'] * 11 + 1
        checks.check(abs(start - 0.5) < 0.2 and abs(end - 4.5) < 0.2,
                     'rounds: the warm-up shaded from round %.2f to %.2f, not 0.5 to 4.5' % (start, end))
    else:
        checks.check(False, 'rounds: no warm-up shading or heap series: %s %s' % (warm, series))
    checks.check(page['bars'].get('textures') == RED and
                 [stage for stage, colour in page['bars'].items() if colour == RED] == ['textures'],
                 'rounds: the textures stage alone marked as growing: %s' % page['bars'])


def main():
    checks = Checks()
    work = tempfile.mkdtemp(prefix='kestrava-browser-test.')
    session = None
    try:
        session = browser(os.path.join(work, 'profile'))
        runs = {}
        for label, options in (('plain run', []), ('portable run', ['--portable-filter'])):
            directory = os.path.join(work, label.replace(' ', '-'))
            status, stdout, stderr = run(directory, options)
            runs[label] = directory
            checks.check(os.path.exists(os.path.join(directory, 'report.html')),
                         '%s: ./run.sh wrote report.html (status %d)\n%s%s' % (label, status, stdout, stderr))
            page = check_page(checks, session, directory, label)
            checks.check(page['exitStatus'].startswith('%d ' % status),
                         '%s: the page shows exit status %d: %s' % (label, status, page['exitStatus']))
            checks.check('create state guard\n' in page['stdout'], '%s: standard output on the page' % label)
            refused = 'error: error compiling shader:' in page['stderr'] and \
                not os.path.exists(os.path.join(directory, '6_clock_box_arbfp.tga'))
            # the way to a complete run, exactly when the filter was refused and not already taken
            suggested = page['note'] is not None and ('./run.sh %s --portable-filter' % directory) in page['note']
            checks.check(suggested == (refused and not options),
                         '%s: the note suggests ./run.sh DIR --portable-filter exactly when the filter was '
                         'refused without it (note: %s)' % (label, page['note']))

        tampered = os.path.join(work, 'tampered')
        tamper(runs['plain run'], tampered)
        checks.check(report_of(tampered, os.path.join(work, 'tampered-log')) == 0, 'tampered: report written')
        page = check_page(checks, session, tampered, 'tampered')
        checks.check(page['verdicts']['2_noise.tga'].startswith('inconsistent: '),
                     'tampered: 2_noise.tga shown inconsistent: %s' % page['verdicts']['2_noise.tga'])
        noise = {p['kind']: p for p in page['pictures'] if p['file'] == '2_noise.tga'}
        checks.check(sorted(noise) == ['alpha', 'difference', 'expected', 'image'],
                     'tampered: 2_noise.tga has image, alpha, expected and difference: %s' % sorted(noise))
        lit = noise.get('difference', {}).get('lit')
        checks.check(lit == list(TAMPERED_PIXELS),
                     'tampered: the difference map lights exactly the tampered pixels: %s' % lit)
        check_rounds(checks, session, os.path.join(work, 'rounds'))
    finally:
        if session is not None:
            session.quit()
        shutil.rmtree(work, ignore_errors=True)
    print('browser: %d passed, %d failed' % (checks.passed, checks.failed))
    return 1 if checks.failed else 0


if __name__ == '__main__':
    sys.exit(main())
