#!/usr/bin/env bash
# Builds everything and runs every test, once in a plain build and once with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -u
. "$(dirname "$0")/scripts/common.sh"

kestrava_install_packages || exit 1
kestrava_start_x || exit 1

failed=0
run_suite() {
	local dir=$1; shift
	echo "=== building $dir"
	kestrava_build "$dir" "$@" || { echo "build of $dir failed"; failed=1; return; }
	echo "=== testing $dir"
	(cd "$dir" && ctest --output-on-failure --no-tests=error) || failed=1
}

# The sanitizer build skips the benchmarks (they measure, they do not test).
run_suite "$KESTRAVA_ROOT/build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$KESTRAVA_ROOT/tests/lsan.supp \
	run_suite "$KESTRAVA_ROOT/build-sanitize" -DKESTRAVA_SANITIZE=ON -DKESTRAVA_BENCHMARKS=OFF

if [ $failed -ne 0 ]; then
	echo "SOME TESTS FAILED"
	exit 1
fi
echo "all tests passed"
