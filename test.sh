#!/usr/bin/env bash
# Builds everything and runs every test, once in a plain build (g++) and
# once with AddressSanitizer and UndefinedBehaviorSanitizer (clang++).
set -u
. "$(dirname "$0")/scripts/common.sh"

kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 1
kestrava_start_x || exit 1

failed=0
run_suite() {
	local dir=$1; shift
	echo "=== building $dir"
	kestrava_build "$dir" "$@" || { echo "build of $dir failed"; failed=1; return; }
	echo "=== testing $dir"
	(cd "$dir" && ctest --output-on-failure --no-tests=error) || failed=1
}

# Both compilers, warnings as errors: the plain suite with g++, the sanitizer
# suite with clang++ (it skips the benchmarks: they measure, they do not
# test). Then the plain build's library installed as a package and used by
# an outside CMake project (tests/package).
run_suite "$KESTRAVA_ROOT/build" -DCMAKE_CXX_COMPILER=g++ -DKESTRAVA_WERROR=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$KESTRAVA_ROOT/tests/lsan.supp \
	run_suite "$KESTRAVA_ROOT/build-sanitize" -DCMAKE_CXX_COMPILER=clang++ -DKESTRAVA_WERROR=ON \
	-DKESTRAVA_SANITIZE=ON -DKESTRAVA_BENCHMARKS=OFF
echo "=== package"
"$KESTRAVA_ROOT/scripts/package_test.sh" "$KESTRAVA_ROOT/build" || failed=1

# OpenGL call accounting of the plain build's run: no redundant guarded state
# change may reach OpenGL. The check's own self-test first.
echo "=== OpenGL call accounting"
python3 "$KESTRAVA_ROOT/scripts/gl_calls_selftest.py" || failed=1
"$KESTRAVA_ROOT/scripts/gl_calls.sh" "$KESTRAVA_ROOT/build/kestrava-bench" || failed=1
# the complete run with the record compared after each stage: the comparison
# itself must change nothing the guard caches
"$KESTRAVA_ROOT/scripts/gl_calls.sh" "$KESTRAVA_ROOT/build/kestrava-bench" --check-state --portable-filter || failed=1

# Each libFuzzer target for a few seconds (built with clang in build-fuzz/).
echo "=== fuzzing"
"$KESTRAVA_ROOT/scripts/fuzz.sh" 10 || failed=1

# The program and the run's success path under valgrind memcheck.
echo "=== valgrind"
"$KESTRAVA_ROOT/scripts/valgrind.sh" "$KESTRAVA_ROOT/build" || failed=1

# The run's report: its generator's unit tests, then real runs' reports in
# headless Chromium, then a run on every driver and its summary against it.
echo "=== report"
"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/report" -p 'test_*.py' || failed=1
"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/tests/report/browser_test.py" || failed=1
"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/tests/report/matrix_test.py" || failed=1

if [ $failed -ne 0 ]; then
	echo "SOME TESTS FAILED"
	exit 1
fi
echo "all tests passed"
