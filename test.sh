#!/usr/bin/env bash
# Builds everything and runs every test, once in a plain build (g++) and
# once with AddressSanitizer and UndefinedBehaviorSanitizer (clang++). At the
# end it prints "all tests passed", or "FAILED: " and the name of each step
# that failed (status 1).
set -u
. "$(dirname "$0")/scripts/common.sh"

kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 1
kestrava_start_x || exit 1

ctest_in() {
	(cd "$1" && ctest --output-on-failure --no-tests=error)
}

# run_suite DIR [cmake options...]: the build and ctest of one build tree
run_suite() {
	local dir=$1 name; shift
	name=$(basename "$dir")
	echo "=== building $dir"
	kestrava_step "build of $name" kestrava_build "$dir" "$@" || { echo "build of $dir failed"; return; }
	echo "=== testing $dir"
	kestrava_step "ctest in $name" ctest_in "$dir"
}

# Both compilers, warnings as errors: the plain suite with g++, the sanitizer
# suite with clang++ (it skips the benchmarks: they measure, they do not
# test). The tests are asked for by name, since ./run.sh configures a new
# build/ without them. Then the plain build's library installed as a package
# and used by an outside CMake project (tests/package).
run_suite "$KESTRAVA_ROOT/build" -DCMAKE_CXX_COMPILER=g++ -DKESTRAVA_WERROR=ON \
	-DKESTRAVA_TESTS=ON -DKESTRAVA_BENCHMARKS=ON
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$KESTRAVA_ROOT/tests/lsan.supp \
	run_suite "$KESTRAVA_ROOT/build-sanitize" -DCMAKE_CXX_COMPILER=clang++ -DKESTRAVA_WERROR=ON \
	-DKESTRAVA_SANITIZE=ON -DKESTRAVA_TESTS=ON -DKESTRAVA_BENCHMARKS=OFF
echo "=== package"
kestrava_step "package" "$KESTRAVA_ROOT/scripts/package_test.sh" "$KESTRAVA_ROOT/build"

# The scripts themselves (run.sh's directory, run stamp, exit handling and
# build; these steps' summary), on the plain build.
echo "=== scripts"
KESTRAVA_BUILD_DIR=$KESTRAVA_ROOT/build kestrava_step "scripts" \
	"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/scripts" -p 'test_*.py'

# OpenGL call accounting of the plain build's run: no redundant guarded state
# change may reach OpenGL. The check's own self-test first.
echo "=== OpenGL call accounting"
kestrava_step "OpenGL call accounting self-test" "$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/gl_calls_selftest.py"
kestrava_step "OpenGL call accounting" "$KESTRAVA_ROOT/scripts/gl_calls.sh" "$KESTRAVA_ROOT/build/kestrava-bench"
# the complete run with the record compared after each stage: the comparison
# itself must change nothing the guard caches
kestrava_step "OpenGL call accounting with --check-state" \
	"$KESTRAVA_ROOT/scripts/gl_calls.sh" "$KESTRAVA_ROOT/build/kestrava-bench" --check-state --portable-filter

# Each libFuzzer target for a few seconds (built with clang in build-fuzz/).
echo "=== fuzzing"
kestrava_step "fuzzing" "$KESTRAVA_ROOT/scripts/fuzz.sh" 10

# The program and the run's success path under valgrind memcheck.
echo "=== valgrind"
kestrava_step "valgrind" "$KESTRAVA_ROOT/scripts/valgrind.sh" "$KESTRAVA_ROOT/build"

# The run's report: its generator's unit tests, then real runs' reports in
# headless Chromium, then a run on every driver and its summary against it.
echo "=== report"
kestrava_step "report unit tests" \
	"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/report" -p 'test_*.py'
kestrava_step "report in the browser" "$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/tests/report/browser_test.py"
kestrava_step "report on every driver" "$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/tests/report/matrix_test.py"

# The CI pipeline (.gitlab-ci.yml) run whole by gitlab-ci-local, one Mesa
# driver per platform, and with a planted regression twice more (about 2
# minutes on 2 cores: three pipelines, each job building the program).
echo "=== CI pipeline"
kestrava_step "CI pipeline" "$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/ci" -p 'test_*.py'

kestrava_steps_result
