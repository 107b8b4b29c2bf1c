# The steps of scripts/package.sh, one function per package. Source it after
# scripts/wine-lib.sh.

# durevo_version: the project's version, from the top CMakeLists.txt.
durevo_version() {
    sed -n 's/^project(Durevo VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt"
}

# guide_html OUTPUT VERSION: the user's guide, docs/guide.md as one HTML page,
# as the Linux build makes it (packaging/guide.cmake), with a Python that has
# Python-Markdown (Debian's own, where another python3 comes first on the PATH).
guide_html() {
    local python
    for python in python3 /usr/bin/python3; do
        if "$python" -c 'import markdown' 2>/dev/null; then
            "$python" "$ROOT/packaging/guide_html.py" "$ROOT/docs/guide.md" "$1" "$2"
            return
        fi
    done
    echo "package.sh: no python3 with Python-Markdown (python3-markdown) for the user's guide" >&2
    return 1
}

# package_deb: the Debian package by CPack from a Release build for /usr,
# into dist/, and lintian over it (errors fail; warnings are shown).
package_deb() {
    need_build_packages
    need_packages scdoc dpkg-dev lintian
    # The desktop program is built (and so packaged) where Qt 6 and XTest are.
    [ -f "$ROOT/linux/CMakeLists.txt" ] && need_packages qt6-base-dev libxtst-dev libxcb-xfixes0-dev libwayland-dev
    local build=$ROOT/build-deb
    cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUREVO_TESTS=OFF \
        -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
    cmake --build "$build" >/dev/null
    rm -rf "$build/packages"
    (cd "$build" && cpack -G DEB >/dev/null)
    rm -f "$ROOT"/dist/durevo_*.deb
    cp "$build"/packages/durevo_*.deb "$ROOT/dist/"
    echo "lintian:" >&2
    lintian --fail-on error "$ROOT"/dist/durevo_*.deb >&2
}

# package_windows: the Windows download from the Windows build: a folder of
# the program, its help, the user's guide, the samples, a short README and the
# licence, as
# dist/durevo-VERSION-win64.zip and as the installer
# dist/durevo-VERSION-win64-setup.exe (NSIS).
package_windows() {
    need_windows_build_packages
    need_packages zip nsis python3-markdown
    build_windows
    local version name stage
    version=$(durevo_version)
    name=durevo-$version-win64
    stage=$ROOT/build-win/package/$name
    rm -rf "$ROOT/build-win/package"
    mkdir -p "$stage"
    x86_64-w64-mingw32-strip -o "$stage/durevo.exe" "$ROOT/build-win/shell/durevo.exe"
    cp "$ROOT"/packaging/windows/durevo-help*.html "$ROOT/samples/glossary.dic" "$ROOT/samples/sample.txt" "$stage/"
    guide_html "$stage/guide.html" "$version"
    # Text files with Windows line ends, for Notepad.
    sed "s/@VERSION@/$version/; s/\$/\r/" "$ROOT/packaging/windows/README.txt" >"$stage/README.txt"
    sed 's/$/\r/' "$ROOT/LICENSE" >"$stage/LICENSE.txt"
    rm -f "$ROOT/dist/$name.zip" "$ROOT/dist/$name-setup.exe"
    (cd "$ROOT/build-win/package" && zip -q -r -X "$ROOT/dist/$name.zip" "$name")
    # -WX: a warning fails the build (an unknown section name is only a
    # warning, and the installer would drop that part without a word).
    makensis -V2 -WX -DVERSION="$version" -DSTAGE="$stage" -DOUTFILE="$ROOT/dist/$name-setup.exe" \
        "$ROOT/packaging/windows/durevo.nsi" >&2
}
