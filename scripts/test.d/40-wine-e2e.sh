#!/usr/bin/env bash
# Cross-builds durevo.exe with MinGW-w64 and runs the end-to-end tests under
# Wine (tests/e2e/run.sh): a private X server and Wine prefix, the program and
# a helper acting as another application. About a minute after the build,
# the prefix made afresh included. REPEAT=N runs the tests N times in a row.
set -euo pipefail
source "$(dirname "$0")/../wine-lib.sh"
need_windows_build_packages
need_wine_packages

start=$SECONDS
build_windows -DDUREVO_WERROR="$(werror_flag)"
repeat_runs "Wine end-to-end tests" bash "$ROOT/tests/e2e/run.sh" "$ROOT/build-win"
echo "Wine end-to-end stage: $((SECONDS - start)) s"
