#!/usr/bin/env bash
# Installs the library of a build tree into a temporary prefix, then builds
# and runs the outside program of tests/package against that installation,
# as another CMake project would use it: on GLX (Kestrava::kestrava, needs
# an X server: DISPLAY) and on EGL with DISPLAY unset (Kestrava::kestrava_egl,
# which must bring no GLX, X or GLUT library).
#   scripts/package_test.sh BUILD [CMAKE_CXX_COMPILER]
set -u
. "$(dirname "$0")/common.sh"
root=$KESTRAVA_ROOT
build=$1
compiler=${2:-}
kestrava_temp_dir work package || exit 1

# shellcheck disable=SC2154 # work is set by kestrava_temp_dir
cmake --install "$build" --prefix "$work/prefix" >/dev/null || { echo "package: install failed"; exit 1; }
for f in include/kestrava/gl/state/State.h lib/libkestrava.a lib/libkestrava_image.a \
	lib/libkestrava_platform.a lib/libkestrava_platform_egl.a \
	lib/cmake/Kestrava/KestravaConfig.cmake lib/cmake/Kestrava/KestravaConfigVersion.cmake; do
	[ -f "$work/prefix/$f" ] || { echo "package: $f not installed"; exit 1; }
done
# the library holds no global of the program's: nothing to define or set
if nm "$work/prefix/lib/libkestrava.a" 2>/dev/null | grep -qw p_state; then
	echo "package: the library refers to the program's guard p_state"; exit 1
fi
# only the library's headers: nothing of the driver, the verifier or the
# tests, and of the platform layer only the one header the library calls
# through; and those are whole: a file that includes every one of them
# compiles against the installation alone
extra=$(cd "$work/prefix/include/kestrava" && ls -d driver verify tests 2>/dev/null;
	find platform -name '*.h' ! -path platform/Platform.h)
[ -z "$extra" ] || { echo "package: installed what is not the library's: $extra"; exit 1; }
headers=$(cd "$work/prefix/include" && find kestrava -name '*.h' | sort)
[ -n "$headers" ] || { echo "package: no header installed"; exit 1; }
for header in $headers; do
	echo "#include <$header>"
done >"$work/headers.cpp"
# (a header that includes one left out of the installation fails it)
${compiler:-c++} -std=c++17 -fsyntax-only -Wall -Werror -I"$work/prefix/include" -I"$work/prefix/include/kestrava" \
	"$work/headers.cpp" || { echo "package: the installed headers do not compile on their own"; exit 1; }

cmake -S "$root/tests/package" -B "$work/use" -DCMAKE_PREFIX_PATH="$work/prefix" \
	${compiler:+-DCMAKE_CXX_COMPILER="$compiler"} >"$work/configure.log" 2>&1 ||
	{ cat "$work/configure.log"; echo "package: configuring the outside program failed"; exit 1; }
cmake --build "$work/use" -j"$(kestrava_jobs)" >"$work/build.log" 2>&1 ||
	{ cat "$work/build.log"; echo "package: building the outside program failed"; exit 1; }
"$work/use/package_use" || { echo "package: the outside program failed"; exit 1; }
# on EGL: no X server, and none of the window system's libraries, directly
# or through another library
env -u DISPLAY "$work/use/package_use_egl" || { echo "package: the outside program on EGL failed"; exit 1; }
libraries=$(ldd "$work/use/package_use_egl") || { echo "package: ldd failed"; exit 1; }
needed=$(readelf -d "$work/use/package_use_egl" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for library in libGLX libGL.so libX11 libxcb libglut; do
	if printf '%s\n%s\n' "$libraries" "$needed" | grep -q "$library"; then
		echo "package: the outside program on Kestrava::kestrava_egl needs $library:"
		printf '%s\n' "$libraries"
		exit 1
	fi
done
for library in libOpenGL.so libEGL.so; do
	printf '%s\n' "$needed" | grep -q "^$library" ||
		{ echo "package: the outside program on Kestrava::kestrava_egl does not link $library"; exit 1; }
done
