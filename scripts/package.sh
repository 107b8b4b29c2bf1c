#!/usr/bin/env bash
# Builds what a user installs into dist/: the Debian package
# (durevo_VERSION-1_ARCH.deb, checked with lintian) and the Windows download
# (durevo-VERSION-win64.zip and the installer durevo-VERSION-win64-setup.exe).
#
# Usage: scripts/package.sh [deb|windows]...   (default: both)
# Installs what is missing with apt-get; the builds are build-deb/ and
# build-win/.
set -euo pipefail
source "$(dirname "$0")/wine-lib.sh"
source "$ROOT/packaging/package_lib.sh"

what=("$@")
[ ${#what[@]} -eq 0 ] && what=(deb windows)
mkdir -p "$ROOT/dist"
for w in "${what[@]}"; do
    case $w in
        deb) package_deb ;;
        windows) package_windows ;;
        *) echo "package.sh: unknown package '$w' (deb or windows)" >&2; exit 2 ;;
    esac
done
ls -l "$ROOT/dist" >&2
