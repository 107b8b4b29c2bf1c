#!/usr/bin/env bash
# Runs the tests' helper many times against one running durevo.exe, in a fresh
# X server and prefix as the end-to-end tests make them, and counts the runs
# that fail. Only read-only verbs are used ("shown", "pane"), which cannot fail
# while the program runs, so every failure counted is a helper process that
# Wine did not start or did not let finish. Not part of the test stages: a way
# to measure how often that happens on a machine, and to trace it.
#
# Usage: tests/e2e/helper_soak.sh BUILD_DIR [RUNS]  (RUNS pairs of calls, 300
# unless given). SOAK_WINEDEBUG names Wine's debug channels for the helper
# (err+all for one); its output goes to the helper's log, kept with KEEP=1.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../scripts/wine-lib.sh"
source "$HERE/wine_env.sh"

BUILD=${1:?usage: helper_soak.sh BUILD_DIR [RUNS]}
RUNS=${2:-300}
wine_env_work_folder durevo-soak
wine_env_start "$TMP" || exit 1
cp "$BUILD/shell/durevo.exe" "$BUILD/tests/e2e/durevo_e2e_helper.exe" "$WINEPREFIX/drive_c/"
wine_start_bg 'C:\durevo.exe'
wait_windows 1 || exit 1

failed=0
for i in $(seq "$RUNS"); do
    for verb in shown pane; do
        WINEDEBUG=${SOAK_WINEDEBUG:-$WINEDEBUG} helper "$verb" >/dev/null || failed=$((failed + 1))
    done
done
echo "$((RUNS * 2)) helper runs, $failed failed"
grep -B1 "exit status" "$TMP/helper.log" | grep -v '^--$'
[ "$failed" -eq 0 ]
