# The steps of scripts/package.sh, one function per package. Source it after
# scripts/wine-lib.sh.

# durevo_version: the project's version, from the top CMakeLists.txt.
durevo_version() {
    sed -n 's/^project(Durevo VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt"
}

# package_deb: the Debian package by CPack from a Release build for /usr,
# into dist/, and lintian over it (errors fail; warnings are shown).
package_deb() {
    need_build_packages
    need_packages scdoc dpkg-dev lintian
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
