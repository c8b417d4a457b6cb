# shellcheck shell=bash
# The verdict on a valgrind memcheck log of scripts/valgrind.sh, apart so
# that the script tests can give it logs of their own. Source it.

# kestrava_check_valgrind_log LOG OBJECTS: prints the summary and the
# offending records; fails on memory errors and on project leaks. A lost block is the project's when a
# frame of its allocation stack is the project's code: with debug
# information valgrind names the source file (program/..., gl/...), without
# it (a Release build) the object, one of the build directory's own
# executables (those in the directory OBJECTS, symbolic links resolved), in
# which the library is linked statically.
kestrava_check_valgrind_log() {
	local log=$1 objects=$2 errors
	errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
	if [ -z "$errors" ]; then
		echo "  valgrind did not finish (no summary in $log)"
		return 1
	fi
	grep -E 'definitely lost:|indirectly lost:|ERROR SUMMARY' "$log" | sed 's/^==[0-9]*== */  /'
	[ "$errors" -eq 0 ] || { echo "  $errors memory errors; see $log"; grep -A 12 -E '^==[0-9]+== (Invalid|Conditional|Use of|Syscall|Mismatched|Source and)' "$log" | head -n 80; }
	awk -v objects="(in $objects/" '
		function finish() {
			if(!in_record || !ours) return
			++bad; print record
		}
		/are definitely lost in loss record/ { finish(); in_record = 1; ours = 0; record = $0; next }
		in_record && /^==[0-9]+== *$/ { finish(); in_record = 0; next }
		in_record {
			record = record "\n" $0
			if(match($0, /\((driver|gl|image|platform|tests|verify)\/[^ :]*\.(cpp|h):[0-9]+\)/) ||
			   index($0, objects))
				ours = 1
		}
		END {
			finish()
			if(bad) { printf "  %d lost blocks from the project'"'"'s code\n", bad; exit 1 }
		}' "$log" || errors=1
	[ "$errors" -eq 0 ]
}
