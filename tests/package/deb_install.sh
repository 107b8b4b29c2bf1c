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
# Whatever happens, the machine is left without the package.
trap 'dpkg-query -W durevo >/dev/null 2>&1 && apt purge durevo' EXIT

apt install "$DEB"
check "installed" "$(dpkg-query -W -f='${Status} ${Version}' durevo 2>&1)" "install ok installed $version-1"
check "durevo on the PATH" "$(command -v durevo)" "/usr/bin/durevo"
# A fresh environment: nothing of the build tree on the PATH.
check "durevo --version" "$(env -i PATH=/usr/bin:/bin durevo --version 2>&1)" "durevo $version"
got=$(cd / && env -i PATH=/usr/bin:/bin durevo translate --encoding cp932 --dict /usr/share/durevo/glossary.dic \
    /usr/share/durevo/sample.txt | iconv -f CP932 -t UTF-8)
check "the installed sample translates" "$got" "$(printf 'clipboard of Japanese English translation.\ndictionary glossary.\ncopy and paste automatically できます。')"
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
fi

files=$(dpkg-query -L durevo | while read -r f; do [ -f "$f" ] && echo "$f"; done)
apt purge durevo
check "removed" "$(dpkg-query -W -f='${Status}' durevo 2>/dev/null | grep -c installed)" "0"
left=$(for f in $files; do [ -e "$f" ] && echo "$f"; done)
check "no file of the package left" "$left" ""
check "durevo gone from the PATH" "$(command -v durevo || echo none)" "none"

checks_done
