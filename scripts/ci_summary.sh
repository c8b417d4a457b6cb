#!/usr/bin/env bash
# The CI pipeline's last job (.gitlab-ci.yml): builds the verifier, then
# scripts/summary.py writes OUT/index.html and OUT/results.xml over the runs
# of every job, each file judged again and each cell against the results
# expected in expectations/ (with --fail-on-flakes when
# KESTRAVA_FAIL_ON_FLAKES is not empty). The status is summary.py's: 0 when
# every cell is as expected, 1 on a failure or an unexpected pass (each named
# on standard output), 2 on unusable input.
#
#   scripts/ci_summary.sh OUT RUN...
set -u
. "$(dirname "$0")/common.sh"
[ $# -ge 2 ] || { echo "usage: scripts/ci_summary.sh OUT RUN..." >&2; exit 2; }
out=$1; shift
kestrava_install_packages || exit 2
kestrava_build run "$KESTRAVA_BUILD" kestrava-verify || exit 2
flakes=()
[ -n "${KESTRAVA_FAIL_ON_FLAKES:-}" ] && flakes=(--fail-on-flakes)
"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/summary.py" -o "$out" --expectations "$KESTRAVA_ROOT/expectations" \
	"${flakes[@]}" "$@"
