#!/usr/bin/env bash
# How long durevo.exe keeps its window from answering after a copy of one long
# line, under Wine: another program copies 64,000 characters of one line and
# the e2e helper asks the main window a message every few milliseconds until
# it has answered at once for two seconds. Prints, for each text, how long the
# clipboard was held, the longest wait for an answer and the pane's length
# then. Figures only; nothing is judged.
# Usage: bash bench/wine-pane.sh [BUILD_DIR]   (the Windows build, default build-win)
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../scripts/wine-lib.sh"
source "$HERE/../tests/e2e/wine_env.sh"

BUILD=${1:-$ROOT/build-win}
CORPUS=$ROOT/bench/corpus
[ -x "$BUILD/shell/durevo.exe" ] || { echo "no $BUILD/shell/durevo.exe: build it with build_windows" >&2; exit 1; }
[ -s "$CORPUS/edict-full.dic" ] || bash "$ROOT/scripts/build-corpus.sh" >/dev/null
TMP=$(mktemp -d /tmp/durevo-wine-pane.XXXXXX)
trap 'wine_env_stop; rm -rf "$TMP"' EXIT

wine_env_start "$TMP" || exit 1
C=$WINEPREFIX/drive_c
cp "$BUILD/shell/durevo.exe" "$BUILD/tests/e2e/durevo_e2e_helper.exe" "$C/"
mkdir -p "$C/dic"
printf 'dic\tDIC\r\n' >"$C/dic/small.dic"
cp "$CORPUS/edict-full.dic" "$C/dic/full.dic"
u16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | xxd -p | tr -d '\n'; }

# measure DICT NAME UNIT_UTF8: the program started with DICT (ReplaceClip on,
# AutoActive off), the unit repeated to 64,000 characters on one line.
measure() {
    printf '[Position]\r\nLeft=40\r\nTop=30\r\nWidth=520\r\nHeight=360\r\n' >"$WINDOWS_DIR/DUREVO.INI"
    printf '[Option]\r\nAutoActive=0\r\nReplaceClip=1\r\nAutoReply=0\r\n' >>"$WINDOWS_DIR/DUREVO.INI"
    printf '[Dictionary]\r\nFileName=C:\\dic\\%s\r\nTitle=%s\r\n' "$1" "$1" >>"$WINDOWS_DIR/DUREVO.INI"
    wine_start_bg 'C:\durevo.exe'
    local i
    for i in $(seq 300); do
        timeout 60 "$WINE" 'C:\durevo_e2e_helper.exe' panes 2>/dev/null | grep -q . && break
        sleep 0.2
    done
    local text
    if [ "$3" = @ ]; then text='@C:\ja.txt'; else text=$(u16 "$3"); fi
    printf '%-34s %s\n' "$2:" "$(timeout 120 "$WINE" 'C:\durevo_e2e_helper.exe' measure-hold "$text" | tr -d '\r')"
    timeout 60 "$WINE" 'C:\durevo_e2e_helper.exe' close 20 >/dev/null 2>&1
    wait "$WINE_LAST_PID" 2>/dev/null
}

echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
measure small.dic "one line, no spaces (dicdic...)" dic
measure small.dic "words with spaces (dic dic ...)" 'dic '
measure small.dic "Japanese, nothing replaced" "$(printf '\xe8\xbe\x9e\xe6\x9b\xb8')"
# One line of the Japanese prose, its first 32,000 characters (64,000 bytes
# in code page 932), with the full dictionary.
python3 - "$CORPUS/prose-64k.txt" "$C/ja.txt" <<'PY'
import sys
text = open(sys.argv[1], "rb").read().decode("cp932").replace("\n", "")[:32000]
open(sys.argv[2], "wb").write(text.encode("utf-16-le"))
PY
measure full.dic "Japanese prose, full dictionary" @
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)"
