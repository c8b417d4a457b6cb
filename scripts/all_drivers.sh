#!/usr/bin/env bash
# ./run.sh DIR --all-drivers [OPTIONS...] comes here: one run of the benchmark
# per driver the machine offers, each by ./run.sh in DIR/DRIVER (its own
# files, results.json and report.html), then DIR/index.html and
# DIR/results.xml over all of them (scripts/summary.py, as recorded).
#
#   scripts/all_drivers.sh DIR [OPTIONS...]     (--all-drivers among them is dropped)
#
# The drivers of run/drivers.txt (Mesa's llvmpipe, softpipe, and zink over
# lavapipe with a private XDG_RUNTIME_DIR); KESTRAVA_DRIVERS="NAME..." names
# others. Each is asked
# for its context first (kestrava-bench --gl-info) and run only when
# GL_RENDERER names it; otherwise it is listed as not available, with why.
# With --platform egl, the EGL devices are gone over too (kestrava-bench
# --platform egl --list-devices): the software device (or the surfaceless
# platform's one device) once per Mesa driver, any other device once as it
# is; --device N keeps device N alone. The status is summary.py's: 0 when
# every available run ended with status 0 and every file is consistent, 1
# otherwise (2 when the page or the JUnit file cannot be written). An error of
# the command line or of the environment (an option refused, --help or
# --list-devices, no display, no EGL device list, a GALLIUM_DRIVER of the
# caller's, which would pick the driver for every run) is status 2 with one
# line, before any run. The earlier pages of DIR go first.
#
# KESTRAVA_DRIVERS (a space-separated list) limits the Mesa drivers tried
# ("none": none of them, only EGL's other devices).
# --expectations DIR judges every cell against the results expected in DIR
# (tools/kestrava_tools/expectations.py) instead: a driver whose run gave a result not as
# expected is run once more in DIR/DRIVER/rerun, a cell that differs between
# the two is a flake, and the status is 0 when every cell is as expected
# (flakes fail it only with --fail-on-flakes).
set -u
. "$(dirname "$0")/common.sh"
kestrava_output_is_a_log
out=$1; shift
options=() egl=0 device='' previous='' expected='' judging=()
while [ $# -gt 0 ]; do
	arg=$1
	if [ "$previous" = --device ]; then
		device=$arg
		unset 'options[${#options[@]}-1]'
	else
		case $arg in
		--all-drivers) ;;
		# --- expected results (tools/kestrava_tools/expectations.py) ---
		--expectations) [ $# -ge 2 ] || { echo "run.sh: --expectations needs a directory" >&2; exit 2; }
			expected=$2; judging+=(--expectations "$2"); shift;;
		--expectations=*) expected=${arg#*=}; judging+=(--expectations "$expected");;
		--fail-on-flakes) judging+=(--fail-on-flakes);;
		# --- end of expected results ---
		*) options+=("$arg");;
		esac
	fi
	previous=$arg
	shift
done
options=("${options[@]}")
kestrava_wants_egl "${options[@]}" && egl=1

# fail NAME...: a refused command line or environment, one line, status 2
fail() {
	echo "run.sh: $*" >&2
	exit 2
}
for arg in "${options[@]}"; do
	case $arg in --help|--list-devices) fail "$arg answers for one driver: give it without --all-drivers";; esac
done
[ -n "${GALLIUM_DRIVER+set}" ] &&
	fail "GALLIUM_DRIVER=$GALLIUM_DRIVER would pick the driver of every run: unset it, --all-drivers picks each"
[ -n "$device" ] && [ $egl -eq 0 ] && fail "--device needs --platform egl"

kestrava_remove_pages "$out"
kestrava_install_packages || exit 1
kestrava_build_run || exit 1
[ $egl -eq 1 ] || kestrava_start_x || exit 1
kestrava_temp_dir work drivers || exit 1
bench=$KESTRAVA_BUILD/kestrava-bench

# the drivers and what selects each, from run/drivers.txt: name, renderer, environment
drivers=()
declare -A driver_renderers driver_envs
while read -r name renderer env; do
	case $name in ''|'#'*) continue;; esac
	drivers+=("$name")
	driver_renderers[$name]=$renderer
	driver_envs[$name]=$env
done <"$KESTRAVA_ROOT/run/drivers.txt"

# driver_env DRIVER: the environment that selects a driver, in env's form,
# into the array driver_vars (words with spaces kept whole; a private runtime
# directory where the table asks for one; a driver the table does not list
# is Mesa's GALLIUM_DRIVER of that name)
driver_env() {
	local word
	driver_vars=()
	[ -n "$1" ] || return 0
	[ -n "${driver_envs[$1]+set}" ] || { driver_vars=("GALLIUM_DRIVER=$1"); return 0; }
	for word in ${driver_envs[$1]}; do
		case $word in *@RUNTIME_DIR@*)
			# shellcheck disable=SC2154,SC2174 # work is kestrava_temp_dir's, and exists: the mode is for the deepest
			mkdir -p -m 700 "$work/runtime-$1"
			word=${word//@RUNTIME_DIR@/$work/runtime-$1};;
		esac
		driver_vars+=("$word")
	done
}

# unavailable NAME DRIVER WHY [DEVICE]: the record of a driver that was not run
# (NAME is the column scripts/summary.py gives it: DRIVER, or DRIVER-deviceN)
unavailable() {
	runs+=("$out/$1")
	mkdir -p -- "$out/$1" &&
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/results.py" --dir "$out/$1" --unavailable "$2" --why "$3" \
		--platform "$([ $egl -eq 1 ] && echo egl || echo glx)" ${4:+--device "$4"}
	echo "$1: not available: $3"
}

