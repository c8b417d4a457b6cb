#!/usr/bin/env bash
# Makes the README's images, docs/0_empty.png to docs/7_clock_box_glsl.png.
#
#   scripts/docs_images.sh [BUILD_DIR]      (default build/)
#
# All eight come from one real run of kestrava-bench --portable-filter (pass 0
# of the box filter in plain ARBfp1.0, which OpenGL without the assembly
# option NV_fragment_program2, Mesa for one, accepts too). The eight TGA files
# are checked with kestrava-verify (6 and 7 against the filter computed from
# this run's 3_clock.tga) before conversion.
set -u
. "$(dirname "$0")/common.sh"
build=${1:-$KESTRAVA_ROOT/build}
build=$(cd "$build" && pwd) || exit 1

kestrava_install_packages || exit 1
kestrava_start_x || exit 1
kestrava_temp_dir work docs || exit 1
# shellcheck disable=SC2154 # work is set by kestrava_temp_dir
mkdir "$work/run"

if ! (cd "$work/run" && "$build/kestrava-bench" --portable-filter >/dev/null); then
	echo "docs_images: the run did not complete" >&2
	exit 1
fi
"$build/kestrava-verify" "$work/run" || exit 1

mkdir -p "$KESTRAVA_ROOT/docs"
for tga in "$work/run"/*.tga; do
	png=$KESTRAVA_ROOT/docs/$(basename "$tga" .tga).png
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/tga2png.py" "$tga" "$png" || exit 1
	echo "wrote $png"
done
