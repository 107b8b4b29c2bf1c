#!/usr/bin/env bash
# Installs the Debian package on this machine as a user would
# (apt-get install ./durevo_*.deb), checks the installed command, sample and
# manual pages from their installed places, then removes the package and
# checks that nothing of it is left.
#
# Usage: tests/package/deb_install.sh PACKAGE.deb (needs root or sudo)
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/../../scripts/lib.sh"
DEB=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
apt() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 -y -qq "$@" >&2; }

source "$HERE/../support/checks.sh"

# The installed packages are the machine's, not this run's: another run of
# this test from another work tree waits here until this one has removed the
# package again, at most half an hour.
exec 9>/run/lock/durevo-deb-install.lock
flock -w 1800 9 || { echo "another run of this test held the machine's package lock for 30 minutes" >&2; exit 1; }

version=$(sed -n 's/^project(Durevo VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
TMP=$(mktemp -d /tmp/durevo-deb.XXXXXX)
pids=()
# Whatever happens, the machine is left without the package, and nothing
# this test started runs on.
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    dpkg-query -W durevo >/dev/null 2>&1 && apt purge durevo
    rm -rf "$TMP"
}
trap cleanup EXIT
# wait_until SECONDS COMMAND...: until the command succeeds; false at the end.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

apt install "$DEB"
check "installed" "$(dpkg-query -W -f='${Status} ${Version}' durevo 2>&1)" "install ok installed $version-1"
check "durevo on the PATH" "$(command -v durevo)" "/usr/bin/durevo"
# A fresh environment: nothing of the build tree on the PATH.
check "durevo --version" "$(env -i PATH=/usr/bin:/bin durevo --version 2>&1)" "durevo $version"
got=$(cd / && env -i PATH=/usr/bin:/bin durevo translate --encoding cp932 --dict /usr/share/durevo/glossary.dic \
    /usr/share/durevo/sample.txt | iconv -f CP932 -t UTF-8)
check "the installed sample translates" "$got" "$(printf 'clipboard of Japanese English translation.\ndictionary glossary.\ncopy and paste automatically できます。')"
# Each example of the help runs as it stands, from the installed samples.
examples=$(env -i PATH=/usr/bin:/bin durevo --help | sed -n 's/^ *example: //p')
check "durevo --help has an example for each command" "$(wc -l <<<"$examples")" 3
while read -r example; do
    [ -n "$example" ] || continue
    (cd / && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 $example >/dev/null 2>"$TMP/example.err")
    check "the help's example runs: $example" "$?: $(cat "$TMP/example.err")" "0: "
done <<<"$examples"
guide=/usr/share/durevo/guide.html
check "the user's guide is installed, of this version" \
    "$(grep -c -F -e "<title>Durevo user&#x27;s guide</title>" -e "<p>Durevo $version</p>" "$guide" 2>&1)" 2

