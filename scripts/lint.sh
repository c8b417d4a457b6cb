#!/usr/bin/env bash
# The linters, both clean: shellcheck on every shell script (every *.sh of
# the tree but the build trees', and .ci/run;
# its options in .shellcheckrc) and flake8 on every Python file of the
# checkout (its options in .flake8). Each prints what it finds; the status
# is 0 when both are clean, 1 otherwise.
#
#   scripts/lint.sh
set -u
. "$(dirname "$0")/common.sh"
[ $# -eq 0 ] || { echo "usage: scripts/lint.sh" >&2; exit 2; }

shell_scripts=("$KESTRAVA_ROOT/.ci/run")
while IFS= read -r -d '' script; do
	shell_scripts+=("$script")
done < <(find "$KESTRAVA_ROOT" \( -name '.git' -o -name 'build*' -o -name out -o -name node_modules \) -prune -o \
	-name '*.sh' -type f -print0 | sort -z)

status=0
echo "shellcheck: ${#shell_scripts[@]} shell scripts"
(cd "$KESTRAVA_ROOT" && shellcheck -- "${shell_scripts[@]}") || status=1
echo "flake8: the Python files"
(cd "$KESTRAVA_ROOT" && "$KESTRAVA_PYTHON" -m flake8 .) || status=1
exit $status
