#!/usr/bin/env bash
# The long run of --rounds: ROUNDS rounds (default 1000) of the complete run
# on EGL (no X server) on llvmpipe and on softpipe, each in a temporary
# directory; fails unless both end with status 0 and judge the heap and the
# resident set flat (the verdicts of the program's record, --record). Prints
# each driver's account.
#
#   scripts/soak.sh [BUILD_DIR] [ROUNDS]
set -u
. "$(dirname "$0")/common.sh"

build_dir=$(cd "${1:-$KESTRAVA_ROOT/build}" 2>/dev/null && pwd) || { echo "error: no build directory ${1:-}" >&2; exit 2; }
rounds=${2:-1000}
bench=$build_dir/kestrava-bench
[ -x "$bench" ] || { echo "error: no $bench (build first)" >&2; exit 2; }
kestrava_temp_dir work soak || exit 2
status=0
for driver in llvmpipe softpipe; do
	# shellcheck disable=SC2154 # work is set by kestrava_temp_dir
	dir=$work/$driver
	mkdir "$dir" || exit 2
	echo "== $driver, $rounds rounds"
	(cd "$dir" && env -u DISPLAY GALLIUM_DRIVER=$driver "$bench" --platform egl --portable-filter --rounds "$rounds" \
		--record record.json > out.txt 2> err.txt)
	run_status=$?
	sed -n '/^rounds: /,$p' "$dir/out.txt"
	cat "$dir/err.txt" >&2
	# judged (enough rounds, no sanitizer) and neither figure growing
	if [ $run_status -ne 0 ] || ! "$KESTRAVA_PYTHON" -c '
import json, sys
verdicts = json.load(open(sys.argv[1]))["rounds"]["verdicts"]
sys.exit(not (verdicts["judged"] and not verdicts["heap"]["grows"] and not verdicts["resident"]["grows"]))
' "$dir/record.json" 2>/dev/null; then
		echo "error: $driver: not judged flat over $rounds rounds (status $run_status)" >&2
		status=1
	fi
done
exit $status
