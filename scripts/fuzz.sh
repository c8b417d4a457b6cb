#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++ and runs each for
# SECONDS (default 10), starting from its seed corpus fuzz/corpus/NAME/, as
# many at once as there are build jobs (CMAKE_BUILD_PARALLEL_LEVEL, default
# one per processor).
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

# fuzz_target NAME: one target on a copy of its seeds; says what it found
fuzz_target() {
	local name=$1 status runs
	mkdir "$work/$name"
	cp "$KESTRAVA_ROOT/fuzz/corpus/$name/"* "$work/$name/" 2>/dev/null
	# the stop on leaks is libFuzzer's own (-detect_leaks with ASan)
	"$build_dir/fuzz_$name" -max_total_time="$n_seconds" -timeout=10 -print_final_stats=1 \
		-artifact_prefix="$build_dir/artifacts/$name-" "$work/$name" >"$work/$name.log" 2>&1
	status=$?
	runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
	if [ $status -ne 0 ]; then
		echo "$name: FAILED after ${runs:-?} executions (status $status); log follows"
		tail -n 40 "$work/$name.log"
		return 1
	fi
	echo "$name: ${runs:-?} executions in ${n_seconds} s, no invariant broken"
}

# each target takes one processor: as many at once as there are build jobs
for seeds in "$KESTRAVA_ROOT"/fuzz/corpus/*/; do
	kestrava_spawn fuzz_target "$(basename "$seeds")"
done
kestrava_spawned_wait
