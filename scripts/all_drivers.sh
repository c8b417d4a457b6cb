#!/usr/bin/env bash
# ./run.sh DIR --all-drivers [OPTIONS...] comes here: one run of the benchmark
# per driver the machine offers, each by ./run.sh in DIR/DRIVER (its own
# files, results.json and report.html), then DIR/index.html and
# DIR/results.xml over all of them (scripts/summary.py, as recorded).
#
#   scripts/all_drivers.sh DIR [OPTIONS...]     (--all-drivers among them is dropped)
#
# Mesa's drivers: llvmpipe, softpipe, and zink over lavapipe (with a private
# XDG_RUNTIME_DIR). Each is asked for its context first (kestrava-bench
# --gl-info) and run only when GL_RENDERER names it; otherwise it is listed as
# not available, with why. With --platform egl, the EGL devices are gone over
# too (kestrava-bench --platform egl --list-devices): the software device once
# per Mesa driver, any other device once as it is. The status is 0 when every
# available run ended with status 0 and every file is consistent, 1 otherwise
# (2 when the page or the JUnit file cannot be written).
#
# KESTRAVA_DRIVERS (a space-separated list) limits the Mesa drivers tried
# ("none": none of them, only EGL's other devices).
# --expectations DIR judges every cell against the results expected in DIR
# (scripts/expectations.py) instead: a driver whose run gave a result not as
# expected is run once more in DIR/DRIVER/rerun, a cell that differs between
# the two is a flake, and the status is 0 when every cell is as expected
# (flakes fail it only with --fail-on-flakes).
set -u
. "$(dirname "$0")/common.sh"
out=$1; shift
options=() egl=0 expected='' judging=()
while [ $# -gt 0 ]; do
	case $1 in
	--all-drivers) ;;
	# --- expected results (scripts/expectations.py) ---
	--expectations) [ $# -ge 2 ] || { echo "--expectations needs a directory" >&2; exit 2; }
		expected=$2; judging+=(--expectations "$2"); shift;;
	--expectations=*) expected=${1#*=}; judging+=(--expectations "$expected");;
	--fail-on-flakes) judging+=(--fail-on-flakes);;
	# --- end of expected results ---
	*) options+=("$1");;
	esac
	shift
done
kestrava_wants_egl "${options[@]}" && egl=1

kestrava_install_packages || exit 1
kestrava_build_run "$KESTRAVA_BUILD" || exit 1
[ $egl -eq 1 ] || kestrava_start_x || exit 1
out=$(kestrava_make_dir "$out") || exit 1
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-drivers.XXXXXX") || exit 1
kestrava_at_exit rm -rf "$work"
bench=$KESTRAVA_BUILD/kestrava-bench

# driver_env DRIVER: the environment that selects a Mesa driver, in env's form
driver_env() {
	case $1 in
	zink)
		mkdir -p -m 700 "$work/xdg-zink"
		echo "LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=zink XDG_RUNTIME_DIR=$work/xdg-zink";;
	*) echo "GALLIUM_DRIVER=$1";;
	esac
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

# try NAME DRIVER DEVICE EXTRA_OPTIONS...: checks that the context is DRIVER's,
# then runs it in DIR/NAME (an empty DRIVER takes whatever the device gives;
# DEVICE is "N: DESCRIPTION" on EGL, empty on GLX)
try() {
	local name=$1 driver=$2 device=$3 renderer env; shift 3
	env=$( [ -n "$driver" ] && driver_env "$driver")
	mkdir -p "$work/probe"
	# shellcheck disable=SC2086  # env holds words of the form NAME=VALUE
	renderer=$(cd "$work/probe" && env $env "$bench" "${options[@]}" "$@" --gl-info 2>"$work/probe.err" |
		sed -n 's/^GL_RENDERER: //p')
	if [ -z "$renderer" ]; then
		unavailable "$name" "${driver:-$name}" "no context: $(head -c 300 "$work/probe.err" | tr '\n' ' ')" "$device"
		return
	fi
	if [ -n "$driver" ] && [ "${renderer%%[ (]*}" != "$driver" ]; then
		unavailable "$name" "$driver" "asked for $driver, the context is $renderer" "$device"
		return
	fi
	echo "=== $name: $renderer"
	runs+=("$out/$name")
	# a rerun left by an earlier run would tell flakes that this run never had
	# (DIR/DRIVER/rerun: RERUN_NAME in scripts/expectations.py)
	[ -z "$expected" ] || rm -rf -- "$out/$name/rerun"
	# shellcheck disable=SC2086
	env $env "$KESTRAVA_ROOT/run.sh" "$out/$name" "${options[@]}" "$@"
	# --- expected results: one rerun of a run with a result not as expected ---
	[ -n "$expected" ] || return
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/summary.py" --as-recorded --expectations "$expected" \
		-o "$work/check" "$out/$name" >/dev/null
	if [ $? -eq 1 ]; then
		echo "=== $name: a result not as expected, so once more in $out/$name/rerun"
		# shellcheck disable=SC2086
		env $env "$KESTRAVA_ROOT/run.sh" "$out/$name/rerun" "${options[@]}" "$@"
	fi
}

read -r -a drivers <<<"${KESTRAVA_DRIVERS:-llvmpipe softpipe zink}"
[ "${drivers[*]}" = none ] && drivers=()
runs=()
if [ $egl -eq 0 ]; then
	for driver in "${drivers[@]}"; do
		try "$driver" "$driver" ""
	done
elif ! "$bench" "${options[@]}" --list-devices >"$work/devices" 2>"$work/devices.err"; then
	unavailable egl egl "no EGL device list: $(head -n 1 "$work/devices.err" | cut -c1-300)"
else
	# "device N: DESCRIPTION, GL_RENDERER: RENDERER" or "device N: DESCRIPTION, no context: REASON"
	# (on descriptor 3: the runs inside must not read the list)
	while IFS= read -r line <&3; do
		n=${line#device }; n=${n%%:*}
		rest=${line#device "$n": }
		case $rest in
		*", no context: "*)
			unavailable "device$n" "device$n" "no context on ${rest%%, no context: *}: ${rest#*, no context: }";;
		"software (EGL_MESA_device_software)"*)
			for driver in "${drivers[@]}"; do
				try "$driver-device$n" "$driver" "$n: ${rest%%, *}" --device "$n"
			done;;
		*)
			name=$(echo "${rest#*, GL_RENDERER: }" | sed 's/[ (,].*//')
			try "${name:-device$n}-device$n" "" "$n: ${rest%%, *}" --device "$n";;
		esac
	done 3<"$work/devices"
fi

"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/summary.py" --as-recorded "${judging[@]}" -o "$out" "${runs[@]}"
