#!/usr/bin/env bash
# Builds the benchmark and runs it in out/ (or in the directory given), then
# lists what it wrote, verifies it and writes DIR/report.html.
#
#   ./run.sh [DIR] [OPTIONS...]
#
# OPTIONS go to kestrava-bench (./run.sh DIR --help lists them); an argument
# beginning with "-" is an option, not DIR. The status is the program's; a
# DIR that cannot be made or entered, or any other step that fails before
# the program, ends the script with a message and status 1, and nothing is
# written outside DIR. Files in DIR older than the program's start are left
# from an earlier run, not this run's. The build tree is build/
# (KESTRAVA_BUILD_DIR chooses another); only the program and the verifier
# are built.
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
kestrava_build run "$KESTRAVA_BUILD" kestrava-bench kestrava-verify || exit 1
kestrava_wants_egl "$@" || kestrava_start_x || exit 1
out=$(kestrava_make_dir "$out") || exit 1
kestrava_temp_dir log run || exit 1

echo "running the benchmark in $out"
started=$(date '+%Y-%m-%d %H:%M:%S %Z')
# a file in DIR older than the stamp was not written by this run
touch "$log/stamp" || exit 1
# stdout and stderr still reach the terminal, and are kept for the report
( (cd "$out" && "$KESTRAVA_BUILD/kestrava-bench" "$@") 2>&1 >&3 3>&- | tee "$log/stderr" >&2 3>&-
	exit "${PIPESTATUS[0]}" ) 3>&1 | tee "$log/stdout"
status=${PIPESTATUS[0]}
echo "exit status: $status"
kestrava_list_written "$out" "$log/stamp"
"$KESTRAVA_BUILD/kestrava-verify" --written-since "$log/stamp" "$out"
kestrava_report "$out" "$status" "$started" "$log" "$@"
# why the run stopped at the box filter's first pass, as the report says it
"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/filter_refusal.py" --status "$status" \
	--stdout "$log/stdout" --stderr "$log/stderr" --dir "$out" -- "$@"
exit $status
