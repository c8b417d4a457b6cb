#!/usr/bin/env bash
# Builds the microbenchmarks in Release into build-bench/ (the bench preset of
# CMakePresets.json) and runs them on
# the OpenGL of this machine (Xvfb when no DISPLAY is set): every
# measurement of the library next to a baseline from the same run, then a
# table of their ratios. Each benchmark runs 15 short repetitions, shuffled
# among those of all the others, and the table takes the fastest: load on
# the machine only ever adds time, and the shuffle exposes measurement and
# baseline to the same load over the run.
#
# Exits non-zero when a requirement is not met. Each is stated against a
# floor measured in the same run, so that it holds for a sound library on
# any machine: a redundant state change through the guard at most twice an
# inline load and compare of the same record data, with no OpenGL call;
# CGLShaderObject::Bind at most 1.25 times the same uniform calls by hand
# plus the cost of one such call, with no more OpenGL calls; the first
# guard's capture at most 1.2 times its floor: the same state queries and
# the same support tests and entry-point lookups done plainly, making the
# same OpenGL calls (microbench/CaptureBench.cpp); b_WriteTGA at most 1.5 times
# the same safe replacement writing the file's bytes at once for 32-bit
# pixels, and at most 1.25 times for 24-bit and greyscale ones, whose
# conversion must cost little next to the write (microbench/TGAWriteBench.cpp).
# Extra arguments go to the benchmark program, e.g.
#   microbench/bench.sh --benchmark_filter='state guard'
set -u
. "$(dirname "$0")/../scripts/common.sh"
build=$KESTRAVA_ROOT/build-bench

kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 1
kestrava_build bench "$build" || exit 1
kestrava_start_x || exit 1

"$build/microbench/kestrava-microbench" --benchmark_repetitions=15 \
	--benchmark_min_time=0.03 --benchmark_enable_random_interleaving=true \
	--benchmark_report_aggregates_only=true "$@"
status=$?
[ $status -eq 0 ] || echo "bench.sh: exit status $status" >&2
exit $status
