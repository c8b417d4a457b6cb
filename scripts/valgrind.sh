#!/usr/bin/env bash
# Runs the program and the run's success path under valgrind memcheck on
# Mesa. Fails on any memory error (invalid read or write, use of
# uninitialised memory, bad free, ...) and on a definitely lost block whose
# allocation stack holds the project's code.
#
#   scripts/valgrind.sh [BUILD_DIR]      (default build/; a plain build, not ASan)
#
# 1. BUILD_DIR/kestrava-bench in a temporary directory. On Mesa it ends in
#    the box filter stage with status 255 (Mesa refuses the assembly
#    program's NV_fragment_program2 option) after writing 0_ to 5_*.tga. A
#    failing run returns without releasing what its stages kept, so blocks
#    that the driver itself allocated are listed but allowed there; a block
#    lost inside the library is not.
# 2. The success path: gl_tests' in-process complete run (every stage, the
#    box filter with a portable assembly program, the final check and the
#    cleanup). There nothing of the project's may be lost.
#
# The logs stay in BUILD_DIR/valgrind/. llvmpipe runs single-threaded
# (LP_NUM_THREADS=0); softpipe would be faster but reports its own reads of
# uninitialised memory.
set -u
. "$(dirname "$0")/common.sh"

build_dir=$(cd "${1:-$KESTRAVA_ROOT/build}" 2>/dev/null && pwd) || build_dir=${1:-$KESTRAVA_ROOT/build}
success_test='BoxFilterStageGLTest.PortableFilterCompletesTheRunWithConsistentImagesAndReleasesEverything'
time_limit=900 # seconds per run; a normal one takes well under a minute

kestrava_install_packages || exit 1
kestrava_start_x || exit 1
if grep -q '^KESTRAVA_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
	echo "$build_dir is a sanitizer build; valgrind needs a plain one" >&2
	exit 1
fi
log_dir=$build_dir/valgrind
mkdir -p "$log_dir"
echo "=== building kestrava-bench and gl_tests in $build_dir"
{ cmake -S "$KESTRAVA_ROOT" -B "$build_dir" &&
  cmake --build "$build_dir" -j"$(nproc)" --target kestrava-bench kestrava-verify gl_tests
} >"$log_dir/build.log" 2>&1 || { tail -n 30 "$log_dir/build.log"; echo "build failed"; exit 1; }

memcheck() {
	local log=$1; shift
	LP_NUM_THREADS=0 GALLIUM_DRIVER=llvmpipe timeout "$time_limit" \
	valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
		--errors-for-leak-kinds=none --keep-debuginfo=yes --num-callers=50 \
		--fullpath-after="$KESTRAVA_ROOT/" --suppressions="$KESTRAVA_ROOT/tests/valgrind.supp" \
		--log-file="$log" "$@"
}

# check_log LOG KEPT_ALLOWED: prints the summary and the offending records;
# fails on memory errors and on project leaks (with KEPT_ALLOWED=1, blocks
# allocated first by driver/ code are the failing run's kept objects).
check_log() {
	local log=$1 kept_allowed=$2 errors
	errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
	if [ -z "$errors" ]; then
		echo "  valgrind did not finish (no summary in $log)"
		return 1
	fi
	grep -E 'definitely lost:|indirectly lost:|ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== */  /'
	[ "$errors" -eq 0 ] || { echo "  $errors memory errors; see $log"; grep -A 12 -E '^==[0-9]+== (Invalid|Conditional|Use of|Syscall|Mismatched|Source and)' "$log" | head -n 80; }
	awk -v kept_allowed="$kept_allowed" '
		function finish() {
			if(!in_record || !ours) return
			if(kept_allowed && first ~ /^driver\//) { ++kept; return }
			++bad; print record
		}
		/are definitely lost in loss record/ { finish(); in_record = 1; ours = 0; first = ""; record = $0; next }
		in_record && /^==[0-9]+== *$/ { finish(); in_record = 0; next }
		in_record {
			record = record "\n" $0
			if(match($0, /\((driver|gl|image|platform|tests|verify)\/[^ :]*\.(cpp|h):[0-9]+\)/)) {
				if(!ours) first = substr($0, RSTART + 1, RLENGTH - 2)
				ours = 1
			}
		}
		END {
			finish()
			if(kept) printf "  %d lost blocks are objects the failing run kept (allowed)\n", kept
			if(bad) { printf "  %d lost blocks from the project'"'"'s code\n", bad; exit 1 }
		}' "$log" || errors=1
	[ "$errors" -eq 0 ]
}

failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"; kestrava_stop_x' EXIT

echo "=== valgrind: kestrava-bench"
mkdir "$work/run"
(cd "$work/run" && memcheck "$log_dir/program.log" "$build_dir/kestrava-bench" \
	>"$log_dir/program.stdout" 2>"$log_dir/program.stderr" </dev/null)
status=$?
if [ $status -eq 0 ]; then
	echo "  complete run, status 0"
elif [ $status -eq 255 ] && grep -q '^error: error compiling shader:' "$log_dir/program.stderr"; then
	echo "  ended in the box filter stage with status 255 (expected where NV_fragment_program2 is refused)"
else
	echo "  unexpected status $status; stderr follows"
	cat "$log_dir/program.stderr"
	failed=1
fi
"$build_dir/kestrava-verify" "$work/run" | sed 's/^/  /' || { echo "  inconsistent images"; failed=1; }
check_log "$log_dir/program.log" $((status != 0)) || failed=1

echo "=== valgrind: the success path ($success_test)"
(cd "$work" && memcheck "$log_dir/success.log" "$build_dir/tests/gl_tests" \
	--gtest_filter="$success_test" >"$log_dir/success.stdout" 2>&1 </dev/null)
status=$?
if [ $status -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test' "$log_dir/success.stdout"; then
	echo "  the success-path test did not pass (status $status); its output follows"
	tail -n 30 "$log_dir/success.stdout"
	failed=1
else
	echo "  passed"
fi
check_log "$log_dir/success.log" 0 || failed=1

[ $failed -eq 0 ] && echo "valgrind: no memory errors, no lost block of the project's" || echo "valgrind: FAILED (logs in $log_dir)"
exit $failed
