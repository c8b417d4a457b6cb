#!/usr/bin/env bash
# The long run of --rounds: ROUNDS rounds (default 1000) of the complete run
# on EGL (no X server) on llvmpipe and on softpipe, each in a temporary
# directory; fails unless both end with status 0 and judge the heap and the
# resident set flat. Prints each driver's account.
#
#   scripts/soak.sh [BUILD_DIR] [ROUNDS]
set -u
. "$(dirname "$0")/common.sh"

build_dir=$(cd "${1:-$KESTRAVA_ROOT/build}" 2>/dev/null && pwd) || { echo "error: no build directory ${1:-}" >&2; exit 2; }
rounds=${2:-1000}
bench=$build_dir/kestrava-bench
[ -x "$bench" ] || { echo "error: no $bench (build first)" >&2; exit 2; }
status=0
for driver in llvmpipe softpipe; do
	dir=$(mktemp -d) || exit 2
	echo "== $driver, $rounds rounds"
	(cd "$dir" && env -u DISPLAY GALLIUM_DRIVER=$driver "$bench" --platform egl --portable-filter --rounds "$rounds" \
		> out.txt 2> err.txt)
	run_status=$?
	sed -n '/^rounds: /,$p' "$dir/out.txt"
	cat "$dir/err.txt" >&2
	if [ $run_status -ne 0 ] || ! grep -q '^heap per round: .*, flat$' "$dir/out.txt" ||
	   ! grep -q '^resident set per round: .*, flat$' "$dir/out.txt"; then
		echo "error: $driver: not judged flat over $rounds rounds (status $run_status)" >&2
		status=1
	fi
	rm -rf "$dir"
done
exit $status
