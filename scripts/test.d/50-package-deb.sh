#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh deb, lintian included), installs
# it on this machine, checks it from the installed places and removes it again
# (tests/package/deb_install.sh). REPEAT=N runs the install test N times in a
# row.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
need_packages man-db
start=$SECONDS
bash "$ROOT/scripts/package.sh" deb
repeat_runs "Debian package test" bash "$ROOT/tests/package/deb_install.sh" "$ROOT"/dist/durevo_*.deb
echo "Debian package stage: $((SECONDS - start)) s"
