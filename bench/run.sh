#!/usr/bin/env bash
# Runs every benchmark of the translation core and its Aho-Corasick peer in one
# go: builds the corpus, a Release build and the peer when missing, then the
# core benchmarks, the peer on the same text, whole-process timings and peak
# memory of the `durevo` commands, and prints our figures and the peer's side
# by side with the ratios of this one run (bench/summary.py).
# Usage: bash bench/run.sh [BUILD_DIR]   (default: build-bench)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

BUILD=${1:-$ROOT/build-bench}
CORPUS=$ROOT/bench/corpus
RUNS=${DUREVO_BENCH_RUNS:-5}
OUT=$BUILD/results
TEXT=$CORPUS/prose-64k.txt
FULL=$CORPUS/edict-full.dic

need_build_packages
need_packages libbenchmark-dev hyperfine time
bash "$ROOT/scripts/build-corpus.sh" >/dev/null

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUREVO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target core_bench durevo peer_compare >/dev/null
PEER=$(bash "$ROOT/bench/peer.sh" "$BUILD")
DUREVO=$BUILD/tools/durevo
rm -rf "$OUT"
mkdir -p "$OUT"
: >"$CORPUS/empty.dic"
: >"$CORPUS/empty.txt"

echo "== machine"
echo "$(lscpu | sed -n 's/^Model name: *//p'), $(nproc) CPUs, $(free -g | awk '/Mem:/{print $2}') GB;" \
    "$(c++ --version | head -1); $(/usr/bin/rustc --version); load average $(cut -d' ' -f1-3 /proc/loadavg)" |
    tee "$OUT/machine.txt"

echo "== core benchmarks"
"$BUILD/bench/core_bench" --benchmark_counters_tabular=true --benchmark_out="$OUT/core_bench.json" \
    --benchmark_out_format=json --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    ${DUREVO_BENCH_ARGS:---benchmark_min_time=0.2}

echo "== the Aho-Corasick peer on the same pairs and text"
"$BUILD/bench/peer_compare" dump "$FULL" "$OUT/pairs-full.bin"
for engine in nfa dfa; do
    /usr/bin/time -o "$OUT/peer-$engine.rss" -f "%M" \
        "$PEER" "$engine" "$OUT/pairs-full.bin" "$TEXT" "$OUT/peer-$engine.out" "$OUT/peer-$engine.matches" |
        tee "$OUT/peer-$engine.json"
done
cmp "$OUT/peer-nfa.out" "$OUT/peer-dfa.out"
"$BUILD/bench/peer_compare" compare "$FULL" "$TEXT" "$OUT/peer-dfa.out" "$OUT/peer-dfa.matches" |
    tee "$OUT/compare.json"

echo "== durevo commands, whole process (start, load, translate, exit)"
# time_command NAME COMMAND...: hyperfine's figures into NAME.json, peak memory into NAME.rss.
# HYPERFINE_FLAGS adds options (-i where the exit status is not 0 by design).
time_command() {
    local name=$1
    shift
    echo "$name"
    hyperfine --style basic --warmup 1 --runs "$RUNS" -N --output=null --export-json "$OUT/$name.json" \
        ${HYPERFINE_FLAGS:-} "$*" 2>&1 | grep -E 'Time|Range'
    /usr/bin/time -o "$OUT/$name.rss" -f "%M" "$@" >/dev/null 2>&1 || true
}
time_command translate-4m-1k "$DUREVO" translate --encoding cp932 --dict "$CORPUS/edict-1k.dic" "$CORPUS/prose-4m.txt"
time_command translate-4m-full "$DUREVO" translate --encoding cp932 --dict "$FULL" "$CORPUS/prose-4m.txt"
time_command translate-empty-full "$DUREVO" translate --encoding cp932 --dict "$FULL" "$CORPUS/empty.txt"
time_command translate-empty-nodict "$DUREVO" translate --encoding cp932 --dict "$CORPUS/empty.dic" "$CORPUS/empty.txt"
time_command translate-64k-full "$DUREVO" translate --encoding cp932 --dict "$FULL" "$TEXT"
time_command trace-64k-full "$DUREVO" trace --dict "$FULL" "$TEXT"
# check exits 1: the corpus holds lines that draw warnings (duplicate headwords).
HYPERFINE_FLAGS=-i time_command check-full "$DUREVO" check --dict "$FULL"

echo "== summary"
python3 "$ROOT/bench/summary.py" "$OUT"
