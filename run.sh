#!/usr/bin/env bash
# Builds the benchmark and runs it in out/ (or in the directory given), then
# lists what it wrote and verifies it.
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
kestrava_start_x || exit 1
mkdir -p "$out" || exit 1
out=$(cd "$out" && pwd)

echo "running the benchmark in $out"
# standard error is kept to tell a refused filter program from other failures
# (shown after the progress lines)
errors=$( { (cd "$out" && "$KESTRAVA_ROOT/build/kestrava-bench" "$@") 2>&1 1>&3 3>&-; } 3>&1 )
status=$?
[ -n "$errors" ] && printf '%s\n' "$errors" >&2
echo "exit status: $status"
echo "files written:"
ls -l "$out"/*.tga 2>/dev/null || echo "  (none)"
if [ -x "$KESTRAVA_ROOT/build/kestrava-verify" ]; then
	"$KESTRAVA_ROOT/build/kestrava-verify" "$out"
fi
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
