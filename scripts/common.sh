# shellcheck shell=bash
# Shared by run.sh, test.sh and the scripts in scripts/: package installation,
# the builds, a headless X server and one exit handler. Source it; beyond
# unsetting CDPATH it changes nothing until its functions are called.

# A CDPATH of the caller's would send `cd DIR` elsewhere and make it print
# the directory it chose into whatever captures its output.
unset CDPATH
KESTRAVA_ROOT=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
# Debian's python3, the one Debian's python3-* packages (Pillow, Selenium) are
# installed for; a python3 earlier on PATH (a pyenv one, say) may lack them.
# Every script runs its python through this one, and the entry points of
# the Python tools (scripts/*.py) name it in their first line.
KESTRAVA_PYTHON=/usr/bin/python3
[ -x "$KESTRAVA_PYTHON" ] || KESTRAVA_PYTHON=python3

# kestrava_tool NAME [ARGUMENT...]: the command NAME of the Python tools
# (tools/kestrava_tools/NAME.py) run with KESTRAVA_PYTHON.
kestrava_tool() {
	local name=$1; shift
	PYTHONPATH=$KESTRAVA_ROOT/tools${PYTHONPATH:+:$PYTHONPATH} "$KESTRAVA_PYTHON" -m "kestrava_tools.$name" "$@"
}
# The build tree of ./run.sh and of kestrava_report: KESTRAVA_BUILD_DIR when
# set (relative to the caller's directory), else build/.
KESTRAVA_BUILD=${KESTRAVA_BUILD_DIR:-$KESTRAVA_ROOT/build}
case $KESTRAVA_BUILD in /*) ;; *) KESTRAVA_BUILD=$PWD/$KESTRAVA_BUILD ;; esac

# kestrava_at_exit COMMAND [ARGUMENT...]: COMMAND runs when the script exits,
# however it ends: at its end, by `exit`, or by SIGHUP, SIGINT, SIGPIPE or
# SIGTERM (after the cleanup the script dies of that signal, so that a
# calling shell sees status 128 + its number and a loop calling it stops on
# Ctrl-C). The commands run once each, the last one added first. The scripts
# leave the EXIT trap and these signals' traps to this one owner.
KESTRAVA_AT_EXIT=()
kestrava_at_exit() {
	local command signal
	printf -v command '%q ' "$@"
	# a subshell inherits the list but not the traps: it starts a list of its own
	if [ "${KESTRAVA_AT_EXIT_SHELL:-}" != "$BASHPID" ]; then
		KESTRAVA_AT_EXIT_SHELL=$BASHPID
		KESTRAVA_AT_EXIT=()
		trap kestrava_run_at_exit EXIT
		for signal in HUP INT $([ -n "${KESTRAVA_OUTPUT_IS_A_LOG:-}" ] || echo PIPE) TERM; do
			# shellcheck disable=SC2064 # the signal's name goes in now
			trap "kestrava_exit_by_signal $signal" "$signal"
		done
	fi
	KESTRAVA_AT_EXIT+=("$command")
}

# The EXIT trap: runs the commands of kestrava_at_exit; the script's exit
# status stays what it was.
kestrava_run_at_exit() {
	local i command
	for ((i = ${#KESTRAVA_AT_EXIT[@]} - 1; i >= 0; i--)); do
		command=${KESTRAVA_AT_EXIT[i]}
		unset 'KESTRAVA_AT_EXIT[i]'
		eval "$command"
	done
}

# A signal's trap: the cleanup, then the signal again with its default action.
kestrava_exit_by_signal() {
	kestrava_run_at_exit
	trap - EXIT "$1"
	kill -s "$1" "$BASHPID"
	# only where the signal was ignored when the script started
	exit $((128 + $(kill -l "$1")))
}

# kestrava_output_is_a_log: what run.sh prints is a log, the files are the
# result, so a standard output that goes away must change neither the run nor
# its status: SIGPIPE is ignored (a reader gone, `| head -n 1`, is a failed
# write, not the end of the script; kestrava_at_exit leaves it so), and a
# standard output or error closed at the start is opened on /dev/null (or the
# first file opened would take its number). KESTRAVA_STDOUT_CLOSED=1 then
# remembers that no answer could reach the caller. Call it first.
# shellcheck disable=SC2034 # KESTRAVA_STDOUT_CLOSED is read by run.sh, which sources this
kestrava_output_is_a_log() {
	KESTRAVA_OUTPUT_IS_A_LOG=1
	trap '' PIPE
	KESTRAVA_STDOUT_CLOSED=
	( exec 3>&1 ) 2>/dev/null || { exec 1>/dev/null; KESTRAVA_STDOUT_CLOSED=1; }
	( exec 3>&2 ) 2>/dev/null || exec 2>/dev/null
}

# kestrava_log_filter: copies its input to standard output line by line and
# reads on when that fails, so that a program writing into it (the build,
# whose tools restore SIGPIPE for their children) never dies of a reader gone.
kestrava_log_filter() {
	local line
	while IFS= read -r line || [ -n "$line" ]; do
		printf '%s\n' "$line" 2>/dev/null
	done
}

# kestrava_answers OPTIONS...: whether the options ask the program for an
# answer on standard output (--help, --gl-info, --list-devices) rather than a run.
kestrava_answers() {
	local arg
	for arg; do
		case $arg in --help|--gl-info|--list-devices) return 0;; esac
	done
	return 1
}

# kestrava_wants_egl OPTIONS...: whether the program's options ask for the
# EGL platform (--platform egl), on which it needs no X server; of several
# --platform options the last counts, as for the program.
kestrava_wants_egl() {
	local previous='' arg platform=glx
	for arg; do
		[ "$previous" = --platform ] && platform=$arg
		previous=$arg
	done
	[ "$platform" = egl ]
}

# kestrava_renderer_is DRIVER RENDERER: whether the GL_RENDERER string
# RENDERER is Mesa driver DRIVER's (its first word, up to a space, "(" or
# ","; "zink Vulkan 1.3(llvmpipe ...)" is zink's), so that a driver that did
# not load never passes for one that did.
kestrava_renderer_is() {
	[ -n "$2" ] && [ "${2%%[ (,]*}" = "$1" ]
}

# kestrava_path_of VAR COMMAND [ARGUMENT...]: the path COMMAND prints (with
# its newline) into VAR, whole: a name that ends in a newline keeps it, where
# a bare command substitution would strip it. Fails where COMMAND does.
kestrava_path_of() {
	local kestrava_path_printed
	kestrava_path_printed=$("${@:2}" && echo .) || return 1
	kestrava_path_printed=${kestrava_path_printed%.}
	printf -v "$1" '%s' "${kestrava_path_printed%$'\n'}"
}

# kestrava_physical_path DIR: prints DIR's physical path (symbolic links resolved).
kestrava_physical_path() {
	cd -P -- "$1" && pwd -P
}

# kestrava_make_dir VAR DIR: makes DIR when missing and puts its physical
# path into VAR (kestrava_path_of); a DIR that cannot be made or entered fails
# with a message.
kestrava_make_dir() {
	mkdir -p -- "$2" || { echo "run.sh: cannot make the directory $2" >&2; return 1; }
	# shellcheck disable=SC2015 # either step failing is a directory that cannot be entered
	kestrava_path_of "$1" kestrava_physical_path "$2" && [ -n "${!1}" ] ||
		{ echo "run.sh: cannot enter the directory $2" >&2; return 1; }
}

# kestrava_stamp DIR: makes the stamp of a run, KESTRAVA_STAMP, in DIR
# itself, on DIR's own filesystem and clock (a stamp made in $TMPDIR,
# compared with the times of a filesystem that keeps whole seconds, ext2 or
# some network ones, made this run's files older than it); it goes when the
# script exits. Its name starts with a dot: no listing or verdict sees it.
kestrava_stamp() {
	kestrava_path_of KESTRAVA_STAMP mktemp "$1/.kestrava-stamp.XXXXXX" || return 1
	kestrava_at_exit rm -f -- "$KESTRAVA_STAMP"
}

# kestrava_keep_earlier DIR: hard links of the TGA files in DIR as they are
# before a run, in KESTRAVA_EARLIER (a directory in DIR, gone when the script
# exits): a file that is still the very same one after the run is not this
# run's, whatever its time (a clock stepped back since an earlier run dates
# its files in the future). Where a file cannot be linked, its time decides.
kestrava_keep_earlier() {
	local file
	kestrava_path_of KESTRAVA_EARLIER mktemp -d "$1/.kestrava-earlier.XXXXXX" || return 1
	kestrava_at_exit rm -rf -- "$KESTRAVA_EARLIER"
	for file in "$1"/*.tga; do
		[ -f "$file" ] && ln -- "$file" "$KESTRAVA_EARLIER/" 2>/dev/null
	done
	return 0
}

# kestrava_remove_pages DIR: before a run, the pages, record and JUnit file
# an earlier run left in DIR go, so that a run that does not finish leaves
# none of them claiming an earlier success beside its own files.
kestrava_remove_pages() {
	rm -f -- "$1/report.html" "$1/results.json" "$1/index.html" "$1/results.xml" 2>/dev/null
}

# kestrava_mark_unfinished DIR PAGE [JUNIT]: in place of the pages until the
# run replaces them, DIR/PAGE says that the run has not finished, and with
# JUNIT, DIR/results.xml holds one failing testcase that says so: a CI job
# that uploads its artifacts whatever happened then publishes a failure.
kestrava_mark_unfinished() {
	local when
	when=$(date '+%Y-%m-%d %H:%M:%S %Z')
	printf '%s\n' '<!DOCTYPE html>' '<html lang="en"><head><meta charset="utf-8"><title>Kestrava run not finished</title></head>' \
		"<body><h1>Kestrava run not finished</h1><p id=\"unfinished\">The run started $when has not finished:" \
		'it is still running, or it was stopped before it could write its pages.</p></body></html>' >"$1/$2" || return 1
	[ -n "${3:-}" ] || return 0
	printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
		'<testsuites name="kestrava" tests="1" failures="1" skipped="0" errors="0">' \
		'<testsuite name="run" tests="1" failures="1" skipped="0" errors="0"><testcase name="finished" classname="kestrava.run">' \
		"<failure message=\"the run started $when has not finished\" type=\"unfinished\"/></testcase></testsuite></testsuites>" \
		>"$1/results.xml"
}

# shellcheck disable=SC2120 # the further lists are optional
# Installs the packages of scripts/packages.txt (what ./run.sh needs) and of
# any further lists given (files of the same form, e.g.
# scripts/test-packages.txt) that are missing. Without root it prints the
# apt-get line and fails.
kestrava_install_packages() {
	local wanted missing=() p
	wanted=$(cat "$KESTRAVA_ROOT/scripts/packages.txt" "$@" | grep -v '^#' | tr -s ' \n' ' ')
	for p in $wanted; do
		dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
	done
	[ ${#missing[@]} -eq 0 ] && return 0
	if [ "$(id -u)" -ne 0 ]; then
		echo "missing Debian packages; install them with:" >&2
		echo "  sudo apt-get install -y ${missing[*]}" >&2
		return 1
	fi
	echo "installing: ${missing[*]}"
	export DEBIAN_FRONTEND=noninteractive
	apt-get update -qq >/dev/null && apt-get install -y -qq "${missing[@]}" >/dev/null
}

# A tenth of a second's wait in a polling loop, in a builtin (read -t on a
# pipe that stays open) rather than sleep: a SIGINT that comes as sleep ends
# by itself is taken by bash for one its child handled, and lost (under load
# this once let a Ctrl-C go by unseen while the X server started).
kestrava_nap() {
	read -r -t 0.1 <> <(:) || : # the timeout is the wait, not a failure
}

# Starts Xvfb on a free display when DISPLAY is not set; the server stops
# when the calling script exits, whatever the way, also while it starts.
kestrava_start_x() {
	[ -n "${DISPLAY:-}" ] && return 0
	local n i
	kestrava_at_exit kestrava_stop_x
	for n in $(seq 90 199); do
		# .tXN-lock: a server killed while it took the lock leaves it, and
		# a new server on N then waits on it instead of starting
		[ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.tX$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
		KESTRAVA_XVFB_STARTING=1
		# -noreset: a server resets when its last client leaves and refuses
		# the client that connects meanwhile, as the next run often does
		Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp -noreset >/dev/null 2>&1 &
		KESTRAVA_XVFB_PID=$!
		KESTRAVA_XVFB_STARTING=
		for i in $(seq 1 100); do
			[ -e "/tmp/.X11-unix/X$n" ] && break
			kill -0 "$KESTRAVA_XVFB_PID" 2>/dev/null || break
			kestrava_nap
		done
		# a server that is running but not listening yet is no display
		if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$KESTRAVA_XVFB_PID" 2>/dev/null; then
			export DISPLAY=":$n"
			return 0
		fi
		kestrava_stop_x
	done
	echo "could not start Xvfb" >&2
	return 1
}

kestrava_stop_x() {
	local pid=${KESTRAVA_XVFB_PID:-}
	# a signal that came between the server's start and the note of its PID
	[ -z "$pid" ] && [ -n "${KESTRAVA_XVFB_STARTING:-}" ] && pid=$!
	KESTRAVA_XVFB_PID=''
	KESTRAVA_XVFB_STARTING=''
	if [ -n "$pid" ]; then
		kill "$pid" 2>/dev/null
		wait "$pid" 2>/dev/null
	fi
	return 0
}

# The number of parallel build jobs: CMAKE_BUILD_PARALLEL_LEVEL when set,
# else one per processor.
kestrava_jobs() {
	echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
}

# kestrava_preset_of DIR: the preset of CMakePresets.json that made build
# tree DIR; empty for a tree configured by hand, or no tree.
kestrava_preset_of() {
	sed -n 's/^KESTRAVA_PRESET:STRING=//p' "$1/CMakeCache.txt" 2>/dev/null
}

# kestrava_build PRESET DIR [TARGET...]: the one way the scripts build. Builds
# TARGETs (default all) in build tree DIR with CMakePresets.json's PRESET
# (dev, sanitize, bench, fuzz or run). A missing tree is made with the
# preset; the run's (./run.sh makes build/ with the run preset: no test, no
# benchmark) takes the options of the dev preset, whose tree build/ is too and
# which builds all the run's does and more. Any other tree is never configured
# here: one the preset made is configured again by cmake --build itself when a
# CMakeLists.txt changes, and one configured by hand or by another preset is
# built as it stands, with a note unless PRESET is run. The jobs are
# kestrava_jobs's.
kestrava_build() {
	local preset=$1 dir=$2 made targets=(); shift 2
	[ $# -eq 0 ] || targets=(--target "$@")
	made=$(kestrava_preset_of "$dir")
	if [ ! -f "$dir/CMakeCache.txt" ] || { [ "$made" = run ] && [ "$preset" = dev ]; }; then
		cmake -S "$KESTRAVA_ROOT" --preset "$preset" -B "$dir" >/dev/null || return
	elif [ "$made" != "$preset" ] && [ "$preset" != run ]; then
		echo "note: $dir was ${made:+made with the preset }${made:-configured by hand}, not with the preset" \
			"$preset: it is built as it stands" >&2
	fi
	cmake --build "$dir" -j"$(kestrava_jobs)" "${targets[@]}"
}

# kestrava_build_run: what run.sh needs, the program and the verifier, built
# in KESTRAVA_BUILD (the run preset for a new tree), its output a log that
# goes through kestrava_log_filter; the status is the build's.
kestrava_build_run() {
	kestrava_build run "$KESTRAVA_BUILD" kestrava-bench kestrava-verify | kestrava_log_filter
	return "${PIPESTATUS[0]}"
}

# kestrava_temp_dir VAR NAME: makes a new directory kestrava-NAME.XXXXXX in
# TMPDIR (default /tmp), puts its path in VAR and removes it, with all it
# holds, when the script exits (kestrava_at_exit). The one way the scripts
# make their temporary directories.
kestrava_temp_dir() {
	local path
	path=$(mktemp -d "${TMPDIR:-/tmp}/kestrava-$2.XXXXXX") || return 1
	kestrava_at_exit rm -rf -- "$path"
	printf -v "$1" '%s' "$path"
}

# kestrava_spawn COMMAND [ARGUMENT...]: starts COMMAND in the background,
# its output kept apart, once fewer than kestrava_jobs of those spawned
# before still run (it waits for one to end first otherwise). Then
# kestrava_spawned_wait waits for all of them, prints the output of each in
# the order they were started, and returns 1 when any of them failed, else
# 0. For independent runs that each take one processor (valgrind, libFuzzer).
KESTRAVA_SPAWNED=()
kestrava_spawn() {
	local running output
	[ -n "${KESTRAVA_SPAWN_DIR:-}" ] || kestrava_temp_dir KESTRAVA_SPAWN_DIR spawn || return 1
	while :; do
		running=0
		for output in "${KESTRAVA_SPAWNED[@]}"; do
			[ -e "$output.status" ] || running=$((running + 1))
		done
		[ $running -lt "$(kestrava_jobs)" ] && break
		kestrava_nap
	done
	output=$KESTRAVA_SPAWN_DIR/${#KESTRAVA_SPAWNED[@]}
	KESTRAVA_SPAWNED+=("$output")
	# the status file is written last, after the output is complete
	( "$@" >"$output" 2>&1; echo $? >"$output.part" && mv "$output.part" "$output.status" ) </dev/null &
	KESTRAVA_SPAWNED_PIDS+=($!)
}

KESTRAVA_SPAWNED_PIDS=()
kestrava_spawned_wait() {
	local output status=0
	[ ${#KESTRAVA_SPAWNED_PIDS[@]} -eq 0 ] || wait "${KESTRAVA_SPAWNED_PIDS[@]}"
	for output in "${KESTRAVA_SPAWNED[@]}"; do
		cat "$output"
		# no status: the command was killed before it could end
		[ "$(cat "$output.status" 2>/dev/null)" = 0 ] || status=1
	done
	KESTRAVA_SPAWNED=() KESTRAVA_SPAWNED_PIDS=()
	return $status
}

# Lists the run's TGA files in DIR with ls -l: those written since the stamp
# file STAMP (made just before the program started), then apart those older
# than it or, with EARLIER (kestrava_keep_earlier), the very files that were
# there before, left from an earlier run. kestrava_list_written DIR STAMP [EARLIER]
kestrava_list_written() {
	local file written=() left=()
	for file in "$1"/*.tga; do
		[ -e "$file" ] || continue
		if [ "$file" -ot "$2" ] || { [ -n "${3:-}" ] && [ "$file" -ef "$3/${file##*/}" ]; }; then
			left+=("$file")
		else
			written+=("$file")
		fi
	done
	echo "files written:"
	if [ ${#written[@]} -eq 0 ]; then echo "  (none)"; else ls -l -- "${written[@]}"; fi
	if [ ${#left[@]} -ne 0 ]; then
		echo "left from an earlier run (not this run's):"
		ls -l -- "${left[@]}"
	fi
}

# Writes DIR/results.json and DIR/report.html of a run whose standard output
# and error are in LOG/stdout and LOG/stderr and whose own record
# (kestrava-bench --record) is LOG/record.json: asks the verifier once for its
# verdicts in JSON (the expected images of inconsistent files (NAME.expected.tga) into
# DIR/expected/, emptied first, so that every path of the record names a file
# that stays), then scripts/results.py merges the two into the run's record
# and prints the verifier's line for each file, and scripts/report.py writes
# its page. Without LOG/record.json (the report of a directory as it stands)
# the program is asked for its context alone (--gl-info, in a directory of its
# own). KESTRAVA_STAMP (kestrava_stamp; else LOG/stamp), run.sh's stamp file
# made just before the program started, makes the files in DIR older than it
# left from an earlier run; without it every file is judged. The verifier's
# status is left in KESTRAVA_VERIFY_STATUS (2, files not checked, where a step
# before the verifier fails). kestrava_report DIR STATUS STARTED
# LOG [OPTIONS...] (the program's options). Returns the first failing status.
kestrava_report() {
	local dir=$1 status=$2 started=$3 log=$4 verify_status since=() stamp=${KESTRAVA_STAMP:-$4/stamp}; shift 4
	KESTRAVA_VERIFY_STATUS=2
	mkdir -p "$dir/expected" || return 1
	rm -f -- "$dir"/expected/*.expected.tga
	[ -e "$stamp" ] && since=(--written-since "$stamp")
	[ -n "${KESTRAVA_EARLIER:-}" ] && since+=(--earlier "$KESTRAVA_EARLIER")
	if [ ! -e "$log/record.json" ]; then
		mkdir -p "$log/gl-info" || return 1
		(cd "$log/gl-info" && "$KESTRAVA_BUILD/kestrava-bench" --gl-info "$@" --record "$log/record.json" \
			>/dev/null 2>&1)
	fi
	"$KESTRAVA_BUILD/kestrava-verify" --json "${since[@]}" --expected-dir "$dir/expected" "$dir" \
		>"$log/verify.json" 2>"$log/verify.err"
	verify_status=$?
	# shellcheck disable=SC2034 # read by the scripts that source this
	KESTRAVA_VERIFY_STATUS=$verify_status
	# its messages (a directory it cannot read) reach the terminal, as they are
	cat -- "$log/verify.err" >&2
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/results.py" --dir "$dir" --status "$status" \
		--started "$started" --stdout "$log/stdout" --stderr "$log/stderr" --record "$log/record.json" \
		--verify-json "$log/verify.json" --verify-status "$verify_status" --verify-stderr "$log/verify.err" \
		--print-verdicts -- "$@" &&
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/report.py" "$dir"
}

# test.sh's steps: kestrava_step NAME COMMAND [ARGUMENT...] runs COMMAND,
# says how long it took and returns its status; a failed step's NAME is kept
# for kestrava_steps_result.
KESTRAVA_FAILED_STEPS=()
kestrava_step() {
	local name=$1 started=$SECONDS status=0; shift
	"$@" || status=$?
	echo "--- $name: $((SECONDS - started)) s"
	[ $status -eq 0 ] || KESTRAVA_FAILED_STEPS+=("$name")
	return $status
}

# Prints "all tests passed" and returns 0 when no step failed, else prints
# "FAILED: " and the failed steps' names and returns 1.
kestrava_steps_result() {
	if [ ${#KESTRAVA_FAILED_STEPS[@]} -eq 0 ]; then
		echo "all tests passed"
		return 0
	fi
	local list
	printf -v list '%s, ' "${KESTRAVA_FAILED_STEPS[@]}"
	echo "FAILED: ${list%, }"
	return 1
}
