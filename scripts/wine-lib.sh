# Shared helpers for the Wine scripts (build durevo.exe, run it, test it). Source it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# need_windows_build_packages: the cross compiler and its resource compiler.
need_windows_build_packages() {
    need_packages cmake ninja-build python3 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64
}

# need_wine_packages: Wine, an X server without a screen, X tools for the tests
# and screenshots, a Japanese font and the Japanese locale Wine takes its code
# page from.
need_wine_packages() {
    need_packages wine wine64 xvfb xauth xclip x11-utils xdotool imagemagick xxd \
        fonts-ipafont-gothic fonts-wine locales
    need_ja_locale
}

# need_ja_locale: generates ja_JP.UTF-8 when the system does not have it yet.
# Wine takes its ANSI code page (932) from that locale.
need_ja_locale() {
    if locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then return 0; fi
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen >&2
}

# build_windows [CMAKE_ARGS...]: cross-builds durevo.exe (and the test helper)
# in build-win; quiet unless the build fails.
build_windows() {
    cmake --preset windows -S "$ROOT" "$@" >/dev/null
    local log
    log=$(mktemp)
    if ! cmake --build "$ROOT/build-win" >"$log" 2>&1; then
        cat "$log" >&2
        rm -f "$log"
        return 1
    fi
    rm -f "$log"
}

# wine_add_marlett: puts Marlett, the symbol font of the title bars' buttons,
# into the Windows fonts folder of the prefix WINEPREFIX. Debian's fonts-wine
# ships it where this Wine does not look, and without it the minimize,
# maximize and close buttons read "0 1 r". Wine reads the folder when it
# starts, so a running wineserver sees the font only after a restart.
wine_add_marlett() {
    local fonts=$WINEPREFIX/drive_c/windows/Fonts
    [ -f "$fonts/marlett.ttf" ] && return 0
    mkdir -p "$fonts"
    cp /usr/share/wine/fonts/marlett.ttf "$fonts/"
}

# wine_launcher: the wine launcher of this machine.
wine_launcher() {
    if command -v wine >/dev/null; then echo wine
    elif command -v wine64 >/dev/null; then echo wine64
    elif [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64
    else return 1
    fi
}

# wine_binary: the command to run Windows programs with: this machine's wine
# launcher, started with a fixed address space layout (scripts/wine-fixed-layout.sh
# says why: without it a Wine process fails to start now and then).
wine_binary() {
    wine_launcher >/dev/null || return 1
    echo "$ROOT/scripts/wine-fixed-layout.sh"
}
