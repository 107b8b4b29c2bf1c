#!/usr/bin/env bash
# Runs every benchmark of the translation core: builds the corpus and a Release
# build when missing, then the core benchmarks, whole-process timings of
# `durevo translate` on the 4 MB text, and the peak memory of a full load.
# Usage: bash bench/run.sh [BUILD_DIR]   (default: build-bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

BUILD=${1:-$ROOT/build-bench}
CORPUS=$ROOT/bench/corpus
RUNS=${DUREVO_BENCH_RUNS:-5}

need_build_packages
need_packages libbenchmark-dev hyperfine time
[ -s "$CORPUS/edict-full.dic" ] && [ -s "$CORPUS/prose-4m.txt" ] || bash "$ROOT/scripts/build-corpus.sh" >/dev/null

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUREVO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target core_bench durevo >/dev/null

echo "== machine"
echo "$(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, $(free -g | awk '/Mem:/{print $2}') GB; $(c++ --version | head -1)"

echo "== core benchmarks"
"$BUILD/bench/core_bench" --benchmark_counters_tabular=true ${DUREVO_BENCH_ARGS:---benchmark_min_time=0.5}

echo "== durevo translate, 4 MB text, whole process (load included)"
for dict in edict-1k edict-full; do
    hyperfine --style basic --warmup 1 --runs "$RUNS" -N \
        "$BUILD/tools/durevo translate --dict $CORPUS/$dict.dic $CORPUS/prose-4m.txt" \
        --output=null 2>&1 | grep -E 'Time|Range'
done

echo "== peak memory of a full load (durevo translate of the 64,000-byte text)"
/usr/bin/time -f "max RSS %M KB, %e s" "$BUILD/tools/durevo" translate --dict "$CORPUS/edict-full.dic" \
    "$CORPUS/prose-64k.txt" >/dev/null
: >"$CORPUS/empty.dic"
/usr/bin/time -f "with an empty dictionary: max RSS %M KB" "$BUILD/tools/durevo" translate --dict "$CORPUS/empty.dic" \
    "$CORPUS/prose-64k.txt" >/dev/null
