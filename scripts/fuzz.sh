#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++ and runs each for
# SECONDS (default 10), starting from its seed corpus fuzz/corpus/NAME/,
# after replaying the inputs kept in fuzz/regressions/NAME/ (each must pass),
# as many at once as there are build jobs (CMAKE_BUILD_PARALLEL_LEVEL,
# default one per processor).
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]
#   scripts/fuzz.sh 3600      # a campaign: an hour per target, see docs/fuzzing.md
#   scripts/fuzz.sh 60 verify_file   # one target (the names of fuzz/corpus/)
#
# Each target's line gives its executions and their rate, executions a
# second. A short run works on a temporary copy of each corpus, so the
# inputs it finds never enter the repository. A campaign (600 s or more, or
# KESTRAVA_FUZZ_MERGE=1; KESTRAVA_FUZZ_MERGE=0 never) then makes
# fuzz/corpus/NAME/ anew with libFuzzer's -merge=1: the fewest of its inputs
# and the new ones that reach all the code they reach, beside the named
# seeds, so that it stays small however many campaigns run; and an
# input that breaks an invariant or crashes is kept in
# fuzz/regressions/NAME/, to be replayed by every later run once mended. A
# failing target fails the script; its input is also in BUILD/artifacts/.
# The build directory is $KESTRAVA_FUZZ_BUILD (default build-fuzz/), made
# with the fuzz preset (CMakePresets.json).
set -u
. "$(dirname "$0")/common.sh"

n_seconds=${1:-10}
case $n_seconds in
	''|*[!0-9]*|0) echo "usage: $0 [SECONDS [TARGET...]]  (a whole number of seconds per target)" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && shift
# the targets named, each one with a corpus directory; all of them by default
targets=("$@")
for name in "${targets[@]}"; do
	case $name in
		''|*/*|.*) false ;;
		*) [ -d "$KESTRAVA_ROOT/fuzz/corpus/$name" ] ;;
	esac || { echo "$0: no fuzz target '$name' (the targets are the names in fuzz/corpus/)" >&2; exit 2; }
done
if [ ${#targets[@]} -eq 0 ]; then
	for seeds in "$KESTRAVA_ROOT"/fuzz/corpus/*/; do
		targets+=("$(basename "$seeds")")
	done
fi
build_dir=${KESTRAVA_FUZZ_BUILD:-$KESTRAVA_ROOT/build-fuzz}
merge=${KESTRAVA_FUZZ_MERGE:-}
[ -n "$merge" ] || { [ "$n_seconds" -ge 600 ] && merge=1 || merge=0; }

kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 1
command -v clang++ >/dev/null || { echo "clang++ not found" >&2; exit 1; }

echo "=== building the fuzz targets in $build_dir"
kestrava_build fuzz "$build_dir" >/dev/null || { echo "build of the fuzz targets failed"; exit 1; }

kestrava_temp_dir work fuzz || exit 1
mkdir -p "$build_dir/artifacts"

# merge_corpus NAME TARGET SEEDS FOUND: the corpus SEEDS made anew from what
# it held and what the run found in FOUND: the fewest inputs that reach every
# edge that any of them reaches (libFuzzer's -merge=1 into an empty
# directory; edges only, -use_counters=0, so that an input does not stay for
# reaching code more often), beside the named seeds, which always stay.
# libFuzzer names an input by the SHA-1 of its bytes; a seed of another name
# is a named one. Nothing is removed before the new inputs are in place.
# shellcheck disable=SC2154 # work is set by kestrava_temp_dir
merge_corpus() {
	local name=$1 target=$2 seeds=$3 found=$4 fewest=$work/$1.fewest file base sum
	mkdir "$fewest" &&
		"$target" -merge=1 -use_counters=0 -timeout=10 "$fewest" "$seeds" "$found" >"$work/$name.merge.log" 2>&1 ||
		return 1
	for file in "$seeds"*; do
		base=${file##*/}
		if ! [[ $base =~ ^[0-9a-f]{40}$ ]]; then
			sum=$(sha1sum <"$file") && rm -f "$fewest/${sum%% *}" # a named seed, not twice
		fi
	done
	for file in "$fewest"/*; do
		[ -e "$file" ] || continue # none at all
		[ -e "$seeds${file##*/}" ] || cp "$file" "$seeds" || return 1
	done
	for file in "$seeds"*; do
		base=${file##*/}
		if [[ $base =~ ^[0-9a-f]{40}$ ]] && [ ! -e "$fewest/$base" ]; then
			rm -f "$file"
		fi
	done
}

# fuzz_target NAME: the kept regression inputs replayed, then one target on
# a copy of its seeds (merged back in a campaign); says what it found
# shellcheck disable=SC2154,SC2012 # work is set by kestrava_temp_dir; the corpora's names are
# libFuzzer's hashes, which ls counts right
fuzz_target() {
	local name=$1 status runs rate artifact before failed=0
	local seeds=$KESTRAVA_ROOT/fuzz/corpus/$name/ target=$build_dir/fuzz_$name
	local regressions=$KESTRAVA_ROOT/fuzz/regressions/$name
	if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
		if ! "$target" -timeout=10 -artifact_prefix="$build_dir/artifacts/$name-replay-" "$regressions"/* \
			>"$work/$name.replay.log" 2>&1; then
			echo "$name: FAILED on a kept regression input; log follows"
			tail -n 40 "$work/$name.replay.log"
			return 1
		fi
	fi
	mkdir "$work/$name"
	cp "$seeds"* "$work/$name/" 2>/dev/null
	# the stop on leaks is libFuzzer's own (-detect_leaks with ASan)
	"$target" -max_total_time="$n_seconds" -timeout=10 -print_final_stats=1 \
		-artifact_prefix="$build_dir/artifacts/$name-" "$work/$name" >"$work/$name.log" 2>&1
	status=$?
	runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
	rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name.log")
	if [ $status -ne 0 ]; then
		echo "$name: FAILED after ${runs:-?} executions (status $status); log follows"
		tail -n 40 "$work/$name.log"
		failed=1
		if [ "$merge" = 1 ]; then
			artifact=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$work/$name.log" | tail -n 1)
			if [ -n "$artifact" ] && [ -f "$artifact" ]; then
				mkdir -p "$regressions" && cp "$artifact" "$regressions/" &&
					echo "$name: input kept as fuzz/regressions/$name/$(basename "$artifact")"
			fi
		fi
	else
		echo "$name: ${runs:-?} executions in ${n_seconds} s (${rate:-?} a second), no invariant broken"
	fi
	if [ "$merge" = 1 ]; then
		before=$(ls "$seeds" | wc -l)
		if merge_corpus "$name" "$target" "$seeds" "$work/$name"; then
			echo "$name: corpus merged, $before inputs before, $(ls "$seeds" | wc -l) after ($(du -sh "$seeds" | cut -f1))"
		else
			echo "$name: merge FAILED, the corpus is as it was; log follows"
			tail -n 20 "$work/$name.merge.log"
			failed=1
		fi
	fi
	return $failed
}

# each target takes one processor: as many at once as there are build jobs
for name in "${targets[@]}"; do
	kestrava_spawn fuzz_target "$name"
done
kestrava_spawned_wait
