#!/usr/bin/env bash
# The verifier checks a run's images without OpenGL: it is linked with no
# OpenGL library (libGL, libOpenGL, libGLX, libEGL), with nothing of a window
# system (X, xcb, GLUT) and with none of the project's libraries that call
# OpenGL (only the verifier's and the images'), and its executable needs none
# of them at run time, directly or through another library.
#   tests/verify_libraries.sh VERIFY LINK_COMMAND_FILE
# LINK_COMMAND_FILE is the link command CMake's Makefiles wrote for it; with
# another generator there is none, and the link line is not checked.
set -u
verify=$1
link=$2
needed=$(readelf -d "$verify" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p') || exit 1
libraries=$(ldd "$verify") || exit 1
[ -n "$needed" ] || { echo "no NEEDED entry read from $verify"; exit 1; }
status=0
for library in libGL.so libGLX libOpenGL libEGL libGLdispatch libX11 libxcb libglut; do
	if printf '%s\n%s\n' "$needed" "$libraries" | grep -q "$library"; then
		echo "$verify needs $library"
		status=1
	fi
done
[ $status -eq 0 ] || printf '%s\n' "$libraries"
if [ -f "$link" ]; then
	# every library on the link line: -lNAME, or a path to libNAME.a or libNAME.so
	linked=$(tr ' ' '\n' <"$link" | sed -n 's/^-l\(.*\)/lib\1/p; s/^"\{0,1\}\(.*\/\)\{0,1\}\(lib[^/]*\)\.\(a\|so\)[.0-9]*"\{0,1\}$/\2/p')
	for library in $linked; do
		case $library in
		libkestrava_verify|libkestrava_image) ;;
		libGL|libGLX|libOpenGL|libEGL|libX11|libxcb|libglut|libkestrava*)
			echo "the verifier is linked with $library: $(cat "$link")"
			status=1;;
		esac
	done
fi
exit $status
