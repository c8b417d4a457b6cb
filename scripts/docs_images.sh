#!/usr/bin/env bash
# Makes the README's images, docs/0_empty.png to docs/7_clock_box_glsl.png.
#
#   scripts/docs_images.sh [BUILD_DIR]      (default build/)
#
# 0 to 5 come from a real run of kestrava-bench. Where OpenGL refuses the box
# filter's assembly program (Mesa does: the run ends in pass 0), 6 and 7 come
# from kestrava-doc-images (docs/DocImages.cpp), the same run with the filter
# in plain ARBfp1.0 for pass 0; where the program itself completes, all eight
# are its own. The eight TGA files are checked with kestrava-verify (6 and 7
# against the filter computed from this run's 3_clock.tga) before conversion.
set -u
. "$(dirname "$0")/common.sh"
build=${1:-$KESTRAVA_ROOT/build}
build=$(cd "$build" && pwd) || exit 1

kestrava_install_packages || exit 1
kestrava_start_x || exit 1
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-docs.XXXXXX") || exit 1
trap 'rm -rf "$work"; kestrava_stop_x' EXIT
mkdir "$work/run" "$work/portable"

(cd "$work/run" && "$build/kestrava-bench" >/dev/null 2>&1)
if [ ! -e "$work/run/7_clock_box_glsl.tga" ]; then
	echo "the program stopped before the box filter's images; 6 and 7 from the portable form"
	(cd "$work/portable" && "$build/kestrava-doc-images" >/dev/null) || exit 1
	cp "$work/portable/6_clock_box_arbfp.tga" "$work/portable/7_clock_box_glsl.tga" "$work/run/"
fi
"$build/kestrava-verify" "$work/run" || exit 1

mkdir -p "$KESTRAVA_ROOT/docs"
for tga in "$work/run"/*.tga; do
	png=$KESTRAVA_ROOT/docs/$(basename "$tga" .tga).png
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/tga2png.py" "$tga" "$png" || exit 1
	echo "wrote $png"
done
