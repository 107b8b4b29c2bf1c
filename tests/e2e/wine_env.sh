# A private X server and Wine prefix for the end-to-end tests and the
# screenshot script. Source it, then call wine_env_start; wine_env_stop (set as
# the EXIT trap) stops every process it started, by its id.
#
# Needs: Xvfb, wine, a Japanese locale (ja_JP.UTF-8), the IPA fonts and fonts-wine
# (scripts/wine-lib.sh, which also gives wine_add_marlett).

WINE_ENV_PIDS=()

# wine_env_work_folder NAME: a fresh folder /tmp/NAME.XXXXXX in TMP for
# wine_env_start. At the end every process is stopped and the folder removed;
# KEEP=1 keeps it (the helper's log, wine.log) for a look after, and names it.
wine_env_work_folder() {
    TMP=$(mktemp -d "/tmp/$1.XXXXXX")
    [ -n "${KEEP:-}" ] && echo "work folder: $TMP"
    trap 'wine_env_stop; [ -n "${KEEP:-}" ] || rm -rf "$TMP"' EXIT
}

# wine_env_start DIR: X server and a fresh prefix in DIR, with a Japanese
# locale (so Wine's ANSI code page is 932) and a virtual desktop (so windows get
# their title bars without a window manager).
wine_env_start() {
    WINE_ENV_DIR=$1
    mkdir -p "$WINE_ENV_DIR"
    export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
    export WINEPREFIX=$WINE_ENV_DIR/prefix WINEDEBUG=-all WINEARCH=win64
    # No downloads of Mono or Gecko when the prefix is made.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    WINE=$(wine_binary)
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WINE_ENV_DIR/display" >"$WINE_ENV_DIR/xvfb.log" 2>&1 &
    WINE_ENV_PIDS+=($!)
    local i
    # Xvfb picks a display number no other server uses and writes it down
    # once it listens: no fixed number to collide with another test's server.
    for i in $(seq 300); do [ -s "$WINE_ENV_DIR/display" ] && break; sleep 0.1; done
    [ -s "$WINE_ENV_DIR/display" ] || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=:$(cat "$WINE_ENV_DIR/display")
    timeout 180 "$WINE" wineboot -i >"$WINE_ENV_DIR/wineboot.log" 2>&1 || { echo "wineboot failed" >&2; return 1; }
    wine_quiet reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
    wine_quiet reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1024x768 /f
    wine_add_marlett
    # The desktop process that wineboot started predates the setting (and the font).
    timeout 30 wineserver -k >/dev/null 2>&1 || true
    timeout 30 wineserver -w >/dev/null 2>&1 || true
    WINDOWS_DIR=$WINEPREFIX/drive_c/windows
}

# wine_quiet ARGS...: runs a Wine command to its end, bounded, output to the log.
wine_quiet() {
    timeout 60 "$WINE" "$@" >>"$WINE_ENV_DIR/wine.log" 2>&1
}

# wine_start_bg PROGRAM: starts a Windows program in the background; its id
# goes to WINE_LAST_PID and the list that wine_env_stop ends. E2E_WINEDEBUG
# names Wine's debug channels for these programs (the ones under test, not
# the helper), "+menu" for one; the trace goes to wine.log.
wine_start_bg() {
    WINEDEBUG=${E2E_WINEDEBUG:-$WINEDEBUG} "$WINE" "$@" >>"$WINE_ENV_DIR/wine.log" 2>&1 &
    WINE_LAST_PID=$!
    WINE_ENV_PIDS+=($WINE_LAST_PID)
}

# helper ARGS...: runs the tests' helper program, C:\durevo_e2e_helper.exe
# (the caller puts it there), to its end, bounded; prints its output without
# the carriage returns. Its complaints go to helper.log in the directory,
# each after the step it was asked for.
helper() {
    local log=$WINE_ENV_DIR/helper.log status
    printf '[%ss] %.120s\n' "$SECONDS" "$*" >>"$log"
    timeout 60 "$WINE" 'C:\durevo_e2e_helper.exe' "$@" 2>>"$log" | tr -d '\r'
    status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] || echo "    exit status $status" >>"$log"
    return "$status"
}
# wait_windows N: until N main windows are shown, at most about 30 s. A
# window is shown once its copy has joined the clipboard viewers and loaded
# its dictionary.
wait_windows() {
    local i
    for i in $(seq 100); do
        [ "$(helper shown 2>/dev/null)" -ge "$1" ] 2>/dev/null && return 0
        sleep 0.2
    done
    echo "durevo.exe did not open its window" >&2
    return 1
}
# helper_log_end: the end of that log, for a run that failed.
helper_log_end() {
    echo "-- the end of the helper's log:"
    tail -n 40 "$WINE_ENV_DIR/helper.log"
}

wine_env_stop() {
    if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
        timeout 20 wineserver -k >/dev/null 2>&1 || true
    fi
    local pid
    for pid in "${WINE_ENV_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${WINE_ENV_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    WINE_ENV_PIDS=()
}
