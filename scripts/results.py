#!/usr/bin/env python3
"""Writes DIR/results.json: the one record of a benchmark run.

    results.py --dir DIR --status N [--started TEXT] --stdout FILE --stderr FILE
               [--gl-info FILE] [--verify-json FILE] [--verify-status N]
               [--verify-stderr FILE] [-- OPTIONS...]

run.sh calls it (through kestrava_report in scripts/common.sh) after the
verifier. The record holds the program's exit status, the platform and
device, GL_VENDOR, GL_RENDERER and GL_VERSION with the active driver
workarounds (all from `kestrava-bench --gl-info`), the options, the date,
the machine, standard output and standard error in full, the checks of
--check-state as the program printed them, and every file's verdict and
reason from `kestrava-verify --json` with the file's modification time
(the time its clock must show when a copy has lost it). report.html, the
matrix page, the JUnit file and scripts/summary.py all read this record and
nothing else of the run but its images.

Texts are kept as text: bytes that are not UTF-8 (in a log, the directory
or an option) become \\xNN escapes, never a failure. The exit status is 0
when the record was written, 1 when it could not be.

The module is also the shared reader of records (load) and the one atomic
writer of the pages and files made from them (write_atomically).
"""

import argparse
import datetime
import json
import os
import socket
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import filter_refusal  # noqa: E402  (beside this script)
import record_check  # noqa: E402
from filter_refusal import read_text  # noqa: E402

RESULTS_NAME = 'results.json'
FORMAT = 1
# The files of a run in the order its stages write them.
STAGE_FILES = ['0_empty.tga', '1_empty.tga', '2_noise.tga', '3_clock.tga',
               '4_left.tga', '5_right.tga', '6_clock_box_arbfp.tga', '7_clock_box_glsl.tga']
VERDICTS = ('consistent', 'inconsistent', 'missing', 'left')
LEFT_REASON = 'left from an earlier run'
GL_INFO_KEYS = ('GL_VENDOR', 'GL_RENDERER', 'GL_VERSION')
# What --check-state prints: a line after each stage, one after the cleanup,
# and on a difference an error line instead.
CHECK_CONSISTENT = '\tstate record consistent with OpenGL ('
CHECK_RELEASED = '\tall '
CHECK_RELEASED_END = ' OpenGL objects released'
CHECK_STATE_ERRORS = ('error: state record differs from OpenGL', 'error: no state record')
CHECK_RELEASE_ERRORS = ('error: OpenGL object left after the cleanup', 'error: OpenGL cannot be asked whether',
                        'error: the run made more OpenGL objects than')
RELEASED_CHECK = 'objects released after the cleanup'


def shown(text):
    """Text for a reader: characters that stand for bytes that are not UTF-8
    (Python's surrogate escapes of a path or an argument) become \\xNN."""
    if text is None:
        return None
    return os.fsencode(text).decode('utf-8', errors='backslashreplace') \
        if any('\udc80' <= c <= '\udcff' for c in text) else text


def parse_gl_info(text):
    """The context as `kestrava-bench --gl-info` prints it: its three GL_ lines,
    "workaround: NAME" lines, "platform: P" and, on EGL, "device: N: DESCRIPTION"."""
    info = {'gl': {}, 'workarounds': [], 'platform': None, 'device': None}
    for line in (text or '').splitlines():
        key, sep, value = line.partition(': ')
        if not sep:
            continue
        if key in GL_INFO_KEYS:
            info['gl'].setdefault(key, value)
        elif key == 'workaround':
            info['workarounds'].append(value)
        elif key in ('platform', 'device') and info[key] is None:
            info[key] = value
    return info


def driver_of(renderer):
    """The Mesa driver a GL_RENDERER names (its first word: Mesa's renderer
    strings begin with the driver, "zink Vulkan 1.3(llvmpipe ...)" too), or None."""
    words = (renderer or '').split()
    if not words:
        return None
    return words[0].rstrip(',')


def run_name(record):
    """The name of a run's column, the same for the same driver on any
    machine: the driver, and on EGL the device's index ("zink-device0")."""
    name = record.get('driver') or 'unknown'
    if record.get('platform') == 'egl' and record.get('device'):
        name += '-device' + record['device'].split(':', 1)[0].strip()
    return name


