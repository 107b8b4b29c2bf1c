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
# Every run is written to runs.log in the work folder (start time, verb,
# status, milliseconds); a failed run's output and error output are kept
# there as fail-N.out and fail-N.err, and a run still going after
# SOAK_HANG_AFTER seconds (20) gets the state of every process of the prefix
# written to hang-N.txt before the bound ends it. SOAK_STRACE=OPTIONS runs each
# helper under strace -f with those options ("-e trace=all" for
# every call, "--seccomp-bpf -e trace=process" for fewer), keeping the trace
# of a failed run only.
#
# A helper run that exits with status 1 at once and prints nothing was Wine
# failing to map the shared user data page, which the C heap of its launcher
# covered: scripts/wine-fixed-layout.sh says why, and how starting Wine with a
# fixed address space layout prevents it. SOAK_RANDOM_LAYOUT=1 starts the
# helper with the kernel's randomization as the fault needs it, and
# SOAK_HEAP_PAD=BYTES makes that heap so much larger (glibc's
# MALLOC_TOP_PAD_) that it happens often: 33554432 (32 MB) fails about one
# run in thirty with the randomization and none without, the heap then
# starting 47 MB below that page.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../scripts/wine-lib.sh"
source "$HERE/wine_env.sh"

BUILD=${1:?usage: helper_soak.sh BUILD_DIR [RUNS]}
RUNS=${2:-300}
HANG_AFTER=${SOAK_HANG_AFTER:-20}
wine_env_work_folder durevo-soak
wine_env_start "$TMP" || exit 1
cp "$BUILD/shell/durevo.exe" "$BUILD/tests/e2e/durevo_e2e_helper.exe" "$WINEPREFIX/drive_c/"
wine_start_bg 'C:\durevo.exe'
wait_windows 1 || exit 1

# prefix_state: every process that runs in this prefix (its environment
# names it), with each thread's state and kernel stack where readable.
prefix_state() {
    local dir pid task
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" || continue
        ps -o pid,ppid,stat,wchan:32,etimes,cmd -p "$pid" --no-headers
        for task in "/proc/$pid"/task/*; do
            echo "  task ${task##*/}: $(cut -d' ' -f3 "$task/stat" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)"
            sed 's/^/    /' "$task/stack" 2>/dev/null
        done
        grep -E '^(State|SigPnd|ShdPnd|SigBlk|SigIgn|SigCgt)' "/proc/$pid/status" 2>/dev/null | sed 's/^/  /'
    done
}

launcher=$WINE
[ -n "${SOAK_RANDOM_LAYOUT:-}" ] && launcher=$(wine_launcher)
runs_log=$TMP/runs.log
failed=0 n=0
for i in $(seq "$RUNS"); do
    for verb in shown pane; do
        n=$((n + 1))
        start=$(date +%s%N)
        cmd=(timeout 60 env "WINEDEBUG=${SOAK_WINEDEBUG:-$WINEDEBUG}")
        [ -n "${SOAK_HEAP_PAD:-}" ] && cmd+=("MALLOC_TOP_PAD_=$SOAK_HEAP_PAD")
        # shellcheck disable=SC2206 # the options are words
        [ -n "${SOAK_STRACE:-}" ] && cmd+=(strace -f -tt $SOAK_STRACE -o "$TMP/trace")
        cmd+=("$launcher" 'C:\durevo_e2e_helper.exe' "$verb")
        "${cmd[@]}" >"$TMP/run.out" 2>"$TMP/run.err" &
        run=$!
        (sleep "$HANG_AFTER" && kill -0 "$run" 2>/dev/null && prefix_state >"$TMP/hang-$n.txt") &
        watch=$!
        wait "$run"
        status=$?
        kill "$watch" 2>/dev/null
        wait "$watch" 2>/dev/null
        ms=$((($(date +%s%N) - start) / 1000000))
        echo "$((start / 1000000)) $n $verb status $status ${ms}ms load $(cut -d' ' -f1 /proc/loadavg)" >>"$runs_log"
        cat "$TMP/run.err" >>"$TMP/helper.log"
        if [ "$status" -ne 0 ] || ! grep -q '^[0-9a-f]*.$' "$TMP/run.out"; then
            failed=$((failed + 1))
            echo "run $n ($verb): exit status $status after ${ms} ms" >&2
            cp "$TMP/run.out" "$TMP/fail-$n.out"
            cp "$TMP/run.err" "$TMP/fail-$n.err"
            [ -n "${SOAK_STRACE:-}" ] && cp "$TMP/trace" "$TMP/fail-$n.trace"
            prefix_state >"$TMP/after-$n.txt"
        fi
    done
done
echo "$((RUNS * 2)) helper runs, $failed failed (load average $(cut -d' ' -f1-3 /proc/loadavg))"
[ "$failed" -eq 0 ]
