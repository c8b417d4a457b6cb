"""Runs two builds of kestrava-verify on the same inputs and fails on the
first difference in their output or exit status: the check that a faster
clock model judges exactly as the one it replaces.

    scripts/compare_verifiers.py OLD_VERIFY NEW_VERIFY RUN_DIR [CASES] [SEED]

RUN_DIR holds a complete, consistent run (kestrava-bench --portable-filter).
The inputs: every file of fuzz/corpus/verify_file/ as the run's clock and
as all eight files at once (as the fuzz target reads it), then CASES
(default 300) copies of the run whose clock is tampered with at random:
single pixels set to any bytes, many pixels nudged by a unit or a few
(where the tolerances decide), the hands' and lines' pixels darkened or
brightened, alpha changed, the image shifted. Each verifier judges every
case with --time set to the clock's own, so that the time of day plays no
part.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

from . import ROOT

# the run's files from their one home (run/RunLayout.h, read by run_layout.py)
sys.path.insert(0, os.path.join(ROOT, 'run'))
from run_layout import FILES as NAMES  # noqa: E402

SIZE = 256
HEADER = 18


def judge(verify, directory):
    result = subprocess.run([verify, directory], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def tamper(clock, rng):
    """A copy of the clock file's bytes with one random kind of damage, and its name."""
    data = bytearray(clock)
    pixels = [i for i in range(SIZE * SIZE)]

    def offset(index, channel=0):
        return HEADER + 4 * index + channel

    # the pixels the clock draws on: the hands and the marks (inside the
    # face, not its grey) and the ring (red beside the face's edge)
    def radius(i):
        return (((i % SIZE + 0.5) / 128 - 1) ** 2 + ((i // SIZE + 0.5) / 128 - 1) ** 2) ** 0.5

    def grey(i):
        return all(data[offset(i, c)] in (191, 192) for c in range(3))
    drawn = [i for i in pixels if (radius(i) < 0.93 and not grey(i)) or
             (0.93 < radius(i) < 0.97 and data[offset(i, 2)] > 150 + max(data[offset(i, 0)], data[offset(i, 1)]) // 2)]
    kind = rng.randrange(7)
    if kind == 0:
        for _ in range(rng.randint(1, 4)):
            i = rng.choice(pixels)
            data[offset(i):offset(i) + 4] = bytes(rng.randrange(256) for _ in range(4))
        return data, 'random bytes'
    if kind in (1, 2):
        step = 1 if kind == 1 else rng.randint(2, 4)
        for _ in range(rng.randint(1, 8)):
            i = rng.choice(drawn)
            # one byte, or the three colours alike (a hand stays a grey)
            change = rng.choice((-step, step))
            for c in ((rng.randrange(4),) if rng.random() < 0.5 else range(3)):
                data[offset(i, c)] = max(0, min(255, data[offset(i, c)] + change))
        return data, 'nudged by %d' % step
    if kind == 3:
        amount = rng.randint(1, 40)
        for i in rng.sample(drawn, min(len(drawn), rng.randint(1, 30))):
            for c in range(3):
                data[offset(i, c)] = max(0, min(255, data[offset(i, c)] + rng.choice((-amount, amount))))
        return data, 'lines shaded'
    if kind == 4:
        for i in rng.sample(pixels, rng.randint(1, 20)):
            data[offset(i, 3)] = rng.choice((0, 254, 128))
        return data, 'alpha'
    if kind == 5:
        shift = rng.choice((1, -1, SIZE, -SIZE))
        body = data[HEADER:]
        return data[:HEADER] + body[4 * shift:] + body[:4 * shift], 'shifted by %d pixels' % shift
    # a stray dark line across the face
    x0, y0 = rng.randrange(40, 216), rng.randrange(40, 216)
    dx, dy = rng.choice((1, 0, -1)), rng.choice((1, -1))
    grey = rng.randrange(0, 190)
    for k in range(rng.randint(3, 30)):
        x, y = x0 + k * dx, y0 + k * dy
        if 0 <= x < SIZE and 0 <= y < SIZE:
            i = y * SIZE + x
            data[offset(i):offset(i) + 3] = bytes((grey, grey, grey))
    return data, 'stray line'


def main(argv):
    parser = argparse.ArgumentParser(prog='compare_verifiers.py',
                                     description='Fails on the first difference between two verifiers\' judgements.')
    parser.add_argument('old', metavar='OLD_VERIFY')
    parser.add_argument('new', metavar='NEW_VERIFY')
    parser.add_argument('run', metavar='RUN_DIR', help='a complete, consistent run')
    parser.add_argument('cases', metavar='CASES', type=int, nargs='?', default=300,
                        help='tampered copies of the clock (default 300)')
    parser.add_argument('seed', metavar='SEED', type=int, nargs='?', default=1, help='of the tampering (default 1)')
    args = parser.parse_args(argv[1:])
    old, new, run, cases = args.old, args.new, args.run, args.cases
    rng = random.Random(args.seed)
    with open(os.path.join(run, '3_clock.tga'), 'rb') as stream:
        clock = stream.read()
    work = tempfile.mkdtemp(prefix='kestrava-compare.')
    inputs = []
    corpus = os.path.join(ROOT, 'fuzz', 'corpus', 'verify_file')
    for name in sorted(os.listdir(corpus)):
        with open(os.path.join(corpus, name), 'rb') as stream:
            inputs.append(('corpus ' + name, stream.read(), False))
            stream.seek(0)
            inputs.append(('corpus ' + name + ' at every name', stream.read(), True))
    for n in range(cases):
        data, what = tamper(clock, rng)
        inputs.append(('case %d: %s' % (n, what), bytes(data), False))
    differ = 0
    inconsistent = 0
    try:
        for what, data, everywhere in inputs:
            directory = os.path.join(work, 'run')
            shutil.rmtree(directory, ignore_errors=True)
            os.mkdir(directory)
            for name in NAMES:
                path = os.path.join(directory, name)
                if everywhere or name == '3_clock.tga':
                    with open(path, 'wb') as stream:
                        stream.write(data)
                else:
                    shutil.copy2(os.path.join(run, name), path)
            stat = os.stat(os.path.join(run, '3_clock.tga'))
            os.utime(os.path.join(directory, '3_clock.tga'), ns=(stat.st_atime_ns, stat.st_mtime_ns))
            judged_old, judged_new = judge(old, directory), judge(new, directory)
            if judged_old != judged_new:
                differ += 1
                print('DIFFERENT on %s:\n--- old (%d)\n%s--- new (%d)\n%s'
                      % (what, judged_old[0], judged_old[1], judged_new[0], judged_new[1]))
            elif '3_clock.tga: inconsistent' in judged_old[1]:
                inconsistent += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print('%d inputs, %d with the clock inconsistent, %d judged differently' % (len(inputs), inconsistent, differ))
    return 1 if differ else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
