#!/usr/bin/env bash
# durevo-qt end to end: installs Qt and the desktops it runs on, builds the
# default build again (it now finds Qt, so the program and its test peers are
# in it), then runs the tests on a private X server (with and without a
# tray) and on headless sway.
# REPEAT=N runs each desktop's tests N times in a row and fails on any run.
set -euo pipefail
source "$(dirname "$0")/../linux-lib.sh"
need_build_packages
need_linux_desktop_packages

start=$SECONDS
build_default "$ROOT/build" -DDUREVO_WERROR="$(werror_flag)"
[ -x "$ROOT/build/linux/durevo-qt" ] || { echo "durevo-qt was not built: is Qt 6 found?"; exit 1; }
echo "-- cmake --install"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$ROOT/build" --prefix "$prefix" >/dev/null
for file in bin/durevo-qt share/applications/durevo-qt.desktop share/icons/hicolor/32x32/apps/durevo-qt.png \
    share/doc/durevo-qt/linux.md; do
    [ -e "$prefix/$file" ] || { echo "cmake --install did not put $file in place"; exit 1; }
done
"$prefix/bin/durevo-qt" --version
repeat_runs "X11 (Xvfb, openbox)" env REPEAT=1 bash "$ROOT/tests/linux/e2e_x11.sh" "$ROOT/build"
repeat_runs "X11 with a tray (Xvfb, openbox, trayer)" env REPEAT=1 bash "$ROOT/tests/linux/e2e_x11_tray.sh" "$ROOT/build"
repeat_runs "Wayland (headless sway)" env REPEAT=1 bash "$ROOT/tests/linux/e2e_wayland.sh" "$ROOT/build"
echo "Linux desktop stage: $((SECONDS - start)) s"
