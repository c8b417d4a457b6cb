"""Why a run stopped at the box filter's first pass, and what to do about it.

    filter_refusal.py DIR

prints the one line run.sh ends with when the box filter's assembly program
did not compile, from the run's DIR/results.json (the program's failure as
its record gives it), and nothing otherwise; the report asks the same
functions. Two causes look alike in the progress lines and differ in the
log the record keeps with the failure:
- the driver compiled the program and refused it: its log is the assembly
  program's. Without --portable-filter that is the assembly option
  NV_fragment_program2 (the only difference between the two forms), and the
  portable form completes the run;
- OpenGL gave no log at all: the context has no GL_ARB_fragment_program (or
  not its entry points), which the portable form needs as well, so there is
  nothing to advise.
"""

import argparse
import os
import shlex
import sys

from .record import ResultsError, load

# The stage of the box filter's first pass in the program's record, the
# kinds of a refused build there, and the header the shader layer gives an
# assembly program's log.
PASS0_STAGE = 'box filter pass 0'
BUILD_FAILURES = ('compile', 'link', 'build')
ASSEMBLY_LOG_HEADER = '=== fragment program (ARB) ==='
PORTABLE_FILTER_OPTION = '--portable-filter'
DRIVER_VARIABLES = ('GALLIUM_', 'LIBGL_', 'MESA_', 'KESTRAVA_NO_WORKAROUND_')

REFUSED_OPTION = 'refused-option'      # the assembly option refused: use --portable-filter
REFUSED_PORTABLE = 'refused-portable'  # refused in plain ARBfp1.0 as well
NO_ASSEMBLY = 'no-assembly'            # no log: GL_ARB_fragment_program missing


def refusal(status, failure, options):
    """One of the three causes above, or None when the run did not stop there;
    failure is the program's record of the failure ("failure", or None)."""
    if status == 0 or not isinstance(failure, dict) or failure.get('stage') != PASS0_STAGE \
            or failure.get('kind') not in BUILD_FAILURES:
        return None
    if not (failure.get('log') or '').startswith(ASSEMBLY_LOG_HEADER):
        return NO_ASSEMBLY
    return REFUSED_PORTABLE if PORTABLE_FILTER_OPTION in options else REFUSED_OPTION


def of_record(record):
    """The cause of a run's record (results.json), or None."""
    return refusal(record.get('status'), record.get('failure'), record.get('options') or [])


def selecting(environment):
    """The variables of an environment that choose or change the OpenGL driver
    (GALLIUM_DRIVER=softpipe, say), which the same run needs again."""
    return {k: v for k, v in sorted(environment.items()) if k.startswith(DRIVER_VARIABLES)}


def advice(kind, directory, options, environment=None):
    """The command that completes the run, on the same driver, or None."""
    if kind != REFUSED_OPTION:
        return None
    words = ['%s=%s' % (k, shlex.quote(v)) for k, v in selecting(environment or {}).items()]
    return ' '.join(words + [shlex.join(['./run.sh', directory, PORTABLE_FILTER_OPTION] + list(options))])


def message(kind, directory, options, environment=None):
    """run.sh's line for a cause (the report says the same in its note)."""
    if kind == REFUSED_OPTION:
        return ('the driver refused the box filter\'s assembly program (it asks for NV_fragment_program2): '
                '%s runs pass 0 in plain ARBfp1.0 and completes the run'
                % advice(kind, directory, options, environment))
    if kind == REFUSED_PORTABLE:
        return 'the driver refused the box filter\'s assembly program, in its plain ARBfp1.0 form too'
    if kind == NO_ASSEMBLY:
        return ('the box filter\'s assembly program could not be compiled and OpenGL gave no log: '
                'the context lacks GL_ARB_fragment_program, which both forms of pass 0 need')
    return None


def main(argv):
    parser = argparse.ArgumentParser(prog='filter_refusal.py',
                                     description='Says why a run stopped at the box filter\'s first pass.')
    parser.add_argument('dir', help='the run\'s directory, holding results.json')
    args = parser.parse_args(argv[1:])
    try:
        record = load(args.dir)
    except ResultsError as error:
        sys.stderr.write('filter_refusal.py: %s\n' % error)
        return 1
    kind = of_record(record)
    if kind:
        line = message(kind, record['directory'], record.get('options') or [], record.get('environment'))
        try:  # a log line: a standard output gone changes nothing
            sys.stdout.buffer.write(line.encode('utf-8', errors='surrogateescape') + b'\n')
            sys.stdout.flush()
        except (OSError, AttributeError):
            os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
