#!/usr/bin/env bash
# The Windows download under Wine, as a user gets it: the zip's program
# started from the unpacked folder translates and opens its help pages; the
# installer installs silently (/S) into Program Files with a Start-menu entry
# and an entry under Apps, the installed program runs and translates, and the
# uninstaller removes all of it but the user's settings.
#
# Usage: tests/package/windows_download.sh DIST_DIR BUILD_WIN_DIR
# (DIST_DIR from scripts/package.sh windows; BUILD_WIN_DIR holds the tests'
# helper program, tests/e2e/durevo_e2e_helper.exe). A private X server
# and Wine prefix (tests/e2e/wine_env.sh); every wait bounded, every process
# stopped by its id.
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../scripts/wine-lib.sh"
source "$HERE/../e2e/wine_env.sh"
source "$ROOT/packaging/package_lib.sh"

DIST=$(cd "${1:?usage: windows_download.sh DIST_DIR BUILD_WIN_DIR}" && pwd)
BUILD_WIN=$(cd "${2:?usage: windows_download.sh DIST_DIR BUILD_WIN_DIR}" && pwd)
VERSION=$(durevo_version)
NAME=durevo-$VERSION-win64
TMP=$(mktemp -d /tmp/durevo-download.XXXXXX)
trap 'wine_env_stop; rm -rf "$TMP"' EXIT

source "$HERE/../support/checks.sh"
hex() { printf '%s' "$1" | xxd -p | tr -d '\n'; }

section "what the download holds"
check "zip: the folder and its files" "$(unzip -Z1 "$DIST/$NAME.zip" | LC_ALL=C sort | tr '\n' ' ')" \
    "$NAME/ $NAME/LICENSE.txt $NAME/README.txt $NAME/durevo-help-keywords.html $NAME/durevo-help-using.html $NAME/durevo-help.html $NAME/durevo.exe $NAME/glossary.dic $NAME/guide.html $NAME/sample.txt "
unzip -q "$DIST/$NAME.zip" -d "$TMP/unpacked"
# The guide made from docs/guide.md: its title, and the version at its end.
check "the user's guide, of this version" \
    "$(grep -c -F -e "<title>Durevo user&#x27;s guide</title>" -e "<p>Durevo $VERSION</p>" "$TMP/unpacked/$NAME/guide.html")" 2
check "durevo.exe carries the version" \
    "$(x86_64-w64-mingw32-windres -i "$TMP/unpacked/$NAME/durevo.exe" -O rc 2>/dev/null | sed -n 's/.*VALUE "FileVersion", "\(.*\)"/\1/p')" \
    "$VERSION"

wine_env_start "$TMP/wine"
C=$WINEPREFIX/drive_c
cp "$BUILD_WIN/tests/e2e/durevo_e2e_helper.exe" "$C/"
# A stand-in for the user's web browser: Wine hands .html files to the Unix
# programs listed here; this one writes down what it was given.
BROWSER_LOG=$TMP/browser.log
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$BROWSER_LOG" >"$TMP/browser"
chmod +x "$TMP/browser"
wine_quiet reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$TMP/browser" /f
wine_quiet reg add 'HKCR\.html' /ve /d htmlfile /f

# The sample text on one line, and what the program shows for it: the
# translation the durevo command gives with the clipboard's limit.
SAMPLE=$(tr -d '\r\n' <"$ROOT/samples/sample.txt" | xxd -p | tr -d '\n')
WANT=$(tr -d '\r\n' <"$ROOT/samples/sample.txt" |
    "$ROOT/build/tools/durevo" translate --encoding cp932 --limit 64000 --dict "$ROOT/samples/glossary.dic" | xxd -p | tr -d '\n')

