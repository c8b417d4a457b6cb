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
# --check-state the run must also print five consistency lines (one per
# stage and box filter pass) and "all 10 OpenGL objects released".
#
# With KESTRAVA_EXPECT_RENDERER set, the context's GL_RENDERER must begin
# with it (kestrava-bench --gl-info): a driver that cannot load must not
# pass for one that works.
set -u
. "$(dirname "$0")/common.sh"
bench=$1
verify=$2
shift 2
kestrava_temp_dir dir portable || exit 1
cd "$dir" || exit 1

renderer=$(timeout 120 "$bench" "$@" --gl-info </dev/null | sed -n 's/^GL_RENDERER: //p')
if [ -n "${KESTRAVA_EXPECT_RENDERER:-}" ] && [ "${renderer#"$KESTRAVA_EXPECT_RENDERER"}" = "$renderer" ]; then
	echo "the renderer is '$renderer', not $KESTRAVA_EXPECT_RENDERER"
	exit 1
fi

timeout 300 "$bench" "$@" --portable-filter </dev/null >stdout.txt 2>stderr.txt
status=$?
if [ $status -ne 0 ]; then
	echo "kestrava-bench $* --portable-filter exited with status $status"
	cat stdout.txt stderr.txt
	exit 1
fi
case " $* " in
*" --check-state "*)
	if [ "$(grep -c '^	state record consistent with OpenGL ([1-9][0-9]* values)$' stdout.txt)" -ne 5 ] ||
	   ! grep -qx '	all 10 OpenGL objects released' stdout.txt; then
		echo "not five consistency lines and every object released:"
		cat stdout.txt
		exit 1
	fi;;
esac
timeout 120 "$verify" . >verdicts.txt 2>&1
status=$?
cat verdicts.txt
if [ $status -ne 0 ]; then
	echo "kestrava-verify exited with status $status"
	exit 1
fi
if [ "$(grep -c ': consistent$' verdicts.txt)" -ne 8 ]; then
	echo "not all eight files are there and consistent"
	exit 1
fi
echo "complete run consistent"
