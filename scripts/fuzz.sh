#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for the given time.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   (default: 60 seconds, every target)
#
# DUREVO_WERROR=ON|OFF overrides the test stages' choice (werror_flag in
# lib.sh). FUZZ_JOBS=N runs N processes per target (libFuzzer's fork mode). Each
# target's growing corpus lives in build-fuzz/corpus/TARGET, seeded from
# fuzz/corpus/TARGET; a finding is kept in build-fuzz/findings/ and the script
# exits non-zero. Minimise a new seed with the target's -merge=1 before
# adding it to fuzz/corpus.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_packages clang-14 libclang-rt-14-dev cmake ninja-build python3

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(loader escapes scan unicode dict_reader)
jobs=${FUZZ_JOBS:-1}
build="$ROOT/build-fuzz"

cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDUREVO_FUZZ=ON -DDUREVO_TESTS=OFF -DDUREVO_WERROR="${DUREVO_WERROR:-$(werror_flag)}" \
    "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all" >/dev/null
cmake --build "$build" --target "${targets[@]/%/_fuzz}" >/dev/null

mkdir -p "$build/findings"
status=0
for t in "${targets[@]}"; do
    mkdir -p "$build/corpus/$t"
    log="$build/fuzz-$t.log"
    fork=()
    [ "$jobs" -gt 1 ] && fork=(-fork="$jobs")
    echo "fuzzing $t for ${seconds}s" >&2
    if ! "$build/fuzz/${t}_fuzz" "${fork[@]}" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
        -artifact_prefix="$build/findings/$t-" "$build/corpus/$t" "$ROOT/fuzz/corpus/$t" >"$log" 2>&1; then
        echo "FINDING in $t: see $log and $build/findings/" >&2
        grep -E -A20 'FAULT|ERROR: (Address|Leak|libFuzzer)|runtime error' "$log" | head -40 >&2 || true
        status=1
        continue
    fi
    # The last status line: executions, coverage and corpus size.
    grep -E '^#[0-9]+' "$log" | tail -1 | sed "s/^/$t: /" >&2
done
exit $status
