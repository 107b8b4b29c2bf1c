#!/usr/bin/env bash
# Builds the Windows download (scripts/package.sh windows: the zip and the
# installer) and tries it under Wine as a user would
# (tests/package/windows_download.sh): the zip's program, the silent
# installer, the installed program and the uninstaller. REPEAT=N runs the
# tries N times in a row.
set -euo pipefail
source "$(dirname "$0")/../wine-lib.sh"
need_wine_packages
need_packages unzip
start=$SECONDS
# The expected translations come from the durevo command of the default build.
[ -x "$ROOT/build/tools/durevo" ] || build_default "$ROOT/build"
bash "$ROOT/scripts/package.sh" windows
repeat_runs "Windows download test" bash "$ROOT/tests/package/windows_download.sh" "$ROOT/dist" "$ROOT/build-win"
echo "Windows download stage: $((SECONDS - start)) s"
