#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++ and runs each for
# SECONDS (default 10), starting from its seed corpus fuzz/corpus/NAME/.
#
#   scripts/fuzz.sh [SECONDS]
#
# The run works on a temporary copy of each corpus, so the inputs it finds
# never enter the repository. A target that breaks an invariant or crashes
# fails the script; its input is kept in BUILD/artifacts/. The build
# directory is $KESTRAVA_FUZZ_BUILD (default build-fuzz/), made with the fuzz
# preset (CMakePresets.json).
set -u
. "$(dirname "$0")/common.sh"

n_seconds=${1:-10}
case $n_seconds in
	''|*[!0-9]*|0) echo "usage: $0 [SECONDS]  (a whole number of seconds per target)" >&2; exit 2 ;;
esac
build_dir=${KESTRAVA_FUZZ_BUILD:-$KESTRAVA_ROOT/build-fuzz}

kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 1
command -v clang++ >/dev/null || { echo "clang++ not found" >&2; exit 1; }

echo "=== building the fuzz targets in $build_dir"
kestrava_build fuzz "$build_dir" >/dev/null || { echo "build of the fuzz targets failed"; exit 1; }

kestrava_temp_dir work fuzz || exit 1
mkdir -p "$build_dir/artifacts"

failed=0
for seeds in "$KESTRAVA_ROOT"/fuzz/corpus/*/; do
	name=$(basename "$seeds")
	mkdir "$work/$name"
	cp "$seeds"* "$work/$name/" 2>/dev/null
	# the stop on leaks is libFuzzer's own (-detect_leaks with ASan)
	"$build_dir/fuzz_$name" -max_total_time="$n_seconds" -timeout=10 -print_final_stats=1 \
		-artifact_prefix="$build_dir/artifacts/$name-" "$work/$name" >"$work/$name.log" 2>&1
	status=$?
	runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
	if [ $status -ne 0 ]; then
		echo "$name: FAILED after ${runs:-?} executions (status $status); log follows"
		tail -n 40 "$work/$name.log"
		failed=1
	else
		echo "$name: ${runs:-?} executions in ${n_seconds} s, no invariant broken"
	fi
done
exit $failed
