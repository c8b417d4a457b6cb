"""Unit tests of scripts/tga2png.py and scripts/report.py on small files made here.

    /usr/bin/python3 -m unittest discover -s tests/report
"""

import base64
import html.parser
import io
import json
import os
import struct
import subprocess
import sys
import tempfile
import threading
import unittest
import unittest.mock

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts')
sys.path.insert(0, os.path.join(SCRIPTS, '..', 'tools'))
sys.path.insert(0, os.path.join(SCRIPTS, '..', 'run'))
import run_layout  # noqa: E402
from kestrava_tools import record as record_form, results, tga2png  # noqa: E402

from PIL import Image  # noqa: E402


def tga(width, height, pixels, bits=32, descriptor=0x20):
    """A TGA file as the benchmark writes one: pixels are (b, g, r, a) in file order."""
    header = struct.pack('<BBBHHBHHHHBB', 0, 0, 2, 0, 0, 0, 0, 0, width, height, bits, descriptor)
    step = bits // 8
    return header + b''.join(bytes(p[:step]) for p in pixels)


def solid(width, height, bgra):
    return tga(width, height, [bgra] * (width * height))


class PageParser(html.parser.HTMLParser):
    """What a reader sees of a report: per file its verdict and pictures, the
    text of each pre, every src and every element name."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.files, self.pre, self.tags, self.sources, self.note = {}, {}, set(), [], None
        self._file, self._capture, self._text = None, None, ''
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.tags.add(tag)
        if 'src' in attrs:
            self.sources.append(attrs['src'])
        if tag == 'section' and 'data-file' in attrs:
            self._file = self.files.setdefault(attrs['data-file'], {'pictures': {}, 'captions': []})
        if 'data-verdict' in attrs:
            self._file['verdict_kind'] = attrs['data-verdict']
            self._begin(('verdict',))
        if 'data-kind' in attrs:
            self._file['pictures'][attrs['data-kind']] = (tag, attrs)
        if tag == 'figcaption':
            self._begin(('caption',))
        if tag == 'pre':
            self._begin(('pre', attrs.get('id')))
        if attrs.get('id') == 'filter-note':
            self._begin(('note',))

    def _begin(self, what):
        self._capture, self._text = what, ''

    def handle_data(self, data):
        if self._capture:
            self._text += data

    def handle_endtag(self, tag):
        if not self._capture:
            return
        what = self._capture
        if what[0] == 'verdict' and tag == 'p':
            self._file['verdict'] = self._text
        elif what[0] == 'caption' and tag == 'figcaption':
            self._file['captions'].append(self._text)
        elif what[0] == 'pre' and tag == 'pre':
            self.pre[what[1]] = self._text
        elif what[0] == 'note' and tag == 'div':
            self.note = self._text
        else:
            return
        self._capture = None


class RunFixture:
    """A run's directory, its logs and the verifier's JSON, all in a temporary directory."""

    def __init__(self, test):
        self.root = tempfile.mkdtemp(prefix='kestrava-report-test.')
        test.addCleanup(subprocess.run, ['rm', '-rf', self.root])
        self.dir = os.path.join(self.root, 'run')
        os.mkdir(self.dir)
        self.entries = [{'name': n, 'verdict': 'missing', 'reason': None, 'expected': None}
                        for n in run_layout.FILES]
        self.stdout, self.stderr = b'create state guard\n', b''
        # the program's own record (kestrava-bench --record), None: it wrote none
        self.program = {'format': 1, 'platform': 'glx', 'device': None,
                        'gl': {'GL_VENDOR': 'Vendor', 'GL_RENDERER': 'Renderer', 'GL_VERSION': '4.5 (Core)'},
                        'workarounds': [], 'stages': [], 'checks': [], 'failure': None, 'files': [],
                        'layout': {'files': run_layout.FILES, 'stages': run_layout.STAGES}}
        self.json = None  # None: made from self.entries
        self.verify_status = 1

    def add(self, name, data, verdict='consistent', reason=None, expected=None):
        with open(os.path.join(self.dir, name), 'wb') as f:
            f.write(data)
        entry = next(e for e in self.entries if e['name'] == name)
        entry.update(verdict=verdict, reason=reason)
        if expected is not None:
            entry['expected'] = os.path.join(self.root, name + '.expected')
            with open(entry['expected'], 'wb') as f:
                f.write(expected)

    def _file(self, name, data):
        path = os.path.join(self.root, name)
        with open(path, 'wb') as f:
            f.write(data)
        return path

    def arguments(self, status=255, options=()):
        document = self.json if self.json is not None else \
            json.dumps({'directory': self.dir, 'files': self.entries}).encode()
        return ['report.py', '--dir', self.dir, '--status', str(status), '--started', '2026-12-24 07:00:00 UTC',
                '--stdout', self._file('stdout', self.stdout), '--stderr', self._file('stderr', self.stderr),
                '--record', self._file('record.json', json.dumps(self.program).encode())
                if self.program is not None else os.path.join(self.root, 'no-record.json'),
                '--verify-json', self._file('verify.json', document), '--verify-status', str(self.verify_status),
                '--verify-stderr', self._file('verify.err', b'kestrava-verify: usage\n'), '--'] + list(options)

    def page(self, status=255, options=()):
        """Runs the generator's main as run.sh does and parses the page it wrote."""
        assert results.main(['results.py'] + self.arguments(status, options)[1:]) == 0
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, 'report.py'), self.dir], capture_output=True)
        assert (done.returncode, done.stderr) == (0, b''), done
        with open(os.path.join(self.dir, 'report.html'), encoding='utf-8') as f:
            self.text = f.read()
        return PageParser(self.text)


