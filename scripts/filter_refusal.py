#!/usr/bin/env python3
"""Why a run stopped at the box filter's first pass, and what to do about it.

    filter_refusal.py --status N --stdout FILE --stderr FILE [--dir DIR] [-- OPTIONS...]

prints the one line run.sh ends with when the box filter's assembly program
did not compile, and nothing otherwise; the report asks the same functions.
Two causes look alike in the progress lines and differ in the log:
- the driver compiled the program and refused it: its log section follows
  the compile error. Without --portable-filter that is the assembly option
  NV_fragment_program2 (the only difference between the two forms), and the
  portable form completes the run;
- OpenGL gave no log at all ("(null)"): the context has no
  GL_ARB_fragment_program (or not its entry points), which the portable form
  needs as well, so there is nothing to advise.
"""

import argparse
import os
import shlex
import sys

# The last progress line before the box filter's first pass compiles, the
# error the driver prints for a failed compile, and the header the shader
# layer gives an assembly program's log.
PASS0_LINE = '\tusing low-level GL_ARB_fragment_program'
COMPILE_ERROR = 'error: error compiling shader:'
ASSEMBLY_LOG_HEADER = '=== fragment program (ARB) ==='
PORTABLE_FILTER_OPTION = '--portable-filter'
DRIVER_VARIABLES = ('GALLIUM_', 'LIBGL_', 'MESA_', 'KESTRAVA_NO_WORKAROUND_')

REFUSED_OPTION = 'refused-option'      # the assembly option refused: use --portable-filter
REFUSED_PORTABLE = 'refused-portable'  # refused in plain ARBfp1.0 as well
NO_ASSEMBLY = 'no-assembly'            # no log: GL_ARB_fragment_program missing


def refusal(status, stdout, stderr, options):
    """One of the three causes above, or None when the run did not stop there."""
    if status == 0:
        return None
    lines = (stdout or '').rstrip('\n').split('\n')
    errors = (stderr or '').split('\n')
    if lines[-1] != PASS0_LINE or COMPILE_ERROR not in errors:
        return None
    # warnings of earlier stages may come first: the log follows the error
    log = errors[len(errors) - 1 - errors[::-1].index(COMPILE_ERROR) + 1:]
    if not log or log[0] != ASSEMBLY_LOG_HEADER:
        return NO_ASSEMBLY
    return REFUSED_PORTABLE if PORTABLE_FILTER_OPTION in options else REFUSED_OPTION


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


def read_text(path):
    """A log's text, bytes that are not UTF-8 kept as \\xNN escapes; None
    when there is no path or the file cannot be read."""
    if path is None:
        return None
    try:
        with open(path, 'rb') as f:
            return f.read().decode('utf-8', errors='backslashreplace')
    except OSError:
        return None


def main(argv):
    parser = argparse.ArgumentParser(prog='filter_refusal.py',
                                     description='Says why a run stopped at the box filter\'s first pass.')
    parser.add_argument('--status', type=int, required=True)
    parser.add_argument('--stdout', required=True)
    parser.add_argument('--stderr', required=True)
    parser.add_argument('--dir', default='DIR')
    parser.add_argument('options', nargs='*')
    args = parser.parse_args(argv[1:])
    kind = refusal(args.status, read_text(args.stdout), read_text(args.stderr), args.options)
    if kind:
        line = message(kind, args.dir, args.options, os.environ)
        try:  # a log line: a standard output gone changes nothing
            sys.stdout.buffer.write(line.encode('utf-8', errors='surrogateescape') + b'\n')
            sys.stdout.flush()
        except (OSError, AttributeError):
            os.dup2(os.open(os.devnull, os.O_WRONLY), 1)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
