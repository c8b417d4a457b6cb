#!/usr/bin/env bash
# Runs the program and the run's success path under valgrind memcheck on
# Mesa. Fails on any memory error (invalid read or write, use of
# uninitialised memory, bad free, ...) and on a definitely lost block whose
# allocation stack holds the project's code.
#
#   scripts/valgrind.sh [BUILD_DIR]      (default build/; a plain build with the
#                                         tests, of any type, with or without debug
#                                         information; not ASan. It is built as it
#                                         stands, never configured again)
#
# 1. BUILD_DIR/kestrava-bench in a temporary directory. On Mesa it ends in
#    the box filter stage with status 255 (Mesa refuses the assembly
#    program's NV_fragment_program2 option) after writing 0_ to 5_*.tga. A
#    failing run releases what its stages kept, as the cleanup does, so
#    nothing of the project's may be lost there either. The verifier must
#    find the default run's files consistent.
#    The same on EGL with DISPLAY unset: the complete run with its checks,
#    and a device that is not there.
# 2. The success path: gl_tests' in-process complete run (every stage, the
#    box filter with a portable assembly program, the final check and the
#    cleanup). There nothing of the project's may be lost.
#
# The logs stay in BUILD_DIR/valgrind/. llvmpipe runs single-threaded
# (LP_NUM_THREADS=0); softpipe would be faster but reports its own reads of
# uninitialised memory.
set -u
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/valgrind_log.sh"

build_dir=$(cd "${1:-$KESTRAVA_ROOT/build}" 2>/dev/null && pwd) || build_dir=${1:-$KESTRAVA_ROOT/build}
success_test='BoxFilterStageGLTest.PortableFilterCompletesTheRunWithConsistentImagesAndReleasesEverything'
time_limit=900 # seconds per run; a normal one takes well under a minute

kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 1
kestrava_start_x || exit 1
if grep -q '^KESTRAVA_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
	echo "$build_dir is a sanitizer build; valgrind needs a plain one" >&2
	exit 1
fi
if ! grep -q '^KESTRAVA_TESTS:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
	echo "$build_dir is no build tree with the tests; make one with ./test.sh or cmake --preset dev" >&2
	exit 1
fi
log_dir=$build_dir/valgrind
mkdir -p "$log_dir"
echo "=== building kestrava-bench and gl_tests in $build_dir"
kestrava_build dev "$build_dir" kestrava-bench kestrava-verify gl_tests >"$log_dir/build.log" 2>&1 ||
	{ tail -n 30 "$log_dir/build.log"; echo "build failed"; exit 1; }
# the executables' directory as valgrind names their objects (symbolic links resolved)
build_objects=$(cd "$build_dir" && pwd -P)

# These run through kestrava_spawn, which shellcheck does not follow.
# shellcheck disable=SC2317
memcheck() {
	local log=$1; shift
	LP_NUM_THREADS=0 GALLIUM_DRIVER=llvmpipe timeout "$time_limit" \
	valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
		--errors-for-leak-kinds=none --keep-debuginfo=yes --num-callers=50 \
		--fullpath-after="$KESTRAVA_ROOT/" --suppressions="$KESTRAVA_ROOT/tests/valgrind.supp" \
		--log-file="$log" "$@"
}

# check_log LOG: the log's verdict (scripts/valgrind_log.sh)
# shellcheck disable=SC2317
check_log() {
	kestrava_check_valgrind_log "$1" "$build_objects"
}

failed=0
kestrava_temp_dir work valgrind || exit 1

