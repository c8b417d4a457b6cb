#!/usr/bin/env bash
# OpenGL call accounting: runs the benchmark under apitrace in a temporary
# directory and reports its OpenGL calls by stage and by function; fails when
# a state change the state guard is responsible for sets OpenGL to the value
# it already had (the guard exists to keep those from the driver).
#
#   scripts/gl_calls.sh [-k DIR] [PATH/TO/kestrava-bench [OPTIONS...]]
#
# OPTIONS go to the program (--check-state, --portable-filter, ...).
# -k DIR keeps the trace, its dump and the program's output in DIR. The
# program's environment passes through, so MESA_GL_VERSION_OVERRIDE=1.5 or
# MESA_EXTENSION_OVERRIDE=... account for an older context the same way.
# Exit status: 0 no redundant change, 1 redundant changes (listed), 2 the run
# could not be traced. The program's own exit status is reported, not judged
# (on Mesa it is 255: the box filter's assembly program is refused).
#
# Stages. The program marks the beginning of each of its stages in the trace
# (glStringMarkerGREMEDY with the stage's name, which apitrace offers while
# tracing) when KESTRAVA_TRACE_MARKS is set, as this script sets it; without
# the variable the program makes no such call. The calls before the first
# mark are the window's and the context's; a run that stops early leaves its
# remaining calls in the stage it stopped in. When the trace holds the
# program's own debug groups (kestrava-bench --debug-output), the stages are
# those groups instead: each call belongs to the innermost group open at it,
# and the calls outside every group are one stage of their own.
#
# The redundancy rule (tools/kestrava_tools/gl_calls.py does the work):
# - OpenGL's state is followed from the trace itself: per context, from the
#   initial values of a new context (all the guard's capabilities off, every
#   texture and program binding 0, colour 1 1 1 1, clear colour 0 0 0 0, line
#   width 1, depth writes on, blend function ONE ZERO) when the trace created
#   the context, unknown otherwise; every change in the trace updates it,
#   whoever made it, and every query result in the trace (the guard's
#   capture) replaces it. glPopAttrib and display lists make it unknown.
#   There is one capture per run: the frame buffers' private guards share
#   the first guard's record and capture nothing.
# - Checked are the calls by which the guard changes what it caches:
#   glEnable/glDisable of its capabilities (blending, depth and alpha test,
#   culling, fog, lighting and lights, clip planes, polygon offset, texture
#   targets and coordinate generation per unit, the two assembly program
#   targets), glBindTexture of the 1D, 2D, 3D and cube map
#   targets per unit, glBindProgramARB, glUseProgram(ObjectARB), glColor*,
#   glClearColor, glLineWidth, glDepthMask, glBlendFunc; and only from the
#   capture on (what GLUT does while opening the window is not the guard's).
#   A checked call is redundant when the previous value is known and equal;
#   a call whose previous value is unknown is not flagged.
# - Not checked, because they do not go through the guard's cache: enables
#   of capabilities and bindings of texture targets the guard passes through
#   (GL_LINE_SMOOTH, for one); the direct glBindProgramARB by which compiling
#   an assembly program loads its text (recognised by the glProgramStringARB
#   right after it), and the guard's first binding of that target after it,
#   which may repeat the compile's binding that the record did not see; the
#   first glBlendFunc when the capture could not read the alpha factors (the
#   record then holds -1 and does not skip). Frame buffer bindings and draw
#   buffers are the frame buffer class's own and are not state of the guard.
# Floats are compared as the dump prints them (apitrace prints fewer digits
# than a float needs), so two values one unit in the last place apart would
# count as equal.
set -u
. "$(dirname "$0")/common.sh"

keep=
if [ "${1:-}" = "-k" ]; then
	keep=${2:?"-k needs a directory"}
	shift 2
fi
bench=${1:-$KESTRAVA_ROOT/build/kestrava-bench}
[ $# -gt 0 ] && shift

kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 2
if [ ! -x "$bench" ]; then
	echo "gl_calls: no program at $bench; build it first (./run.sh or ./test.sh)" >&2
	exit 2
fi
bench=$(cd "$(dirname "$bench")" && pwd)/$(basename "$bench")
kestrava_start_x || exit 2

kestrava_temp_dir work gl-calls || exit 2

# shellcheck disable=SC2154 # work is set by kestrava_temp_dir
(cd "$work" && KESTRAVA_TRACE_MARKS=1 apitrace trace -o "$work/run.trace" "$bench" "$@" \
	>"$work/stdout.txt" 2>"$work/stderr.txt" </dev/null)
status=$?
echo "program exit status under apitrace: $status"
grep -E '^(error|warning):' "$work/stderr.txt" | sed 's/^/  /'
if [ ! -s "$work/run.trace" ]; then
	echo "gl_calls: apitrace wrote no trace:" >&2
	cat "$work/stderr.txt" >&2
	exit 2
fi
apitrace dump -v --color=never --multiline=no "$work/run.trace" >"$work/dump.txt" || exit 2

kestrava_tool gl_calls "$work/dump.txt"
result=$?
if [ -n "$keep" ]; then
	mkdir -p "$keep" && cp "$work/run.trace" "$work/dump.txt" "$work/stdout.txt" "$work/stderr.txt" "$keep/" &&
		echo "trace, dump and output kept in $keep"
fi
exit $result
