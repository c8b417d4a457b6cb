# Shared by run.sh, test.sh and bench.sh: package installation and a headless
# X server. Source it; it changes nothing until its functions are called.

KESTRAVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Debian's python3, the one Debian's python3-* packages (Pillow, Selenium) are
# installed for; a python3 earlier on PATH (a pyenv one, say) may lack them.
KESTRAVA_PYTHON=/usr/bin/python3
[ -x "$KESTRAVA_PYTHON" ] || KESTRAVA_PYTHON=python3

# Installs the packages of scripts/packages.txt and of any further lists given
# (files of the same form, e.g. scripts/test-packages.txt) that are missing.
# Without root it prints the apt-get line and fails.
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

# Starts Xvfb on a free display when DISPLAY is not set, and stops it when the
# calling script exits.
kestrava_start_x() {
	[ -n "${DISPLAY:-}" ] && return 0
	local n
	for n in $(seq 90 199); do
		[ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
		Xvfb ":$n" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
		KESTRAVA_XVFB_PID=$!
		local i
		for i in $(seq 1 50); do
			[ -e "/tmp/.X11-unix/X$n" ] && break
			kill -0 "$KESTRAVA_XVFB_PID" 2>/dev/null || break
			sleep 0.1
		done
		if kill -0 "$KESTRAVA_XVFB_PID" 2>/dev/null; then
			export DISPLAY=":$n"
			trap kestrava_stop_x EXIT
			# a script killed by a signal still stops its server
			trap 'exit 130' INT
			trap 'exit 143' TERM
			trap 'exit 129' HUP
			trap 'exit 141' PIPE
			return 0
		fi
	done
	echo "could not start Xvfb" >&2
	return 1
}

kestrava_stop_x() {
	if [ -n "${KESTRAVA_XVFB_PID:-}" ]; then
		kill "$KESTRAVA_XVFB_PID" 2>/dev/null
		wait "$KESTRAVA_XVFB_PID" 2>/dev/null
		KESTRAVA_XVFB_PID=
	fi
}

# Configures and builds one build tree: kestrava_build DIR [cmake options...]
kestrava_build() {
	local dir=$1; shift
	cmake -S "$KESTRAVA_ROOT" -B "$dir" "$@" >/dev/null &&
	cmake --build "$dir" -j"$(nproc)"
}

# Writes DIR/results.json and DIR/report.html of a run whose standard output
# and error are in LOG/stdout and LOG/stderr: asks the program for its OpenGL
# context, the verifier for its verdicts in JSON (expected images into
# LOG/expected), then scripts/results.py for the run's record and
# scripts/report.py for its page. kestrava_report DIR STATUS STARTED LOG
# [OPTIONS...] (the program's options). Returns the first failing status.
kestrava_report() {
	local dir=$1 status=$2 started=$3 log=$4 verify_status; shift 4
	mkdir -p "$log/gl-info" "$log/expected" || return 1
	# in a directory of its own: a program without the option would run its stages
	(cd "$log/gl-info" && "$KESTRAVA_ROOT/build/kestrava-bench" --gl-info "$@" >"$log/gl-info.txt" 2>/dev/null)
	"$KESTRAVA_ROOT/build/kestrava-verify" --json --expected-dir "$log/expected" "$dir" \
		>"$log/verify.json" 2>"$log/verify.err"
	verify_status=$?
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/results.py" --dir "$dir" --status "$status" \
		--started "$started" --stdout "$log/stdout" --stderr "$log/stderr" --gl-info "$log/gl-info.txt" \
		--verify-json "$log/verify.json" --verify-status "$verify_status" --verify-stderr "$log/verify.err" \
		-- "$@" &&
	"$KESTRAVA_PYTHON" "$KESTRAVA_ROOT/scripts/report.py" "$dir"
}
