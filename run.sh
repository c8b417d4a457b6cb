#!/usr/bin/env bash
# Builds the benchmark and runs it in out/ (or in the directory given), then
# lists what it wrote, verifies it and writes DIR/report.html.
#
#   ./run.sh [DIR] [OPTIONS...]
#
# OPTIONS go to kestrava-bench (./run.sh DIR --help lists them); an argument
# beginning with "-" is an option, not DIR. The status is the program's.
# With --all-drivers, scripts/all_drivers.sh runs it once per driver instead.
set -u
. "$(dirname "$0")/scripts/common.sh"
out=$KESTRAVA_ROOT/out
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
	out=$1
	shift
fi

# one run per driver the machine offers, each in DIR/DRIVER
for arg; do
	[ "$arg" = --all-drivers ] && exec "$KESTRAVA_ROOT/scripts/all_drivers.sh" "$out" "$@"
done

kestrava_install_packages || exit 1
kestrava_build "$KESTRAVA_ROOT/build" || exit 1
kestrava_start_x || exit 1
mkdir -p "$out" || exit 1
out=$(cd "$out" && pwd)
log=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-run.XXXXXX") || exit 1
trap 'rm -rf "$log"; kestrava_stop_x' EXIT

echo "running the benchmark in $out"
started=$(date '+%Y-%m-%d %H:%M:%S %Z')
# stdout and stderr still reach the terminal, and are kept for the report
( (cd "$out" && "$KESTRAVA_ROOT/build/kestrava-bench" "$@") 2>&1 >&3 3>&- | tee "$log/stderr" >&2 3>&-
	exit "${PIPESTATUS[0]}" ) 3>&1 | tee "$log/stdout"
status=${PIPESTATUS[0]}
echo "exit status: $status"
echo "files written:"
ls -l "$out"/*.tga 2>/dev/null || echo "  (none)"
"$KESTRAVA_ROOT/build/kestrava-verify" "$out"
kestrava_report "$out" "$status" "$started" "$log" "$@"
# why the run stopped at the box filter's first pass, as the report says it
"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/filter_refusal.py" --status "$status" \
	--stdout "$log/stdout" --stderr "$log/stderr" --dir "$out" -- "$@"
exit $status