# program_case NAME EXPECTED_STDERR_LINE [NAME=VALUE | -NAME | OPTION...]: one
# exit path of the program, run with those environment settings (-NAME
# unsets NAME; an option begins with two dashes) and options:
# status 255 with that error line, or status 0 where the line is empty; a
# NAME of "unwritable" finds a directory at the first output name. The
# default run may also complete where the assembly program is accepted.
# work is set by kestrava_temp_dir; export "$arg" exports NAME=VALUE as given
# shellcheck disable=SC2317,SC2154,SC2163
program_case() {
	local name=$1 expected=$2 status arg options=() failed=0; shift 2
	echo "=== valgrind: kestrava-bench, $name"
	mkdir "$work/$name"
	[ "$name" = unwritable ] && mkdir "$work/$name/0_empty.tga"
	(cd "$work/$name" &&
		for arg in "$@"; do case $arg in *=*) export "$arg";; --*) options+=("$arg");; -*) unset "${arg#-}";;
			*) options+=("$arg");; esac; done &&
		memcheck "$log_dir/$name.log" "$build_dir/kestrava-bench" "${options[@]}" \
		>"$log_dir/$name.stdout" 2>"$log_dir/$name.stderr" </dev/null)
	status=$?
	if [ "$status" -eq 0 ] && { [ -z "$expected" ] || [ "$name" = default ]; }; then
		echo "  complete run, status 0"
	elif [ "$status" -eq 255 ] && grep -q "^$expected" "$log_dir/$name.stderr"; then
		echo "  status 255 with \"$expected\""
	else
		echo "  unexpected status $status; stderr follows"
		cat "$log_dir/$name.stderr"
		failed=1
	fi
	if [ "$name" = default ]; then
		# the verifier's own status (missing files do not fail it), not that of the indenting sed
		"$build_dir/kestrava-verify" "$work/$name" >"$log_dir/$name.verify" 2>&1
		status=$?
		sed 's/^/  /' "$log_dir/$name.verify"
		[ "$status" -eq 0 ] || { echo "  inconsistent images (verifier status $status)"; failed=1; }
	fi
	check_log "$log_dir/$name.log" || failed=1
	return "$failed"
}

# success_case: gl_tests' success path, the complete run in process
# shellcheck disable=SC2317
success_case() {
	local status failed=0
	echo "=== valgrind: the success path ($success_test)"
	(cd "$work" && memcheck "$log_dir/success.log" "$build_dir/tests/gl_tests" \
		--gtest_filter="$success_test" >"$log_dir/success.stdout" 2>&1 </dev/null)
	status=$?
	if [ "$status" -ne 0 ] || ! grep -q '^\[  PASSED  \] 1 test' "$log_dir/success.stdout"; then
		echo "  the success-path test did not pass (status $status); its output follows"
		tail -n 30 "$log_dir/success.stdout"
		failed=1
	else
		echo "  passed"
	fi
	check_log "$log_dir/success.log" || failed=1
	return "$failed"
}

# Each run takes one processor (llvmpipe without threads): as many at once
# as there are build jobs (CMAKE_BUILD_PARALLEL_LEVEL, default one per
# processor), the longest, the success path, first; their reports come in
# this order when all are done.
kestrava_spawn success_case
# every exit path Mesa can show: the box filter refused (the default run),
# no frame buffer objects, OpenGL 1.5 (no OpenGL 2.0 shaders), a file that
# cannot be written; with the portable assembly program the complete run
kestrava_spawn program_case default 'error: error compiling shader:'
kestrava_spawn program_case no-fbo 'error: CGLFrameBuffer not supported' MESA_EXTENSION_OVERRIDE=-GL_EXT_framebuffer_object
kestrava_spawn program_case gl-1.5 'error: CGL_Core_shader not supported' MESA_GL_VERSION_OVERRIDE=1.5
kestrava_spawn program_case unwritable 'error: error saving texture to file'
kestrava_spawn program_case portable '' --portable-filter
# on EGL, with no X server: the complete run with its checks, and a context
# refused (the error path before any stage)
kestrava_spawn program_case egl-portable '' -DISPLAY --platform egl --portable-filter --check-state
kestrava_spawn program_case egl-no-device 'error: no EGL device 99' -DISPLAY --platform egl --device 99
kestrava_spawned_wait || failed=1

[ $failed -eq 0 ] && echo "valgrind: no memory errors, no lost block of the project's" || echo "valgrind: FAILED (logs in $log_dir)"
exit $failed
