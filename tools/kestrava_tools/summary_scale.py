"""The summary's cost per run at fleet sizes: a scripted measurement.

    summary_scale.py RUN [COUNT...]      (default counts: 10 100 1000)

RUN is one run directory (./run.sh DIR). For each COUNT a fleet of COUNT
machines is made of hard-linked copies of RUN's images (little disk), each
with its own results.json naming machine host1 to hostCOUNT, and
scripts/summary.py judges it again (the verifier on every run). Prints per
count the wall time, the time per run, the summary's peak memory (the
largest resident set of it and its verifier processes) and what that grew
by per run over the previous count (it should stay near 0: the summary's
memory is bounded by the groups, the rows and the deviations, not by the
runs), and the sizes of the page and the JUnit file. The fleet goes when it
ends.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

from . import ROOT, record as records


def fleet(source, count, top):
    """COUNT hard-linked copies of the run SOURCE in TOP, one per machine."""
    record = records.load(source)
    for index in range(1, count + 1):
        directory = os.path.join(top, 'host%d' % index, record.get('driver') or 'run')
        os.makedirs(directory)
        for name in records.file_names(record):
            if os.path.exists(os.path.join(source, name)):
                os.link(os.path.join(source, name), os.path.join(directory, name))
        with open(os.path.join(directory, records.RESULTS_NAME), 'w', encoding='utf-8') as f:
            json.dump(dict(record, machine='host%d' % index), f)


def measure(top, out):
    started = time.monotonic()
    process = subprocess.Popen([sys.executable, os.path.join(ROOT, 'scripts', 'summary.py'), '-o', out, top],
                               stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    return time.monotonic() - started, os.waitstatus_to_exitcode(status), usage.ru_maxrss


def main(argv):
    parser = argparse.ArgumentParser(prog='summary_scale.py',
                                     description='Measures the summary\'s cost per run at fleet sizes.')
    parser.add_argument('run', metavar='RUN', help='one run directory (./run.sh DIR)')
    parser.add_argument('counts', metavar='COUNT', type=int, nargs='*', default=[10, 100, 1000],
                        help='the fleet sizes (default: 10 100 1000)')
    args = parser.parse_args(argv[1:])
    source, counts = args.run, args.counts
    before = None  # (count, peak) of the previous count
    for count in counts:
        with tempfile.TemporaryDirectory(prefix='kestrava-fleet.', dir=os.path.dirname(os.path.abspath(source))) \
                as work:
            top, out = os.path.join(work, 'fleet'), os.path.join(work, 'out')
            fleet(source, count, top)
            seconds, status, peak = measure(top, out)
            growth = ' (%+.1f KB per run over %d runs)' % ((peak - before[1]) / (count - before[0]), before[0]) \
                if before and count != before[0] else ''
            print('%5d runs: %6.2f s, %5.1f ms per run, status %d, peak memory %.1f MB%s, page %d KB, JUnit %d KB' % (
                count, seconds, 1000 * seconds / count, status, peak / 1024, growth,
                os.path.getsize(os.path.join(out, 'index.html')) // 1024,
                os.path.getsize(os.path.join(out, 'results.xml')) // 1024))
            before = (count, peak)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
