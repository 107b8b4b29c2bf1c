#!/usr/bin/env bash
# Makes docs/linux-screenshot.png: durevo-qt on a private X server (Xvfb with
# openbox), with the sample glossary loaded, the sample text translated in
# its pane and its Options menu open. Needs no display of your own.
#
# Usage: scripts/qt-screenshot.sh [OUTPUT.png]
# SHOT_LANG=C.UTF-8 shows the English menus (the default is ja_JP.UTF-8);
# with no OUTPUT that makes docs/linux-screenshot-en.png.
set -euo pipefail
source "$(dirname "$0")/linux-lib.sh"
SHOT_LANG=${SHOT_LANG:-ja_JP.UTF-8}
case $SHOT_LANG in
    ja*) OUT=${1:-$ROOT/docs/linux-screenshot.png} ;;
    *) OUT=${1:-$ROOT/docs/linux-screenshot-en.png} ;;
esac
need_build_packages
need_linux_desktop_packages
build_default "$ROOT/build"

TMP=$(mktemp -d /tmp/durevo-qt-shot.XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$TMP"
}
trap cleanup EXIT
wait_until() {  # wait_until SECONDS COMMAND...
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || { echo "qt-screenshot.sh: timed out: $*" >&2; exit 1; }
        sleep 0.1
    done
}

Xvfb -displayfd 3 -screen 0 800x450x24 -nolisten tcp 3>"$TMP/display" 2>/dev/null &
pids+=($!)
wait_until 10 test -s "$TMP/display"
export DISPLAY=:$(head -1 "$TMP/display") QT_QPA_PLATFORM=xcb LANG=$SHOT_LANG XDG_RUNTIME_DIR=$TMP
unset LC_ALL
xsetroot -solid '#3a6ea5' 2>/dev/null || true
openbox >/dev/null 2>&1 &
pids+=($!)
wait_until 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

mkdir -p "$TMP/config/durevo"
printf '[Position]\nLeft=40\nTop=30\nWidth=600\nHeight=300\n[Option]\nAutoActive=1\nReplaceClip=0\n' >"$TMP/config/durevo/durevo.ini"
printf '[Dictionary]\nFileName=%s\nTitle=glossary.dic\n' "$ROOT/samples/glossary.dic" >>"$TMP/config/durevo/durevo.ini"
XDG_CONFIG_HOME=$TMP/config "$ROOT/build/linux/durevo-qt" >/dev/null 2>&1 &
pids+=($!)
wait_until 10 xdotool search --onlyvisible --name '^Durevo - glossary.dic$'
iconv -f CP932 -t UTF-8 "$ROOT/samples/sample.txt" >"$TMP/sample.txt"
xclip -quiet -selection clipboard -i "$TMP/sample.txt" >/dev/null 2>&1 &
pids+=($!)
sleep 1
xdotool search --name '^Durevo - glossary.dic$' windowactivate --sync >/dev/null
xdotool key alt+o
sleep 0.5
# The window (placed by the settings above) and a margin around it.
import -window root -crop 620x320+30+20 +repage "$OUT"
echo "wrote $OUT"
