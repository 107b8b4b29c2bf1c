# Shared helpers for the project's scripts. Source it; do not run it.

# need_packages PKG...: installs the Debian packages that are missing.
need_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ ! -f /tmp/.durevo-apt-updated ]; then
        $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq >&2 && touch /tmp/.durevo-apt-updated
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# The packages every build needs.
need_build_packages() {
    need_packages build-essential cmake ninja-build python3 libgtest-dev libgmock-dev scdoc
}

# build_default DIR [--target TARGET] [CMAKE_ARGS...]: configures the default
# build in DIR and builds it whole, or only TARGET and what it needs.
build_default() {
    local dir=$1
    shift
    local target=()
    if [ "${1:-}" = "--target" ]; then
        target=(--target "$2")
        shift 2
    fi
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" "${target[@]}"
}

# werror_flag: the value of DUREVO_WERROR for the test stages: ON in CI, where
# a warning fails the build, OFF elsewhere.
werror_flag() {
    if [ "${CI:-}" = "true" ]; then echo ON; else echo OFF; fi
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
