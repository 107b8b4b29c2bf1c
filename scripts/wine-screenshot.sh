#!/usr/bin/env bash
# Makes docs/screenshot.png: durevo.exe under Wine, on a private X server,
# with the sample glossary loaded, the sample text translated in its pane and
# its Options menu open. Needs no display of your own.
#
# Usage: scripts/wine-screenshot.sh [OUTPUT.png]
# SHOT_LANG=C.UTF-8 runs it as on an English Windows (ANSI code page 1252;
# the default is ja_JP.UTF-8, code page 932); with no OUTPUT that makes
# docs/screenshot-en.png. SHOT_FIRST_RUN=1 starts it with no dictionary
# chosen: its pane then says how to choose one.
set -euo pipefail
source "$(dirname "$0")/wine-lib.sh"
source "$ROOT/tests/e2e/wine_env.sh"
SHOT_LANG=${SHOT_LANG:-ja_JP.UTF-8}
case $SHOT_LANG in
    ja*) OUT=${1:-$ROOT/docs/screenshot.png} ;;
    *) OUT=${1:-$ROOT/docs/screenshot-en.png} ;;
esac
need_windows_build_packages
need_wine_packages
build_windows

TMP=$(mktemp -d /tmp/durevo-shot.XXXXXX)
trap 'wine_env_stop; rm -rf "$TMP"' EXIT
wine_env_start "$TMP"
# The prefix is made in Japanese; each program started after this runs in the
# language asked for.
export LC_ALL=$SHOT_LANG LANG=$SHOT_LANG
C=$WINEPREFIX/drive_c
cp "$ROOT/build-win/shell/durevo.exe" "$ROOT/build-win/tests/e2e/durevo_e2e_helper.exe" "$C/"
mkdir -p "$C/dic"
cp "$ROOT/samples/glossary.dic" "$C/dic/glossary.dic"
printf '[Position]\r\nLeft=60\r\nTop=40\r\nWidth=560\r\nHeight=300\r\n' >"$WINDOWS_DIR/DUREVO.INI"
printf '[Option]\r\nAutoActive=1\r\nReplaceClip=1\r\nAutoReply=0\r\n' >>"$WINDOWS_DIR/DUREVO.INI"
[ "${SHOT_FIRST_RUN:-0}" = 1 ] ||
    printf '[Dictionary]\r\nFileName=C:\\dic\\glossary.dic\r\nTitle=glossary.dic\r\n' >>"$WINDOWS_DIR/DUREVO.INI"
helper() { timeout 60 "$WINE" 'C:\durevo_e2e_helper.exe' "$@" | tr -d '\r'; }

wine_start_bg 'C:\durevo.exe'
for i in $(seq 100); do [ "$(helper panes 2>/dev/null | wc -l)" -ge 1 ] && break; sleep 0.2; done
# The first change after the start is translated: the notice that comes while
# the window joins the clipboard chain finds no dictionary yet and only ends
# the start's pass-through.
# The text as today's programs copy it, in Unicode: so it reads the same on
# an English system, whose code page would take Shift-JIS bytes for others.
text=$(tr -d '\r\n' <"$ROOT/samples/sample.txt" | iconv -f CP932 -t UTF-16LE | xxd -p | tr -d '\n')
helper put-utf16 "$text"
sleep 1
# Left: the translation in the pane. Right: the same window with its Options
# menu open (opened with its mnemonic), showing the check marks.
mkdir -p "$(dirname "$OUT")"
import -window root -crop 580x320+50+30 +repage "$TMP/pane.png"
xdotool search --name '^Default - Wine desktop$' windowactivate --sync 2>/dev/null || true
xdotool key alt+o
sleep 1
import -window root -crop 580x320+50+30 +repage "$TMP/menu.png"
convert "$TMP/pane.png" "$TMP/menu.png" -background white -splice 10x0 +append -chop 10x0 "$OUT"
echo "wrote $OUT" >&2