def unavailable_record(driver, platform, device, why):
    """The record of a driver that did not load, so that it was not run."""
    return {'format': FORMAT, 'available': False, 'machine': shown(socket.gethostname()),
            'driver': driver, 'platform': platform, 'device': device, 'why': shown(why)}


def parse_checks(stdout, stderr):
    """The checks of --check-state: [{name, verdict passed|failed, reason}],
    each state check named after the progress line it follows."""
    checks, stage = [], None
    for line in (stdout or '').splitlines():
        if line.startswith(CHECK_CONSISTENT):
            checks.append({'name': 'state record after: %s' % stage, 'verdict': 'passed', 'reason': None})
        elif line.startswith(CHECK_RELEASED) and line.endswith(CHECK_RELEASED_END):
            checks.append({'name': RELEASED_CHECK, 'verdict': 'passed', 'reason': None})
        else:
            stage = line.strip()
    for line in (stderr or '').splitlines():
        if line.startswith(CHECK_STATE_ERRORS):
            checks.append({'name': 'state record after: %s' % stage, 'verdict': 'failed', 'reason': line[7:]})
        elif line.startswith(CHECK_RELEASE_ERRORS):
            checks.append({'name': RELEASED_CHECK, 'verdict': 'failed', 'reason': line[7:]})
    return checks


def glut_failure(status, stderr):
    """freeglut's own message when GLUT itself failed (status 1), else None."""
    if status != 1:
        return None
    for line in (stderr or '').splitlines():
        if line.startswith('freeglut'):
            return line
    return None


def status_meaning(status, stderr=None):
    if status == 0:
        return 'complete'
    if status == 255:
        return 'stopped at the first failure'
    if status == 2:
        return 'the command line was refused'
    if glut_failure(status, stderr):
        return 'GLUT could not open its window'
    if 128 < status < 255:
        return 'ended by signal %d' % (status - 128)
    return 'unexpected exit status'


class VerifierOutputError(Exception):
    """The verifier's output is not the JSON object the record needs."""


def parse_verdicts(text):
    """{file name: (verdict, reason, expected path)} from `kestrava-verify --json` output.

    Raises VerifierOutputError when the text is not one object of the
    verifier's form, so that a broken verifier never passes as verdicts.
    """
    if not text or not text.strip():
        raise VerifierOutputError('the verifier printed nothing')
    try:
        document = json.loads(text)
    except ValueError as error:
        raise VerifierOutputError('the verifier printed no valid JSON (%s)' % error) from None
    files = document.get('files') if isinstance(document, dict) else None
    if not isinstance(files, list):
        raise VerifierOutputError('the verifier\'s JSON has no "files" list')
    verdicts = {}
    for entry in files:
        if not isinstance(entry, dict) or not isinstance(entry.get('name'), str) \
                or entry.get('verdict') not in VERDICTS \
                or not isinstance(entry.get('reason'), (str, type(None))) \
                or not isinstance(entry.get('expected'), (str, type(None))):
            raise VerifierOutputError('the verifier\'s JSON has a malformed entry: %s'
                                      % json.dumps(entry)[:200])
        verdicts[entry['name']] = (entry['verdict'], entry['reason'], entry['expected'])
    return verdicts


def modified(path):
    """A file's modification time as local ISO 8601 with its offset, or None."""
    try:
        seconds = os.stat(path).st_mtime
    except OSError:
        return None
    return datetime.datetime.fromtimestamp(seconds).astimezone().isoformat()


def verifier_findings(args):
    """(verdicts, problem): the verdicts, or why there are none."""
    try:
        if args.verify_status not in (None, 0, 1):  # 2: it could not check the run
            raise VerifierOutputError('the verifier could not check the run')
        return parse_verdicts(read_text(args.verify_json)), None
    except VerifierOutputError as error:
        problem = str(error)
        if args.verify_status is not None:
            problem += ', exit status %d' % args.verify_status
        detail = (read_text(args.verify_stderr) or '').strip()
        return {}, problem + (': ' + detail if detail else '')


