#!/usr/bin/env bash
# A complete run of the program with the portable box filter
# (kestrava-bench --portable-filter) on the OpenGL driver the environment
# selects, checked by the verifier: status 0 and every one of the eight
# files present and consistent. ctest runs it once per Mesa driver, on GLX
# and on EGL.
#
#   scripts/portable_run.sh BENCH VERIFY [OPTIONS...]
#
# OPTIONS go to kestrava-bench too (--platform egl, --check-state); with
# --check-state the run's record must also hold five passed state checks
# (one per stage and box filter pass) and the released check of all 10
# OpenGL objects.
#
# With KESTRAVA_EXPECT_RENDERER set, the context's GL_RENDERER (from the
# run's record) must be that driver's (kestrava_renderer_is): a driver that
# cannot load must not pass for one that works.
set -u
. "$(dirname "$0")/common.sh"
bench=$1
verify=$2
shift 2
kestrava_temp_dir dir portable || exit 1
cd "$dir" || exit 1

timeout 300 "$bench" "$@" --portable-filter --record record.json </dev/null >stdout.txt 2>stderr.txt
status=$?
# the record's facts, one per line: the renderer, then what is wrong with the run, if anything
judged=$("$KESTRAVA_PYTHON" - "$status" "$*" <<'PYTHON'
import json, sys
status, options = int(sys.argv[1]), sys.argv[2].split()
try:
    with open('record.json', encoding='utf-8') as f:
        record = json.load(f)
except (OSError, ValueError) as error:
    print('\nthe program wrote no usable record: %s' % error)
    sys.exit()
print((record.get('gl') or {}).get('GL_RENDERER') or '')
if status != 0:
    sys.exit()
checks = [(c.get('kind'), c.get('passed'), c.get('count')) for c in record.get('checks') or []]
if '--check-state' in options and (
        [c for c in checks if c[0] == 'state' and c[1] and c[2]] != [c for c in checks if c[0] == 'state']
        or len([c for c in checks if c[0] == 'state']) != 5 or checks[-1:] != [('released', True, 10)]):
    print('not five consistency checks and every object released: %s' % checks)
PYTHON
)
renderer=$(printf '%s\n' "$judged" | head -n 1)
problem=$(printf '%s\n' "$judged" | sed -n '2,$p')
if [ -n "${KESTRAVA_EXPECT_RENDERER:-}" ] && ! kestrava_renderer_is "$KESTRAVA_EXPECT_RENDERER" "$renderer"; then
	echo "the renderer is '$renderer', not $KESTRAVA_EXPECT_RENDERER"
	exit 1
fi
if [ $status -ne 0 ]; then
	echo "kestrava-bench $* --portable-filter exited with status $status"
	cat stdout.txt stderr.txt
	exit 1
fi
if [ -n "$problem" ]; then
	echo "$problem"
	cat stdout.txt
	exit 1
fi
timeout 120 "$verify" --json . >verdicts.json 2>verdicts.err
status=$?
# the verifier's lines, as it prints them without --json
"$KESTRAVA_PYTHON" -c '
import json, sys
for f in json.load(open("verdicts.json"))["files"]:
    print("%s: %s" % (f["name"], f["verdict"] + (": " + f["reason"] if f["reason"] else "")))
print(sum(f["verdict"] == "consistent" for f in json.load(open("verdicts.json"))["files"]), file=sys.stderr)
' 2>consistent.txt
cat verdicts.err
if [ $status -ne 0 ]; then
	echo "kestrava-verify exited with status $status"
	exit 1
fi
if [ "$(cat consistent.txt)" != 8 ]; then
	echo "not all eight files are there and consistent"
	exit 1
fi
echo "complete run consistent"
