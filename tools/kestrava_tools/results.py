"""Writes DIR/results.json: the one record of a benchmark run.

    results.py --dir DIR --status N [--started TEXT] --stdout FILE --stderr FILE
               [--record FILE] [--verify-json FILE] [--verify-status N]
               [--verify-stderr FILE] [--print-verdicts] [-- OPTIONS...]

run.sh calls it (through kestrava_report in scripts/common.sh) after the
program and the verifier, once each. It merges the program's own record
(`kestrava-bench --record FILE`, docs/record.md: the platform and device,
GL_VENDOR, GL_RENDERER and GL_VERSION with the active driver workarounds,
the stages, the checks of --check-state, the failure, the files written)
with every file's verdict and reason from `kestrava-verify --json` and the
file's modification time (the time its clock must show when a copy has lost
it), and adds the options, the date, the machine and standard output and
standard error in full (kept for the page, never read for facts). The
program's record is kept whole under "program", so whatever sections later
capabilities add to it reach the page. report.html, the matrix page, the
JUnit file and scripts/summary.py all read this record and nothing else of
the run but its images. With --print-verdicts it then prints the verifier's
line for each file ("NAME: consistent", ...), as `kestrava-verify` prints it.

Texts are kept as text: bytes that are not UTF-8 (in a log, the directory
or an option) become \\xNN escapes, never a failure. The exit status is 0
when the record was written, 1 when it could not be.

The record's form, its reading and its writing are the record module's.
"""

import argparse
import datetime
import json
import os
import socket
import sys

from . import filter_refusal
from .record import FORMAT, LEFT_REASON, RESULTS_NAME, VERDICTS, dump, write_atomically
from .text import read_text, say, shown

GL_INFO_KEYS = ('GL_VENDOR', 'GL_RENDERER', 'GL_VERSION')
# The format of the program's own record (docs/record.md) that this reads.
PROGRAM_FORMAT = 1
RELEASED_CHECK = 'objects released after the cleanup'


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


def program_checks(program):
    """The checks of --check-state from the program's record: [{name, verdict
    passed|failed, reason}], each state check named after the stage it follows."""
    checks = []
    for check in (program or {}).get('checks') or []:
        if not isinstance(check, dict):
            continue
        name = 'state record after: %s' % check.get('stage') if check.get('kind') == 'state' else RELEASED_CHECK
        checks.append({'name': name, 'verdict': 'passed' if check.get('passed') else 'failed',
                       'reason': check.get('reason')})
    return checks


class ProgramRecordError(Exception):
    """The program left no record the results can use."""


def load_program(path):
    """The program's record (kestrava-bench --record) at path; raises ProgramRecordError."""
    if path is None:
        raise ProgramRecordError('no record of the program\'s was given')
    try:
        with open(path, 'rb') as f:
            program = json.loads(f.read().decode('utf-8', errors='replace'))
    except OSError as error:
        raise ProgramRecordError('the program wrote no record (%s)' % (error.strerror or error)) from None
    except ValueError as error:
        raise ProgramRecordError('the program\'s record is no JSON (%s)' % error) from None
    if not isinstance(program, dict) or program.get('format') != PROGRAM_FORMAT:
        raise ProgramRecordError('the program\'s record is not of format %d' % PROGRAM_FORMAT)
    return program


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
    """The record of a run from the program's record, the verifier's verdicts and run.sh's logs."""
    try:
        program, program_problem = load_program(args.record), None
    except ProgramRecordError as error:
        program, program_problem = None, str(error)
    facts = program or {}
    verdicts, problem = verifier_findings(args)
    written = {f.get('name'): f.get('written') for f in facts.get('files') or [] if isinstance(f, dict)}
    files = []
    # the run's files in their order: the verifier's list, else the program's layout
    names = list(verdicts) or [n for n in (facts.get('layout') or {}).get('files') or [] if isinstance(n, str)]
    for name in names:
        verdict, reason, expected = verdicts.get(name, ('unknown', None, None))
        if verdict == 'left' and not reason:
            reason = LEFT_REASON
        files.append({'name': name, 'verdict': verdict, 'reason': reason, 'expected': shown(expected),
                      'modified': modified(os.path.join(args.dir, name)),
                      'written': (written.get(name) or {}).get('utc')})
    gl = facts.get('gl') if isinstance(facts.get('gl'), dict) else {}
    return {
        'format': FORMAT,
        'directory': shown(os.path.abspath(args.dir)),
        'machine': shown(socket.gethostname()),
        'driver': driver_of(gl.get('GL_RENDERER')),
        'started': shown(args.started),
        'status': args.status,
        'platform': facts.get('platform'),
        'device': facts.get('device'),
        'gl': {k: v for k, v in gl.items() if v is not None},
        'workarounds': facts.get('workarounds') or [],
        'options': [shown(o) for o in args.options],
        'environment': {shown(k): shown(v) for k, v in filter_refusal.selecting(os.environ).items()},
        'stdout': read_text(args.stdout),
        'stderr': read_text(args.stderr),
        'checks': program_checks(program),
        'failure': facts.get('failure'),
        'verifier': {'status': args.verify_status, 'problem': problem},
        'files': files,
        'program': program,
        'program_problem': program_problem,
    }


def verdict_lines(record):
    """The verifier's line for each file of a record, as kestrava-verify prints them;
    none when the verifier gave no verdicts (it said why on its standard error)."""
    lines = []
    for entry in record.get('files') or []:
        verdict = entry.get('verdict')
        if verdict == 'left':
            lines.append('%s: %s' % (entry['name'], entry.get('reason') or LEFT_REASON))
        elif verdict == 'inconsistent':
            lines.append('%s: inconsistent: %s' % (entry['name'], entry.get('reason')))
        elif verdict in ('consistent', 'missing'):
            lines.append('%s: %s' % (entry['name'], verdict))
    return lines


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
    parser.add_argument('--record', help='the program\'s own record (kestrava-bench --record FILE)')
    parser.add_argument('--print-verdicts', action='store_true',
                        help='then print the verifier\'s line for each file, as kestrava-verify does')
    parser.add_argument('--verify-json', help='file holding the output of kestrava-verify --json')
    parser.add_argument('--verify-status', type=int, help='the verifier\'s exit status')
    parser.add_argument('--verify-stderr', help='file holding the verifier\'s standard error')
    parser.add_argument('options', nargs='*', help='the options given to the program (after --)')
    args = parser.parse_args(argv)
    if args.unavailable is None and None in (args.status, args.stdout, args.stderr):
        parser.error('--status, --stdout and --stderr are needed for a run\'s record')
    return args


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
    if args.print_verdicts and args.unavailable is None:
        for line in verdict_lines(record):
            say(line)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