class ConversionTest(unittest.TestCase):
    # two columns, two rows: file row 0 is (red, green), file row 1 (blue, white-transparent)
    ROWS = [(0, 0, 255, 255), (0, 255, 0, 128), (255, 0, 0, 255), (255, 255, 255, 0)]

    def test_orientation_and_channels_as_a_viewer_shows_them(self):
        cases = [  # bits, descriptor, the top row a viewer shows (RGBA)
            (32, 0x20, [(255, 0, 0, 255), (0, 255, 0, 128)]),
            (32, 0x00, [(0, 0, 255, 255), (255, 255, 255, 0)]),
            (24, 0x20, [(255, 0, 0, 255), (0, 255, 0, 255)]),
        ]
        for bits, descriptor, top in cases:
            with self.subTest(bits=bits, descriptor=descriptor):
                image = tga2png.decode_tga(tga(2, 2, self.ROWS, bits, descriptor))
                self.assertEqual([image.getpixel((x, 0)) for x in range(2)], top)
                self.assertEqual(tga2png.colour(image).getpixel((1, 0)), top[1][:3])
                self.assertEqual(tga2png.alpha(image).getpixel((1, 0)), top[1][3])

    def test_png_round_trip_keeps_every_pixel(self):
        image = tga2png.decode_tga(tga(2, 2, self.ROWS))
        for shown in (image, tga2png.colour(image), tga2png.alpha(image)):
            with self.subTest(mode=shown.mode):
                again = Image.open(io.BytesIO(tga2png.png_bytes(shown)))
                self.assertEqual((again.format, again.mode, again.size), ('PNG', shown.mode, (2, 2)))
                self.assertEqual(again.tobytes(), shown.tobytes())

    def test_files_that_cannot_be_shown_say_why(self):
        root = tempfile.mkdtemp(prefix='kestrava-tga-test.')
        self.addCleanup(subprocess.run, ['rm', '-rf', root])
        fifo = os.path.join(root, 'fifo')
        os.mkfifo(fifo)
        big = os.path.join(root, 'big')
        with open(big, 'wb') as f:
            f.truncate(tga2png.MAX_FILE_BYTES + 1)  # sparse
        files = {
            'truncated': tga(4, 4, [(1, 2, 3, 4)] * 16)[:-5],
            'header only': tga(4, 4, [])[:10],
            'colour-mapped': b'\0\1\1' + tga(1, 1, [(0, 0, 0, 0)])[3:],
            'announces 65535 by 65535': tga(65535, 65535, [(0, 0, 0, 0)] * 4),
            'announces 4096 by 4096': tga(4096, 4096, [(0, 0, 0, 0)] * 4),
        }
        cases = [(fifo, 'not a regular file'), (root, 'not a regular file'), (big, 'more than')]
        for label, data in files.items():
            path = os.path.join(root, label)
            with open(path, 'wb') as f:
                f.write(data)
            cases.append((path, 'too many' if 'announces' in label else 'not a TGA image'))
        for path, why in cases:
            with self.subTest(path=os.path.basename(path)):
                result = []
                # a FIFO must not block the reader: run it where a hang shows as a timeout
                worker = threading.Thread(target=lambda: result.append(self._problem(path)), daemon=True)
                worker.start()
                worker.join(10)
                self.assertEqual(len(result), 1, 'reading %s hung' % path)
                self.assertIn(why, result[0])
        with self.assertRaises(FileNotFoundError):
            tga2png.load_tga(os.path.join(root, 'absent'))

    @staticmethod
    def _problem(path):
        try:
            tga2png.load_tga(path)
            return 'shown'
        except tga2png.ImageError as error:
            return str(error)
        except Exception as error:  # noqa: B902  (reported as the subtest's failure)
            return 'raised %r' % error

    def test_difference_map_marks_exactly_the_differing_pixels(self):
        pixels = [(10, 20, 30, 255)] * 16
        changed = list(pixels)
        changed[5] = (10, 21, 30, 255)  # one unit on one channel: still visible
        changed[10] = (10, 20, 30, 0)   # alpha alone
        shown, differing, peak = tga2png.difference(tga2png.decode_tga(tga(4, 4, changed)),
                                                    tga2png.decode_tga(tga(4, 4, pixels)))
        self.assertEqual((differing, peak), (2, 255))
        marked = {(x, y) for y in range(4) for x in range(4) if shown.getpixel((x, y))}
        self.assertEqual(marked, {(1, 1), (2, 2)})
        self.assertGreaterEqual(shown.getpixel((1, 1)), 64)  # one unit shows, not near-black
        self.assertLess(shown.getpixel((1, 1)), shown.getpixel((2, 2)))
        with self.assertRaises(tga2png.ImageError):
            tga2png.difference(tga2png.decode_tga(tga(4, 4, pixels)), tga2png.decode_tga(tga(2, 8, pixels)))

    def test_command_converts_and_reports_faults(self):
        root = tempfile.mkdtemp(prefix='kestrava-tga-test.')
        self.addCleanup(subprocess.run, ['rm', '-rf', root])
        source, target = os.path.join(root, 'in.tga'), os.path.join(root, 'out.png')
        with open(source, 'wb') as f:
            f.write(tga(2, 2, self.ROWS))
        command = [sys.executable, os.path.join(SCRIPTS, 'tga2png.py')]
        for options, mode in (([], 'RGB'), (['--alpha'], 'RGBA')):
            with self.subTest(options=options):
                done = subprocess.run(command + options + [source, target], capture_output=True)
                self.assertEqual((done.returncode, done.stderr), (0, b''))
                with Image.open(target) as png:
                    self.assertEqual(png.mode, mode)
        for arguments, code, message in (([os.path.join(root, 'absent.tga'), target], 1, b'no such file'),
                                         ([source, os.path.join(root, 'no', 'out.png')], 1, b'out.png'),
                                         ([source], 2, b'usage')):
            with self.subTest(arguments=arguments):
                done = subprocess.run(command + arguments, capture_output=True)
                self.assertEqual(done.returncode, code)
                self.assertIn(message, done.stderr)
                self.assertNotIn(b'Traceback', done.stderr)