# Minimal images tell dpkg to leave out /usr/share/man; then the pages can
# only be checked in the package itself.
man_excluded=no
grep -qs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d/* && man_excluded=yes
if [ "$man_excluded" = yes ]; then
    echo "note: this machine's dpkg leaves out /usr/share/man; checking the pages in the package only"
    check "durevo(1) in the package" "$(dpkg-deb -c "$DEB" | grep -c ' ./usr/share/man/man[15]/durevo\.[15]\.gz$')" "2"
else
    check "man -w durevo" "$(man -w durevo 2>&1)" "/usr/share/man/man1/durevo.1.gz"
    check "man -w 5 durevo" "$(man -w 5 durevo 2>&1)" "/usr/share/man/man5/durevo.5.gz"
    # The page renders without a complaint from the formatter.
    rendered=$(MANWIDTH=80 man --warnings -l /usr/share/man/man1/durevo.1.gz 2>&1 >/dev/null)
    check "durevo(1) renders cleanly" "$rendered" ""
    check "durevo(1) names the version" "$(MANWIDTH=80 man durevo 2>/dev/null | tail -n 1 | grep -o "Durevo $version")" "Durevo $version"
fi
# The manual pages, from the package: each renders without a complaint from
# the formatter and leads to the others, naming them under SEE ALSO.
pages=$(dpkg-deb -c "$DEB" | grep -o 'usr/share/man/man[15]/durevo[-a-z]*\.[15]\.gz$')
for page in $pages; do
    name=$(basename "$page" .gz)
    dpkg-deb --fsys-tarfile "$DEB" | tar -xO "./$page" | gunzip >"$TMP/$name"
    text=$(MANWIDTH=80 man --warnings -l "$TMP/$name" 2>"$TMP/$name.warnings")
    check "$name renders cleanly" "$(cat "$TMP/$name.warnings")" ""
    want=$(for other in $pages; do o=$(basename "$other" .gz); [ "$o" = "$name" ] || echo "${o%.*}(${o##*.})"; done | sort)
    # The section's indented lines, up to the next heading or the footer.
    got=$(awk '/^SEE ALSO/ {on = 1; next} on && /^[^ ]/ {on = 0} on' <<<"$text" | grep -o 'durevo[-a-z]*([15])' | sort -u)
    check "$name: SEE ALSO names the other pages" "$got" "$want"
done

# The desktop program, when the package holds it: on the PATH, in the
# applications menu with its icon.
if dpkg-query -L durevo | grep -qx /usr/bin/durevo-qt; then
    check "durevo-qt --version" "$(env -i PATH=/usr/bin:/bin durevo-qt --version 2>&1)" "durevo-qt $version"
    desktop=/usr/share/applications/durevo-qt.desktop
    check "durevo-qt in the applications menu" "$(sed -n 's/^Exec=//p' "$desktop" 2>&1)" "durevo-qt"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    check "its icon is installed" "$(find /usr/share/icons/hicolor -name "$icon.png" | grep -c .)" 1
    need_packages desktop-file-utils
    check "the .desktop file is valid, without a hint" "$(desktop-file-validate "$desktop" 2>&1)" ""
    [ "$man_excluded" = yes ] ||
        check "durevo-qt(1)" "$(man -w durevo-qt 2>&1)" "/usr/share/man/man1/durevo-qt.1.gz"

    # Help, then Contents, hands the user's guide to the desktop's browser:
    # Qt opens a document through xdg-open, here a stand-in that writes down
    # what it was given. The program runs on a private X server with a window
    # manager, in English, with no dictionary.
    need_packages xvfb openbox xdotool
    mkdir -p "$TMP/bin" "$TMP/config" "$TMP/run"
    chmod 700 "$TMP/run"
    printf '#!/bin/sh\nprintf "%%s\\n" "$@" >>"%s"\n' "$TMP/opened" >"$TMP/bin/xdg-open"
    chmod +x "$TMP/bin/xdg-open"
    Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$TMP/display" >/dev/null 2>&1 &
    pids+=($!)
    wait_until 10 test -s "$TMP/display"
    display=:$(head -n 1 "$TMP/display")
    DISPLAY=$display openbox >/dev/null 2>&1 &
    pids+=($!)
    wait_until 10 sh -c "DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"
    env -i PATH="$TMP/bin:/usr/bin:/bin" DISPLAY="$display" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
        XDG_CONFIG_HOME="$TMP/config" XDG_RUNTIME_DIR="$TMP/run" HOME="$TMP" \
        durevo-qt --verbose >"$TMP/qt.log" 2>&1 &
    pids+=($!)
    wait_until 15 env DISPLAY="$display" xdotool search --onlyvisible --name '^Durevo$'
    DISPLAY=$display xdotool search --onlyvisible --name '^Durevo$' windowactivate --sync >/dev/null 2>&1
    DISPLAY=$display xdotool key alt+h
    # The menu is open: a second window of the program's class shows.
    wait_until 5 sh -c "[ \$(DISPLAY=$display xdotool search --onlyvisible --class durevo-qt | wc -l) -ge 2 ]"
    DISPLAY=$display xdotool key c
    wait_until 10 test -s "$TMP/opened"
    check "Help opens the user's guide in the browser" "$(cat "$TMP/opened" 2>&1)" "file://$guide"
    check "and --verbose names it" "$(grep -c -F "help opened: $guide" "$TMP/qt.log")" 1
fi

files=$(dpkg-query -L durevo | while read -r f; do [ -f "$f" ] && echo "$f"; done)
apt purge durevo
check "removed" "$(dpkg-query -W -f='${Status}' durevo 2>/dev/null | grep -c installed)" "0"
left=$(for f in $files; do [ -e "$f" ] && echo "$f"; done)
check "no file of the package left" "$left" ""
check "durevo gone from the PATH" "$(command -v durevo || echo none)" "none"

checks_done