# run_program EXE INI_DICT: starts the program with the sample glossary
# remembered and checks that it translates the sample text.
run_program() {
    local exe=$1 dict=$2 i
    rm -rf "$C/users"/*/AppData/Roaming/Durevo
    printf '[Dictionary]\r\nFileName=%s\r\nTitle=glossary.dic\r\n' "$dict" >"$WINDOWS_DIR/DUREVO.INI"
    wine_start_bg "$exe"
    # Shown once it has loaded its dictionary and joined the clipboard viewers.
    for i in $(seq 100); do [ "$(helper shown)" = 1 ] && break; sleep 0.2; done
    check "the window names the sample glossary" "$(helper caption)" "$(hex 'Plimo for Windows - glossary.dic')"
    helper put "$SAMPLE"
    helper wait-pane "$WANT" 10
    check "the sample text is translated" "$(helper pane)" "$WANT"
}
# help_opens ID PAGE: the Help command ID hands PAGE to the browser.
help_opens() {
    local i
    : >"$BROWSER_LOG"
    helper command "$1"
    for i in $(seq 150); do [ -s "$BROWSER_LOG" ] && break; sleep 0.2; done
    check "help command $1 opens $2" "$(grep -o '[^/]*$' "$BROWSER_LOG")" "$2"
}

section "the zip's program, from its unpacked folder"
mkdir -p "$C/unpacked"
cp -r "$TMP/unpacked/$NAME" "$C/unpacked/"
run_program "C:\\unpacked\\$NAME\\durevo.exe" "C:\\unpacked\\$NAME\\glossary.dic"
help_opens 108 durevo-help.html
help_opens 107 durevo-help-keywords.html
help_opens 106 durevo-help-using.html
rm "$C/unpacked/$NAME/durevo-help-using.html"
helper command 106
box=$(helper box 20)
check "a missing help page: the box's caption" "$(sed -n 1p <<<"$box")" "$(hex 'Plimo for Windows')"
path_hex=$(hex "C:\\unpacked\\$NAME\\durevo-help-using.html:")0d0a
check "a missing help page: the box names it, then the system's reason" \
    "$(sed -n 2p <<<"$box" | grep -c "^$path_hex..")" 1
helper close 20 || echo "durevo.exe did not close" >&2

section "the installer, silently"
cp "$DIST/$NAME-setup.exe" "$C/setup.exe"
timeout 180 "$WINE" 'C:\setup.exe' /S /STARTATLOGIN >>"$TMP/wine/wine.log" 2>&1
check "the installer ends with status 0" "$?" 0
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { timeout 60 "$WINE" reg query "$RUN_KEY" /v Durevo 2>/dev/null | tr -d '\r' | sed -n 's/^ *Durevo *REG_SZ *//p'; }
check "/STARTATLOGIN: the program starts at login, in the tray" "$(run_value)" '"C:\Program Files\Durevo\durevo.exe" /tray'
PF="$C/Program Files/Durevo"
check "installed into Program Files" "$(cd "$PF" 2>/dev/null && ls | LC_ALL=C sort | tr '\n' ' ')" \
    "LICENSE.txt README.txt durevo-help-keywords.html durevo-help-using.html durevo-help.html durevo.exe glossary.dic guide.html sample.txt uninstall.exe "
LINK=$(find "$C" -path '*Start Menu/Programs/Durevo.lnk' 2>/dev/null | head -n 1)
check "a Start-menu entry" "$([ -n "$LINK" ] && echo yes)" yes
KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Durevo'
check "registered for removal, with its version" \
    "$(timeout 60 "$WINE" reg query "$KEY" /v DisplayVersion 2>/dev/null | tr -d '\r' | awk '/DisplayVersion/ {print $3}')" \
    "$VERSION"
run_program 'C:\Program Files\Durevo\durevo.exe' 'C:\Program Files\Durevo\glossary.dic'
help_opens 108 durevo-help.html
helper close 20 || echo "durevo.exe did not close" >&2
SETTINGS=$(find "$C/users" -path '*/Roaming/Durevo/DUREVO.INI' 2>/dev/null | head -n 1)
check "the installed program saved its settings in the user's folder" "$([ -n "$SETTINGS" ] && echo yes)" yes

section "the uninstaller, silently"
# It runs a copy of itself from the temporary folder and returns at once:
# wait until that copy has done its last step, taking the entry under Apps
# away after the folder.
timeout 60 "$WINE" 'C:\Program Files\Durevo\uninstall.exe' /S >>"$TMP/wine/wine.log" 2>&1
for i in $(seq 60); do
    [ ! -e "$PF" ] && ! timeout 60 "$WINE" reg query "$KEY" >/dev/null 2>&1 && break
    sleep 0.5
done
check "the program's folder is gone" "$([ -e "$PF" ] && echo present || echo gone)" gone
check "the Start-menu entry is gone" "$([ -n "$LINK" ] && [ -e "$LINK" ] && echo present || echo gone)" gone
timeout 60 "$WINE" reg query "$KEY" >/dev/null 2>&1
check "the entry under Apps is gone" "$?" 1
check "the login entry is gone" "$(run_value)" ""
check "the user's settings stay" "$([ -n "$SETTINGS" ] && [ -f "$SETTINGS" ] && echo kept)" kept

[ "$failed" -eq 0 ] || helper_log_end
checks_done