def make_record(args):
    """The record of a run from run.sh's logs."""
    stdout, stderr = read_text(args.stdout), read_text(args.stderr)
    info = parse_gl_info(read_text(args.gl_info))
    verdicts, problem = verifier_findings(args)
    files = []
    for name in STAGE_FILES:
        verdict, reason, expected = verdicts.get(name, ('unknown', None, None))
        if verdict == 'left' and not reason:
            reason = LEFT_REASON
        files.append({'name': name, 'verdict': verdict, 'reason': reason, 'expected': shown(expected),
                      'modified': modified(os.path.join(args.dir, name))})
    return {
        'format': FORMAT,
        'directory': shown(os.path.abspath(args.dir)),
        'machine': shown(socket.gethostname()),
        'driver': driver_of(info['gl'].get('GL_RENDERER')),
        'started': shown(args.started),
        'status': args.status,
        'platform': info['platform'],
        'device': info['device'],
        'gl': info['gl'],
        'workarounds': info['workarounds'],
        'options': [shown(o) for o in args.options],
        'environment': {shown(k): shown(v) for k, v in filter_refusal.selecting(os.environ).items()},
        'stdout': stdout,
        'stderr': stderr,
        'checks': parse_checks(stdout, stderr),
        'verifier': {'status': args.verify_status, 'problem': problem},
        'files': files,
    }


def write_atomically(path, text):
    """Replaces path by a complete file or leaves what was there; the file's
    mode is the umask's, as for any file the user makes."""
    directory = os.path.dirname(path) or '.'
    fd, temporary = tempfile.mkstemp(prefix='.kestrava-results.', suffix='.tmp', dir=directory)
    try:
        with os.fdopen(fd, 'w', encoding='utf-8', errors='surrogateescape') as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
        mask = os.umask(0)
        os.umask(mask)
        os.chmod(temporary, 0o666 & ~mask)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


class ResultsError(Exception):
    """A directory without a usable record."""


def load(directory):
    """The record of a run directory; raises ResultsError, naming the file and
    its first bad field, when it has none usable."""
    path = os.path.join(directory, RESULTS_NAME)
    try:
        with open(path, 'rb') as f:
            record = json.loads(f.read().decode('utf-8'))
    except OSError as error:
        raise ResultsError('%s: %s' % (shown(path), error.strerror or error)) from None
    except ValueError as error:
        raise ResultsError('%s: not a results record (%s)' % (shown(path), error)) from None
    except RecursionError:
        raise ResultsError('%s: not a results record (nested too deeply)' % shown(path)) from None
    try:
        return record_check.check(record, FORMAT, STAGE_FILES, VERDICTS + ('unknown',), ('passed', 'failed'))
    except record_check.RecordError as error:
        raise ResultsError('%s: not a results record of this version: %s' % (shown(path), error)) from None


def parse_args(argv):
    parser = argparse.ArgumentParser(prog='results.py', description='Writes DIR/results.json of a run.')
    parser.add_argument('--dir', required=True, help='the run\'s directory')
    parser.add_argument('--unavailable', metavar='DRIVER',
                        help='write the record of DRIVER, which did not load (with --why), instead of a run\'s')
    parser.add_argument('--why', help='why the driver is not available')
    parser.add_argument('--platform', help='with --unavailable: the platform asked for')
    parser.add_argument('--device', help='with --unavailable: the device asked for, "N: DESCRIPTION"')
    parser.add_argument('--status', type=int, help='the program\'s exit status')
    parser.add_argument('--started', help='date and time the run started')
    parser.add_argument('--stdout', help='file holding the program\'s standard output')
    parser.add_argument('--stderr', help='file holding the program\'s standard error')
    parser.add_argument('--gl-info', help='file holding the output of kestrava-bench --gl-info')
    parser.add_argument('--verify-json', help='file holding the output of kestrava-verify --json')
    parser.add_argument('--verify-status', type=int, help='the verifier\'s exit status')
    parser.add_argument('--verify-stderr', help='file holding the verifier\'s standard error')
    parser.add_argument('options', nargs='*', help='the options given to the program (after --)')
    args = parser.parse_args(argv)
    if args.unavailable is None and None in (args.status, args.stdout, args.stderr):
        parser.error('--status, --stdout and --stderr are needed for a run\'s record')
    return args


def dump(record):
    return json.dumps(record, indent=2, ensure_ascii=False) + '\n'


def main(argv):
    args = parse_args(argv[1:])
    target = os.path.join(args.dir, RESULTS_NAME)
    try:
        record = make_record(args) if args.unavailable is None else \
            unavailable_record(args.unavailable, args.platform, args.device, args.why or 'not known')
        write_atomically(target, dump(record))
    except OSError as error:
        sys.stderr.write('results.py: cannot write %s: %s\n' % (shown(target), error.strerror or error))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
