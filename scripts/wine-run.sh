#!/usr/bin/env bash
# Builds durevo.exe and starts it under Wine on your display, so you can use it
# with your other programs: copy text anywhere and see it translated.
#
# Usage: scripts/wine-run.sh [DICTIONARY.dic]
# With a dictionary given, it is remembered in DUREVO.INI first (the program's
# settings file in the user's folder of the Wine prefix, ~/.wine unless
# WINEPREFIX says otherwise);
# without one, choose it from the program's File menu.
#
# Needs (Debian/Ubuntu): g++-mingw-w64-x86-64 cmake ninja-build python3 wine
# wine64 fonts-ipafont-gothic fonts-wine, and the ja_JP.UTF-8 locale for Japanese menus on
# any code page setting. The script installs what is missing when it can.
set -euo pipefail
source "$(dirname "$0")/wine-lib.sh"
if [ -z "${DISPLAY:-}" ]; then
    echo "wine-run.sh: no DISPLAY; run it from a graphical session (scripts/wine-screenshot.sh works without one)" >&2
    exit 1
fi
need_windows_build_packages
need_packages wine wine64 fonts-ipafont-gothic fonts-wine locales
need_ja_locale
build_windows

export WINEPREFIX=${WINEPREFIX:-$HOME/.wine}
export WINEDEBUG=${WINEDEBUG:--all}
# The Japanese locale gives Wine's ANSI code page 932, which the file dialog
# and the settings file use; the program's own texts are right on any code page.
export LC_ALL=ja_JP.UTF-8
WINE=$(wine_binary)
if [ ! -d "$WINEPREFIX" ]; then
    echo "Making the Wine prefix $WINEPREFIX (once)..." >&2
    WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" wineboot -i >/dev/null 2>&1
fi
if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/marlett.ttf" ]; then
    wine_add_marlett
    # A wineserver of this prefix that still runs would not see the font.
    timeout 30 wineserver -k >/dev/null 2>&1 || true
fi
if [ $# -ge 1 ]; then
    dict=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    winpath=$("$WINE" winepath -w "$dict" 2>/dev/null | tr -d '\r' | iconv -f UTF-8 -t CP932)
    # The dictionary keys only; the program keeps the rest of the file. It
    # saves its settings in the user's folder (%APPDATA%\Durevo), starting
    # from the Windows directory's copy; do the same here.
    roaming=$(find "$WINEPREFIX/drive_c/users" -maxdepth 3 -type d -name Roaming -not -path '*/Public/*' | head -n 1)
    [ -n "$roaming" ] || { echo "wine-run.sh: no user folder in $WINEPREFIX" >&2; exit 1; }
    ini=$roaming/Durevo/DUREVO.INI
    mkdir -p "$(dirname "$ini")"
    [ -f "$ini" ] || cp "$WINEPREFIX/drive_c/windows/DUREVO.INI" "$ini" 2>/dev/null || touch "$ini"
    grep -v -i -E '^(\[Dictionary\]|FileName=|Title=)' "$ini" | tr -d '\r' >"$ini.new" || true
    printf '[Dictionary]\nFileName=%s\nTitle=%s\n' "$winpath" "$(basename "$dict")" >>"$ini.new"
    sed 's/$/\r/' "$ini.new" >"$ini"
    rm -f "$ini.new"
fi
exec "$WINE" "$ROOT/build-win/shell/durevo.exe"
