#!/usr/bin/env bash
# Runs the project's CI pipeline (.gitlab-ci.yml) on this machine with
# gitlab-ci-local and its shell executor, each job in a directory of its own
# (--shell-isolation), in the current directory (a git checkout):
#
#   scripts/ci_local.sh [GITLAB-CI-LOCAL OPTIONS...]
#
# gitlab-ci-local comes from the npm registry, pinned to GITLAB_CI_LOCAL_VERSION
# (the newest versions need a newer Node.js than Debian's), installed once into
# ${XDG_CACHE_HOME:-~/.cache}/kestrava/ (KESTRAVA_CI_LOCAL_PREFIX chooses
# another prefix). The status is gitlab-ci-local's: 0 when every job passed.
set -u
. "$(dirname "$0")/common.sh"
GITLAB_CI_LOCAL_VERSION=4.50.0
prefix=${KESTRAVA_CI_LOCAL_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/kestrava/gitlab-ci-local-$GITLAB_CI_LOCAL_VERSION}
tool=$prefix/node_modules/.bin/gitlab-ci-local
kestrava_install_packages "$KESTRAVA_ROOT/scripts/test-packages.txt" || exit 1
if [ "$("$tool" --version 2>/dev/null)" != "$GITLAB_CI_LOCAL_VERSION" ]; then
	command -v npm >/dev/null || { echo "ci_local.sh: no npm (Node.js's package manager) on PATH" >&2; exit 1; }
	# shellcheck disable=SC2015 # either step failing is an install that failed
	mkdir -p "$prefix" &&
	npm install --no-audit --no-fund --no-save --prefix "$prefix" "gitlab-ci-local@$GITLAB_CI_LOCAL_VERSION" >&2 ||
		{ echo "ci_local.sh: could not install gitlab-ci-local $GITLAB_CI_LOCAL_VERSION" >&2; exit 1; }
fi
exec "$tool" --shell-isolation "$@"