class ReportTest(unittest.TestCase):
    HOSTILE = '</pre><script>alert("x")</script> & <img src=http://example.invalid/x> \'q\' \x1b[31m\x00 end\n'

    def test_hostile_output_is_shown_in_full_and_harms_nothing(self):
        run = RunFixture(self)
        run.stdout = self.HOSTILE.encode() + b'bad utf-8: \xff\xfe\n'
        run.stderr = b'error: ' + self.HOSTILE.encode()
        run.add('0_empty.tga', solid(4, 4, (0, 0, 0, 0)), 'inconsistent', reason=self.HOSTILE.strip())
        page = run.page()
        self.assertEqual(page.tags & {'script', 'link', 'iframe', 'object', 'embed'}, set())
        pictures = {'\x1b': '\u241b', '\x00': '\u2400'}
        shown = ''.join(pictures.get(c, c) for c in self.HOSTILE)
        self.assertEqual(page.pre['stdout'], shown + 'bad utf-8: \\xff\\xfe\n')
        self.assertEqual(page.pre['stderr'], 'error: ' + shown)
        self.assertEqual(page.files['0_empty.tga']['verdict'], 'inconsistent: ' + shown.strip())
        for source in page.sources:
            self.assertTrue(source.startswith('data:image/png;base64,'), source[:60])

    def test_each_file_shows_its_pictures_and_verdict(self):
        run = RunFixture(self)
        expected = [(0, 255, 0, 255)] * 16
        tampered = list(expected)
        tampered[3] = (0, 0, 0, 0)
        run.add('0_empty.tga', solid(4, 4, (0, 0, 0, 0)))
        run.add('4_left.tga', tga(4, 4, tampered), 'inconsistent', '1 pixels are not 00 FF 00 FF',
                expected=tga(4, 4, expected))
        run.add('5_right.tga', solid(4, 4, (0, 0, 255, 255)), 'inconsistent', 'no expected pixels known')
        run.add('3_clock.tga', b'not an image')
        run.add('2_noise.tga', solid(4, 4, (1, 2, 3, 255)), 'inconsistent', 'noise differs', expected=b'')
        run.entries[2]['expected'] += '.absent'
        page = run.page()
        self.assertEqual(list(page.files), run_layout.FILES)
        cases = [  # name, verdict shown, pictures (image or box)
            ('0_empty.tga', 'consistent', {'image': 'img', 'alpha': 'img'}),
            ('3_clock.tga', 'consistent', {'image': 'div', 'alpha': 'div'}),
            ('4_left.tga', 'inconsistent: 1 pixels are not 00 FF 00 FF',
             {'image': 'img', 'alpha': 'img', 'expected': 'img', 'difference': 'img'}),
            ('5_right.tga', 'inconsistent: no expected pixels known', {'image': 'img', 'alpha': 'img'}),
            ('2_noise.tga', 'inconsistent: noise differs',
             {'image': 'img', 'alpha': 'img', 'expected': 'div', 'difference': 'div'}),
            ('6_clock_box_arbfp.tga', 'missing', {'image': 'div', 'alpha': 'div'}),
        ]
        for name, verdict, pictures in cases:
            with self.subTest(name=name):
                shown = page.files[name]
                self.assertEqual(shown['verdict'], verdict)
                self.assertEqual({k: v[0] for k, v in shown['pictures'].items()}, pictures)
        self.assertIn('difference: 1 pixels differ, by up to 255', page.files['4_left.tga']['captions'])
        difference = page.files['4_left.tga']['pictures']['difference'][1]['src']
        image = Image.open(io.BytesIO(base64.b64decode(difference.split(',', 1)[1])))
        self.assertEqual([(x, y) for y in range(4) for x in range(4) if image.getpixel((x, y))], [(3, 0)])
        self.assertIn('>the expected image: no file</div>', run.text)
        for badge in ('badge-ok">2 consistent', 'badge-fail">3 inconsistent', 'badge-missing">3 missing'):
            self.assertIn(badge, run.text)
        run.entries = [dict(e, verdict='consistent') for e in run.entries]
        run.page(0)
        for badge in ('badge-ok">8 consistent', 'badge-none">0 inconsistent', 'badge-none">0 missing'):
            self.assertIn(badge, run.text)

    def test_unusable_verifier_output_gives_no_verdict(self):
        good = {'name': '0_empty.tga', 'verdict': 'consistent', 'reason': None, 'expected': None}
        cases = {
            'nothing': b'',
            'not json': b'0_empty.tga: consistent\n',
            'no files list': b'{"directory": "x"}',
            'unknown verdict': json.dumps({'files': [dict(good, verdict='fine')]}).encode(),
            'reason not a text': json.dumps({'files': [dict(good, reason=3)]}).encode(),
            'entry not an object': json.dumps({'files': [good, 'x']}).encode(),
        }
        cases = [(label, document, 1) for label, document in cases.items()]
        cases.append(('valid JSON, but the verifier failed', json.dumps({'files': [good]}).encode(), 2))
        for label, document, status in cases:
            with self.subTest(label):
                run = RunFixture(self)
                run.add('0_empty.tga', solid(4, 4, (0, 0, 0, 0)))
                run.json, run.verify_status = document, status
                page = run.page()
                for name in run_layout.FILES:
                    self.assertEqual(page.files[name]['verdict'], 'no verdict from the verifier')
                self.assertIn('no verdicts: ', run.text)
                self.assertIn('exit status %d: kestrava-verify: usage' % status, run.text)
                self.assertEqual(page.files['0_empty.tga']['pictures']['image'][0], 'img')

    def test_note_on_the_refused_filter_program(self):
        log = '=== fragment program (ARB) ===\nline 2: error\n'

        def failure(stage='box filter pass 0', kind='compile', log=log):
            return {'stage': stage, 'kind': kind, 'message': 'error compiling shader:',
                    'back_end': 'ARB assembly program', 'log': log}
        # no GL_ARB_fragment_program: the same stage, a refused build without the driver's log
        absent = failure(kind='build', log=None)
        lacks = 'lacks GL_ARB_fragment_program'
        cases = [  # the program's failure, status, options, what the note and run.sh say (None: nothing)
            (failure(), 255, [], './run.sh %(dir)s --portable-filter'),
            # the same driver again: the variables that chose it come with the advice
            (failure(), 255, [], 'GALLIUM_DRIVER=softpipe ./run.sh %(dir)s --portable-filter'),
            (failure(kind='link'), 255, [], './run.sh %(dir)s --portable-filter'),
            (failure(), 255, ['-display', ':9'], './run.sh %(dir)s --portable-filter -display :9'),
            (failure(), 255, ['--portable-filter'], 'plain ARBfp1.0 form too'),
            (absent, 255, [], lacks),
            (absent, 255, ['--portable-filter'], lacks),
            (dict(failure(), kind='framebuffer', log=None), 255, [], None),
            (failure(stage='box filter pass 1'), 255, [], None),
            (failure(stage='clock'), 255, [], None),
            (None, 0, [], None),
            (None, 255, [], None),  # killed: no record of a failure
        ]
        for program_failure, status, options, says in cases:
            driver = {'GALLIUM_DRIVER': 'softpipe'} if says and 'GALLIUM_DRIVER' in says else {}
            environment = dict({k: v for k, v in os.environ.items() if not k.startswith(('GALLIUM_', 'LIBGL_'))},
                               **driver)
            with self.subTest(failure=program_failure, status=status, options=options, driver=driver), \
                    unittest.mock.patch.dict(os.environ, environment, clear=True):
                run = RunFixture(self)
                run.program['failure'] = program_failure
                page = run.page(status, options)
                line = subprocess.run(  # run.sh's last line, from the same detection over the same record
                    [sys.executable, os.path.join(SCRIPTS, 'filter_refusal.py'), run.dir],
                    capture_output=True, text=True)
                self.assertEqual(line.returncode, 0, line.stderr)
                if says is None:
                    self.assertIsNone(page.note)
                    self.assertEqual(line.stdout, '')
                    continue
                self.assertIn(says.replace('plain ARBfp1.0 form too', 'although it was run with --portable-filter')
                              % {'dir': run.dir}, page.note)
                self.assertIn(says % {'dir': run.dir}, line.stdout)
                advised = '--portable-filter' in says and '--portable-filter' not in options
                self.assertEqual('./run.sh' in page.note, advised)
                self.assertEqual('./run.sh' in line.stdout, advised)

    def test_run_table_shows_context_and_options(self):
        run = RunFixture(self)
        run.program.update(workarounds=['GENERATE_MIPMAP_TWICE', 'ZERO_EMPTY_TEXTURES_SOFTPIPE'],
                           platform='egl', device='0: software (EGL_MESA_device_software)')
        run.page(0, ['--check-state', 'a b'])
        for row, value in (('exit status', '0 (complete)'), ('GL_VENDOR', 'Vendor'),
                           ('GL_RENDERER', 'Renderer'), ('GL_VERSION', '4.5 (Core)'),
                           ('driver workarounds', 'GENERATE_MIPMAP_TWICE, ZERO_EMPTY_TEXTURES_SOFTPIPE'),
                           ('platform', 'egl'), ('device', '0: software (EGL_MESA_device_software)'),
                           ('options', "--check-state &#x27;a b&#x27;"),
                           ('date and time', '2026-12-24 07:00:00 UTC')):
            with self.subTest(row=row):
                self.assertIn('data-row="%s">%s</td>' % (row, value), run.text)
        with open(os.path.join(run.dir, 'results.json'), encoding='utf-8') as f:
            record = json.load(f)
        self.assertEqual((record['workarounds'], record['platform'], record['device']),
                         (['GENERATE_MIPMAP_TWICE', 'ZERO_EMPTY_TEXTURES_SOFTPIPE'], 'egl',
                          '0: software (EGL_MESA_device_software)'))
        run.program = None  # a program killed before it could write its record
        run.page(255)
        self.assertIn('data-row="GL_VENDOR">not known', run.text)
        self.assertIn('data-row="driver workarounds">none active', run.text)

    def test_checks_and_left_files_are_shown_as_the_run_gave_them(self):
        run = RunFixture(self)
        differs = 'state record differs from OpenGL: GL_DEPTH_WRITEMASK is 1 in the record, 0 in OpenGL'
        run.program['checks'] = [
            {'kind': 'state', 'stage': 'state guard and textures', 'passed': True, 'count': 210, 'reason': None},
            {'kind': 'state', 'stage': 'clock', 'passed': False, 'count': None, 'reason': differs}]
        run.add('0_empty.tga', solid(4, 4, (0, 0, 0, 0)), 'left', reason=record_form.LEFT_REASON)
        page = run.page(255, ['--check-state'])
        self.assertEqual((page.files['0_empty.tga']['verdict'], page.files['0_empty.tga']['verdict_kind']),
                         ('left from an earlier run', 'left'))
        self.assertIn('badge-left">1 left from an earlier run', run.text)
        self.assertIn('data-check="state record after: state guard and textures">passed<', run.text)
        self.assertIn('data-check="state record after: clock">failed: %s<' % differs, run.text)

    def test_debug_messages_are_shown_under_their_stages_errors_first(self):
        run = RunFixture(self)
        run.program['stages'] = [{'name': 'clock'}, {'name': 'box filter pass 0'}]

        def message(stage, kind, text, count=1):
            return {'stage': stage, 'round': 0, 'source': 'API', 'type': kind, 'severity': 'high', 'id': 1,
                    'text': text, 'count': count}
        run.program['debug_output'] = {
            'interface': 'GL_KHR_debug', 'counts': {'high': 9, 'medium': 0, 'low': 0, 'notification': 0},
            'messages': [message('box filter pass 0', 'performance', 'slow <path>'),
                         message('box filter pass 0', 'error', 'GL_INVALID_OPERATION in glProgramStringARB', 2),
                         message('(outside the stages)', 'other', 'between'),
                         message('clock', 'error', 'GL_INVALID_ENUM in glEnable(0x10000)')],
            'counted_only': [{'stage': 'clock', 'round': 0, 'source': 'API', 'type': 'error', 'severity': 'high',
                              'id': 1, 'count': 5}]}
        run.page(255)
        text = run.text
        positions = [text.index(needle) for needle in (
            '<h3>clock</h3>', 'glEnable(0x10000)', '5 more of API error, id 1, severity high, counted, not kept',
            '<h3>box filter pass 0</h3>', 'glProgramStringARB', 'slow &lt;path&gt;',
            '<h3>(outside the stages)</h3>', 'between')]
        self.assertEqual(positions, sorted(positions))
        self.assertIn('<td>2 times</td><td>GL_INVALID_OPERATION', text)
        self.assertIn('GL_KHR_debug: high 9, medium 0, low 0, notification 0', text)
        run.program.pop('debug_output')
        run.page(255)
        self.assertNotIn('Debug messages', run.text)

    def test_the_record_merges_the_programs_record_and_prints_the_verifiers_lines(self):
        run = RunFixture(self)
        run.add('0_empty.tga', solid(4, 4, (0, 0, 0, 0)))
        run.add('2_noise.tga', solid(4, 4, (1, 2, 3, 255)), 'inconsistent', reason='12 pixels differ')
        run.add('4_left.tga', solid(4, 4, (0, 255, 0, 255)), 'left')
        written = {'seconds': 0.5, 'utc': '2026-12-24T07:00:01.000Z'}
        run.program['files'] = [{'name': '0_empty.tga', 'written': written}]
        run.program['rounds'] = [{'round': 0, 'bytes': 1024}]  # a section a later capability adds
        arguments = run.arguments(255)
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, 'results.py')] + arguments[1:-1]
                              + ['--print-verdicts', '--'], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stderr), (0, ''))
        # the lines kestrava-verify prints for the same verdicts
        self.assertEqual(done.stdout.splitlines(), [
            '0_empty.tga: consistent', '1_empty.tga: missing', '2_noise.tga: inconsistent: 12 pixels differ',
            '3_clock.tga: missing', '4_left.tga: left from an earlier run', '5_right.tga: missing',
            '6_clock_box_arbfp.tga: missing', '7_clock_box_glsl.tga: missing'])
        record = record_form.load(run.dir)
        self.assertEqual(record['program'], run.program)
        self.assertEqual(record['files'][0]['written'], written['utc'])
        self.assertIsNone(record['files'][1]['written'])
        self.assertEqual(record['driver'], 'Renderer')
        run.program = None
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, 'results.py')] + run.arguments(255)[1:],
                              capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout), (0, ''))
        record = record_form.load(run.dir)
        self.assertIn('the program wrote no record', record['program_problem'])
        self.assertEqual((record['gl'], record['checks'], record['failure']), ({}, [], None))

    def test_status_1_from_glut_is_explained(self):
        cases = [  # status, stderr, whether the page explains GLUT's failure
            (1, b"freeglut (./kestrava-bench): failed to open display ':5'\n", True),
            (1, b'something else\n', False),
            (255, b"freeglut (./kestrava-bench): failed to open display ':5'\n", False),
        ]
        for status, stderr, explained in cases:
            with self.subTest(status=status, stderr=stderr):
                run = RunFixture(self)
                run.stdout, run.stderr = b'', stderr
                run.page(status)
                self.assertEqual('id="glut-note"' in run.text, explained)
                if explained:
                    self.assertIn('failed to open display &#x27;:5&#x27;', run.text)
                    self.assertIn('Xvfb', run.text)
                    self.assertIn('--platform egl', run.text)
                    self.assertIn('data-row="exit status">1 (GLUT could not open its window)', run.text)

    def test_bytes_that_are_not_utf8_are_shown_escaped(self):
        run = RunFixture(self)
        directory = os.fsencode(run.root) + b'/run-\xff\xfe'
        os.mkdir(directory)
        with open(os.path.join(directory, b'0_empty.tga'), 'wb') as f:
            f.write(solid(4, 4, (0, 0, 0, 0)))
        arguments = [os.fsencode(a) for a in run.arguments(255, ['--x\udcff'])[1:]]
        arguments[arguments.index(os.fsencode(run.dir))] = directory
        arguments[-1] = b'-display=\xfe'
        for script, extra in (('results.py', arguments), ('report.py', [directory])):
            with self.subTest(script=script):
                done = subprocess.run([sys.executable, os.path.join(SCRIPTS, script)] + extra, capture_output=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stderr, b'')
        with open(os.path.join(directory, b'results.json'), 'rb') as f:
            record = json.loads(f.read().decode('utf-8'))  # strict UTF-8: no lone surrogates either
        self.assertTrue(record['directory'].endswith('/run-\\xff\\xfe'))
        self.assertEqual(record['options'], ['-display=\\xfe'])
        with open(os.path.join(directory, b'report.html'), 'rb') as f:
            page = f.read().decode('utf-8')
        self.assertIn('run-\\xff\\xfe', page)
        self.assertIn('-display=\\xfe', page)
        self.assertIn('<img data-kind="image" src="data:image/png;base64,', page)  # the file is read

    def test_files_follow_the_umask(self):
        run = RunFixture(self)
        arguments = run.arguments()[1:]
        for mask, mode in ((0o022, 0o644), (0o077, 0o600)):
            with self.subTest(umask=oct(mask)):
                for script, extra in (('results.py', arguments), ('report.py', [run.dir]),
                                      ('summary.py', ['--as-recorded', '-o', run.dir, run.dir])):
                    subprocess.run([sys.executable, os.path.join(SCRIPTS, script)] + extra, capture_output=True,
                                   preexec_fn=lambda: os.umask(mask))
                for name in ('results.json', 'report.html', 'index.html', 'results.xml'):
                    self.assertEqual(oct(os.stat(os.path.join(run.dir, name)).st_mode & 0o777), oct(mode), name)

    def test_record_and_page_that_cannot_be_made_fail_cleanly(self):
        run = RunFixture(self)
        arguments = run.arguments()
        absent = os.path.join(run.root, 'absent')
        arguments[2] = absent
        broken = os.path.join(run.root, 'broken')
        os.mkdir(broken)
        with open(os.path.join(broken, 'results.json'), 'w') as f:
            f.write('{"format": 1, "files": [')
        cases = [  # script, arguments, message
            ('results.py', arguments[1:], 'results.py: cannot write %s/results.json' % absent),
            ('report.py', [absent], 'report.py: %s/results.json: No such file' % absent),
            ('report.py', [broken], 'report.py: %s/results.json: not a results record' % broken),
        ]
        for script, extra, message in cases:
            with self.subTest(script=script, extra=extra[-1:]):
                done = subprocess.run([sys.executable, os.path.join(SCRIPTS, script)] + extra, capture_output=True)
                self.assertEqual(done.returncode, 1)
                self.assertIn(message.encode(), done.stderr)
                self.assertNotIn(b'Traceback', done.stderr)

    def test_a_full_disk_leaves_the_earlier_page_whole(self):
        # a real full file system: the new page is written beside the old one
        # and renamed over it, so a write that fails never truncates the old
        if os.geteuid() != 0:
            self.skipTest('mounting a small tmpfs needs root')
        run = RunFixture(self)
        results.main(['results.py'] + run.arguments()[1:])
        small = os.path.join(run.root, 'small')
        os.mkdir(small)
        if subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=64k', 'tmpfs', small]).returncode != 0:
            self.skipTest('cannot mount a tmpfs')
        self.addCleanup(subprocess.run, ['umount', small])
        subprocess.run(['cp', os.path.join(run.dir, 'results.json'), small], check=True)
        old = '<html>an earlier page</html>\n' * 50
        with open(os.path.join(small, 'report.html'), 'w') as f:
            f.write(old)
        with open(os.path.join(small, 'filler'), 'wb', buffering=0) as f:  # the rest of the file system
            try:
                while True:
                    f.write(b'x' * 1024)
            except OSError:
                pass
        done = subprocess.run([sys.executable, os.path.join(SCRIPTS, 'report.py'), small], capture_output=True)
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn(b'report.py: cannot write %s/report.html: No space left on device' % small.encode(),
                      done.stderr)
        with open(os.path.join(small, 'report.html')) as f:
            self.assertEqual(f.read(), old)
        self.assertEqual(sorted(os.listdir(small)), ['filler', 'report.html', 'results.json'])


if __name__ == '__main__':
    unittest.main()
