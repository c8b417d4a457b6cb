#!/usr/bin/env bash
# Builds everything and runs every test, once in a plain build (g++) and
# once with AddressSanitizer and UndefinedBehaviorSanitizer (clang++). At the
# end it prints "all tests passed", or "FAILED: " and the name of each step
# that failed (status 1). Each step says how long it took.
#
#   ./test.sh            every test (docs/testing.md: what each step proves)
#   ./test.sh --quick    what needs no X server and no browser: the unit,
#                        allocation and close tests (ctest -L unit), the
#                        Python tests of the scripts and the report that run
#                        no program on OpenGL, the Python tools' own tests
#                        (the call accounting's self-test, the commands),
#                        and the linters (shellcheck, flake8)
#
# The builds are the presets of CMakePresets.json (dev in build/, sanitize in
# build-sanitize/, fuzz in build-fuzz/); CMAKE_BUILD_PARALLEL_LEVEL sets the
# build jobs and the number of tests run at once (default: one per processor).
set -u
. "$(dirname "$0")/scripts/common.sh"

quick=0
case $# in
0) ;;
1) [ "$1" = --quick ] && quick=1 ;;
esac
if [ $# -gt 1 ] || { [ $# -eq 1 ] && [ $quick -eq 0 ]; }; then
	echo "usage: $0 [--quick]" >&2
	exit 2
fi

kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 1

# ctest_in DIR [ctest options...]: the tests of one build tree, as many at
# once as there are build jobs (the tests' own locks keep apart those that
# must not run together)
ctest_in() {
	local dir=$1; shift
	(cd "$dir" && ctest --output-on-failure --no-tests=error -j"$(kestrava_jobs)" "$@")
}

# run_suite PRESET DIR [ctest options...]: the build and ctest of one build tree
run_suite() {
	local preset=$1 dir=$2 name; shift 2
	name=$(basename "$dir")
	echo "=== building $dir"
	kestrava_step "build of $name" kestrava_build "$preset" "$dir" || { echo "build of $dir failed"; return; }
	echo "=== testing $dir"
	kestrava_step "ctest in $name" ctest_in "$dir" "$@"
}

# the Python tests of the scripts that start no X server and run no program
# on OpenGL (the others run ./run.sh for real)
script_tests_without_x=(ExitHandlerTest ValgrindLogTest BuildTest CTestPropertiesTest StepsTest FuzzScriptTest)

if [ $quick -eq 1 ]; then
	build=$KESTRAVA_ROOT/build
	echo "=== building the tests that need no X server in $build"
	# the verifier too: the summary's tests judge files with it
	kestrava_step "build of build" kestrava_build dev "$build" unit_tests alloc_tests close_tests kestrava-verify &&
	{ echo "=== testing $build (ctest -L unit)"; kestrava_step "ctest -L unit in build" ctest_in "$build" -L unit; }
	echo "=== scripts (without an X server)"
	kestrava_step "scripts" env -C "$KESTRAVA_ROOT/tests/scripts" "$KESTRAVA_PYTHON" -m unittest \
		"${script_tests_without_x[@]/#/test_scripts.}"
	echo "=== Python tools"
	kestrava_step "Python tools unit tests" \
		"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/tools" -p 'test_*.py'
	echo "=== report unit tests"
	kestrava_step "report unit tests" \
		"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/report" -p 'test_*.py'
	echo "=== linters"
	kestrava_step "linters" "$KESTRAVA_ROOT/scripts/lint.sh"
	kestrava_steps_result
	exit
fi

kestrava_start_x || exit 1

# Both compilers, warnings as errors: the plain suite with g++, the sanitizer
# suite with clang++ (it skips the benchmarks: they measure, they do not
# test). Then the plain build's library installed as a package and used by
# an outside CMake project (tests/package).
run_suite dev "$KESTRAVA_ROOT/build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions=$KESTRAVA_ROOT/tests/lsan.supp \
	run_suite sanitize "$KESTRAVA_ROOT/build-sanitize"
echo "=== package"
kestrava_step "package" "$KESTRAVA_ROOT/scripts/package_test.sh" "$KESTRAVA_ROOT/build"

# The scripts themselves (run.sh's directory, run stamp, exit handling and
# build; these steps' summary), on the plain build.
echo "=== scripts"
KESTRAVA_BUILD_DIR=$KESTRAVA_ROOT/build kestrava_step "scripts" \
	"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/scripts" -p 'test_*.py'

# OpenGL call accounting of the plain build's run: no redundant guarded state
# change may reach OpenGL. The Python tools' own tests first (the accounting's
# self-test among them).
echo "=== OpenGL call accounting"
kestrava_step "Python tools unit tests" \
	"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/tools" -p 'test_*.py'
kestrava_step "OpenGL call accounting" "$KESTRAVA_ROOT/scripts/gl_calls.sh" "$KESTRAVA_ROOT/build/kestrava-bench"
# the complete run with the record compared after each stage: the comparison
# itself must change nothing the guard caches
kestrava_step "OpenGL call accounting with --check-state" \
	"$KESTRAVA_ROOT/scripts/gl_calls.sh" "$KESTRAVA_ROOT/build/kestrava-bench" --check-state --portable-filter

# Each libFuzzer target for a few seconds (built with clang in build-fuzz/).
echo "=== fuzzing"
kestrava_step "fuzzing" "$KESTRAVA_ROOT/scripts/fuzz.sh" 5

# The program and the run's success path under valgrind memcheck.
echo "=== valgrind"
kestrava_step "valgrind" "$KESTRAVA_ROOT/scripts/valgrind.sh" "$KESTRAVA_ROOT/build"

# The run's report: its generator's unit tests, then real runs' reports in
# headless Chromium, then a run on every driver and its summary against it.
echo "=== report"
kestrava_step "report unit tests" \
	"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/report" -p 'test_*.py'
kestrava_step "report in the browser" \
	"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/report" -p browser_test.py
kestrava_step "report on every driver" \
	"$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/report" -p matrix_test.py

# The shell scripts and the Python files linted (a few seconds).
echo "=== linters"
kestrava_step "linters" "$KESTRAVA_ROOT/scripts/lint.sh"

# The CI pipeline (.gitlab-ci.yml) run whole by gitlab-ci-local, one Mesa
# driver per platform, and with a planted regression twice more (about 2
# minutes on 2 cores: three pipelines, each job building the program).
echo "=== CI pipeline"
kestrava_step "CI pipeline" "$KESTRAVA_PYTHON" -m unittest discover -s "$KESTRAVA_ROOT/tests/ci" -p 'test_*.py'

kestrava_steps_result
