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
    need_packages build-essential cmake ninja-build python3 python3-markdown libgtest-dev libgmock-dev scdoc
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

# repeat_runs WHAT COMMAND...: runs COMMAND REPEAT times in a row (1 unless
# the environment says otherwise), each run to its end, then names the runs
# that failed and fails when any did. The stages repeat their tests this way
# to show that they pass every time, under load too.
repeat_runs() {
    local what=$1 runs=${REPEAT:-1} run start status failed=()
    shift
    [[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "REPEAT must be a whole number above 0, not '$runs'" >&2; return 2; }
    for ((run = 1; run <= runs; run++)); do
        start=$SECONDS
        [ "$runs" -gt 1 ] && echo "-- $what: run $run of $runs"
        if "$@"; then status=passed; else status=FAILED failed+=("$run"); fi
        [ "$runs" -gt 1 ] && echo "-- $what: run $run of $runs $status in $((SECONDS - start)) s" \
            "(load average $(cut -d' ' -f1-3 /proc/loadavg))"
    done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "$what: ${#failed[@]} of $runs runs failed: run ${failed[*]}" >&2
        return 1
    fi
    [ "$runs" -gt 1 ] && echo "$what: all $runs runs passed"
    return 0
}

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
