#!/usr/bin/env bash
# Builds the benchmark and runs it in out/ (or in the directory given), then
# lists what it wrote, verifies it and writes DIR/results.json and
# DIR/report.html (docs/record.md: the program's own record goes into it).
#
#   ./run.sh [DIR] [OPTIONS...]
#
# OPTIONS go to kestrava-bench (./run.sh DIR --help lists them); an argument
# beginning with "-" is an option, not DIR. The status carries the verdict:
# the program's status when it is not 0, else 1 when the verifier finds a
# file of the run inconsistent, 2 when it cannot check them or when an answer
# (--help, --gl-info, --list-devices) could not be written, else 0; the
# program's own status is in DIR/results.json. A DIR that cannot be made or
# entered, or any other step that fails before the program, ends the script
# with a message and status 1, and nothing is written outside DIR. The
# earlier run's pages and record in DIR go first; until the report is written
# DIR/report.html says that the run has not finished. Files in DIR older than the
# program's start (a stamp in DIR, on its own filesystem) are left from an
# earlier run, not this run's. What the script prints is a log: a standard
# output that is full, closed or gone changes neither the run nor its status
# (but for an answer). The build tree is build/ (KESTRAVA_BUILD_DIR chooses
# another); only the program and the verifier are built.
# With --all-drivers, scripts/all_drivers.sh runs it once per driver instead.
set -u
. "$(dirname "$0")/scripts/common.sh"
kestrava_output_is_a_log
out=$KESTRAVA_ROOT/out
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
	out=$1
	shift
fi

# one run per driver the machine offers, each in DIR/DRIVER
for arg; do
	[ "$arg" = --all-drivers ] && exec "$KESTRAVA_ROOT/scripts/all_drivers.sh" "$out" "$@"
done

kestrava_remove_pages "$out"
kestrava_install_packages || exit 1
kestrava_build_run || exit 1
kestrava_wants_egl "$@" || kestrava_start_x || exit 1
kestrava_make_dir out "$out" || exit 1
kestrava_mark_unfinished "$out" report.html || exit 1
kestrava_temp_dir log run || exit 1

echo "running the benchmark in $out"
started=$(date '+%Y-%m-%d %H:%M:%S %Z')
# a file in DIR older than the stamp was not written by this run
kestrava_stamp "$out" || exit 1
kestrava_keep_earlier "$out" || exit 1
# stdout and stderr still reach the terminal, and are kept for the report
# (tee goes on into its file when the terminal's side fails); the program's
# own record of the run goes with them
( (cd "$out" && "$KESTRAVA_BUILD/kestrava-bench" "$@" --record "$log/record.json") 2>&1 >&3 3>&- |
	tee --output-error=warn "$log/stderr" >&2 3>&-
	exit "${PIPESTATUS[0]}" ) 3>&1 | tee --output-error=warn "$log/stdout"
statuses=("${PIPESTATUS[@]}")
status=${statuses[0]}
echo "exit status: $status"
kestrava_list_written "$out" "$KESTRAVA_STAMP" "$KESTRAVA_EARLIER"
# the verifier once; its verdicts are printed from the record, and its status
# (KESTRAVA_VERIFY_STATUS) is the verdict's, not the terminal's
kestrava_report "$out" "$status" "$started" "$log" "$@"
# why the run stopped at the box filter's first pass, as the report says it
[ -e "$out/results.json" ] && "$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/filter_refusal.py" "$out"
if [ "$status" -eq 0 ] && kestrava_answers "$@" && { [ -n "$KESTRAVA_STDOUT_CLOSED" ] || [ "${statuses[1]}" -ne 0 ]; }; then
	echo "run.sh: cannot write to standard output" >&2
	exit 2
fi
[ "$status" -ne 0 ] && exit "$status"
[ "$KESTRAVA_VERIFY_STATUS" -eq 0 ] && exit 0
[ "$KESTRAVA_VERIFY_STATUS" -eq 1 ] && exit 1
exit 2