# probe DRIVER EXTRA_OPTIONS...: the context's GL_RENDERER, the program's
# standard error in $work/probe.err, its status as the function's
probe() {
	local driver=$1 driver_vars=() status; shift
	driver_env "$driver"
	mkdir -p "$work/probe"
	(cd "$work/probe" && env "${driver_vars[@]}" "$bench" "${options[@]}" "$@" --gl-info \
		>"$work/probe.out" 2>"$work/probe.err")
	status=$?
	renderer=$(sed -n 's/^GL_RENDERER: //p' "$work/probe.out")
	return $status
}

# try NAME DRIVER DEVICE EXTRA_OPTIONS...: checks that the context is DRIVER's,
# then runs it in DIR/NAME (an empty DRIVER takes whatever the device gives;
# DEVICE is "N: DESCRIPTION" on EGL, empty on GLX)
try() {
	local name=$1 driver=$2 device=$3 renderer driver_vars=(); shift 3
	probe "$driver" "$@"
	if [ -z "$renderer" ]; then
		unavailable "$name" "${driver:-$name}" "no context: $(head -c 300 "$work/probe.err" | tr '\n' ' ')" "$device"
		return
	fi
	if [ -n "$driver" ] && ! kestrava_renderer_is "${driver_renderers[$driver]:-$driver}" "$renderer"; then
		unavailable "$name" "$driver" "asked for $driver, the context is $renderer" "$device"
		return
	fi
	echo "=== $name: $renderer"
	runs+=("$out/$name")
	driver_env "$driver"
	# a rerun left by an earlier run would tell flakes that this run never had
	[ -z "$expected" ] || rm -rf -- "${out:?}/$name/${rerun_name:?}"
	env "${driver_vars[@]}" "$KESTRAVA_ROOT/run.sh" "$out/$name" "${options[@]}" "$@"
	# --- expected results: one rerun of a run with a result not as expected ---
	[ -n "$expected" ] || return
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/summary.py" --as-recorded --expectations "$expected" \
		-o "$work/check" "$out/$name" >/dev/null
	if [ $? -eq 1 ]; then
		echo "=== $name: a result not as expected, so once more in $out/$name/$rerun_name"
		env "${driver_vars[@]}" "$KESTRAVA_ROOT/run.sh" "$out/$name/$rerun_name" "${options[@]}" "$@"
	fi
}

# the rerun's directory in a driver's, as the summary looks for it
if [ -n "$expected" ]; then
	rerun_name=$(PYTHONPATH=$KESTRAVA_ROOT/tools "$KESTRAVA_PYTHON" -c \
		'from kestrava_tools.expectations import RERUN_NAME; print(RERUN_NAME)') || rerun_name=''
	[ -n "$rerun_name" ] || fail "no name for the reruns' directory (tools/kestrava_tools/expectations.py)"
fi
[ -n "${KESTRAVA_DRIVERS:-}" ] && read -r -a drivers <<<"$KESTRAVA_DRIVERS"
[ "${drivers[*]}" = none ] && drivers=()
runs=()
# the command line and the environment, once, before DIR is touched
if [ $egl -eq 0 ]; then
	# with whatever driver comes
	probe "" || case $? in
		2) fail "the program refused the command line: $(grep -m 1 . "$work/probe.err")";;
		*) fail "no OpenGL context with these options: $(grep -m 1 . "$work/probe.err")";;
	esac
else
	"$bench" "${options[@]}" --list-devices >"$work/devices" 2>"$work/devices.err" ||
		fail "no EGL device list: $(grep -m 1 . "$work/devices.err")"
	if [ -n "$device" ]; then
		grep -q "^device $device: " "$work/devices" ||
			fail "no EGL device $device: the list is $(cut -d, -f1 "$work/devices" | paste -sd ';')"
	fi
fi
kestrava_make_dir out "$out" || exit 1
kestrava_mark_unfinished "$out" index.html junit || exit 1

if [ $egl -eq 0 ]; then
	for driver in "${drivers[@]}"; do
		try "$driver" "$driver" ""
	done
else
	# "device N: DESCRIPTION, GL_RENDERER: RENDERER" or "device N: DESCRIPTION, no context: REASON"
	# (on descriptor 3: the runs inside must not read the list)
	while IFS= read -r line <&3; do
		n=${line#device }; n=${n%%:*}
		rest=${line#device "$n": }
		[ -n "$device" ] && [ "$n" != "$device" ] && continue
		case $rest in
		*", no context: "*)
			unavailable "device$n" "device$n" "no context on ${rest%%, no context: *}: ${rest#*, no context: }";;
		"software (EGL_MESA_device_software)"* | "surfaceless (EGL_MESA_platform_surfaceless)"*)
			for driver in "${drivers[@]}"; do
				try "$driver-device$n" "$driver" "$n: ${rest%%, *}" --device "$n"
			done;;
		*)
			name=${rest#*, GL_RENDERER: }
			name=${name%%[ (,]*}
			try "${name:-device$n}-device$n" "" "$n: ${rest%%, *}" --device "$n";;
		esac
	done 3<"$work/devices"
fi

"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/summary.py" --as-recorded "${judging[@]}" -o "$out" "${runs[@]}"
