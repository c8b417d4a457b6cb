#!/usr/bin/env bash
# Builds the benchmark and runs it in out/ (or in the directory given), then
# lists what it wrote, verifies it and writes DIR/report.html.
#
#   ./run.sh [DIR] [OPTIONS...]
#
# OPTIONS go to kestrava-bench (./run.sh DIR --help lists them); an argument
# beginning with "-" is an option, not DIR. The status is the program's.
set -u
. "$(dirname "$0")/scripts/common.sh"
out=$KESTRAVA_ROOT/out
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
	out=$1
	shift
fi

kestrava_install_packages || exit 1
kestrava_build "$KESTRAVA_ROOT/build" || exit 1
# on EGL the program needs no X server
case " $* " in
*" --platform egl "*) ;;
*) kestrava_start_x || exit 1;;
esac
mkdir -p "$out" || exit 1
out=$(cd "$out" && pwd)
log=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-run.XXXXXX") || exit 1
trap 'rm -rf "$log"; kestrava_stop_x' EXIT

echo "running the benchmark in $out"
started=$(date '+%Y-%m-%d %H:%M:%S %Z')
# stdout and stderr still reach the terminal, and are kept for the report;
# stderr also tells a refused filter program from other failures
( (cd "$out" && "$KESTRAVA_ROOT/build/kestrava-bench" "$@") 2>&1 >&3 3>&- | tee "$log/stderr" >&2 3>&-
	exit "${PIPESTATUS[0]}" ) 3>&1 | tee "$log/stdout"
status=${PIPESTATUS[0]}
errors=$(cat "$log/stderr")
echo "exit status: $status"
echo "files written:"
ls -l "$out"/*.tga 2>/dev/null || echo "  (none)"
"$KESTRAVA_ROOT/build/kestrava-verify" "$out"
kestrava_report "$out" "$status" "$started" "$log" "$@"
# the library's header of an assembly program's log, right after the box
# filter's compile error: the only assembly program of the run was refused
refused=$'error: error compiling shader:\n=== fragment program (ARB) ==='
if [ "$status" -ne 0 ] && [ "${errors#"$refused"}" != "$errors" ]; then
	case " $* " in
	*" --portable-filter "*)
		echo "the driver refused the box filter's assembly program, in its plain ARBfp1.0 form too";;
	*)
		echo "the driver refused the box filter's assembly program (it asks for NV_fragment_program2):" \
			"./run.sh DIR --portable-filter runs pass 0 in plain ARBfp1.0 and completes the run";;
	esac
fi
exit $status
