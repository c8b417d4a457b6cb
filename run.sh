#!/usr/bin/env bash
# Builds the benchmark and runs it in out/ (or in the directory given), then
# lists what it wrote.
set -u
. "$(dirname "$0")/scripts/common.sh"
out=${1:-$KESTRAVA_ROOT/out}

kestrava_install_packages || exit 1
kestrava_build "$KESTRAVA_ROOT/build" || exit 1
kestrava_start_x || exit 1
mkdir -p "$out" || exit 1
out=$(cd "$out" && pwd)

echo "running the benchmark in $out"
(cd "$out" && "$KESTRAVA_ROOT/build/kestrava-bench")
status=$?
echo "exit status: $status"
echo "files written:"
ls -l "$out"/*.tga 2>/dev/null || echo "  (none)"
if [ -x "$KESTRAVA_ROOT/build/kestrava-verify" ]; then
	"$KESTRAVA_ROOT/build/kestrava-verify" "$out"
fi
exit $status
