#!/usr/bin/env bash
# Runs every benchmark of the translation core and its peers in one go: builds
# the corpus, a Release build and the Aho-Corasick peer when missing, then the
# core benchmarks (warm and cold), the Aho-Corasick peer on the same text (warm
# and cold), OpenCC on the same pairs, whole-process timings and peak memory of
# the `durevo` commands (the UTF-8 path beside the Shift-JIS one among them),
# and prints our figures and the peers' side by side with the ratios of this
# one run (bench/summary.py).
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
need_packages libbenchmark-dev hyperfine time opencc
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
# The cold passes evict the caches with a block of the size core_bench takes:
# eight times the last-level cache, at least 64 MiB.
L3=$(getconf LEVEL3_CACHE_SIZE 2>/dev/null || echo 0)
EVICT=$((8 * ${L3:-0}))
[ "$EVICT" -ge $((64 << 20)) ] || EVICT=$((64 << 20))
for engine in nfa dfa; do
    DUREVO_PEER_COLD=$CORPUS/prose-4m.txt DUREVO_PEER_EVICT_BYTES=$EVICT /usr/bin/time -o "$OUT/peer-$engine.rss" -f "%M" \
        "$PEER" "$engine" "$OUT/pairs-full.bin" "$TEXT" "$OUT/peer-$engine.out" "$OUT/peer-$engine.matches" |
        tee "$OUT/peer-$engine.json"
done
cmp "$OUT/peer-nfa.out" "$OUT/peer-dfa.out"
"$BUILD/bench/peer_compare" compare "$FULL" "$TEXT" "$OUT/peer-dfa.out" "$OUT/peer-dfa.matches" |
    tee "$OUT/compare.json"

echo "== OpenCC on the same pairs, UTF-8 (its dictionary compiled to ocd2 beforehand)"
mkdir -p "$OUT/opencc"
iconv -f CP932 -t UTF-8 "$CORPUS/prose-4m.txt" >"$OUT/prose-4m.utf8"
python3 "$ROOT/bench/opencc.py" check "$OUT/prose-4m.utf8"
python3 "$ROOT/bench/opencc.py" dict "$OUT/pairs-full.bin" "$OUT/opencc/pairs.txt" >/dev/null
opencc_dict -i "$OUT/opencc/pairs.txt" -o "$OUT/opencc/pairs.ocd2" -f text -t ocd2
cat >"$OUT/opencc/config.json" <<'JSON'
{"name": "the pairs of the full dictionary",
 "segmentation": {"type": "mmseg", "dict": {"type": "ocd2", "file": "pairs.ocd2"}},
 "conversion_chain": [{"dict": {"type": "ocd2", "file": "pairs.ocd2"}}]}
JSON
opencc -c "$OUT/opencc/config.json" -i "$OUT/prose-4m.utf8" -o "$OUT/opencc/out.raw"
python3 "$ROOT/bench/opencc.py" back "$OUT/opencc/out.raw" "$OUT/opencc/out.txt"
"$DUREVO" translate --text-encoding utf-8 --dict "$FULL" "$OUT/prose-4m.utf8" >"$OUT/ours-4m.utf8"
python3 "$ROOT/bench/opencc.py" compare "$OUT/prose-4m.utf8" "$OUT/ours-4m.utf8" "$OUT/opencc/out.txt" \
    "$OUT/opencc/config.json" | tee "$OUT/opencc-compare.json"

# The same 48 MiB of text in Shift-JIS and in UTF-8.
for i in $(seq 12); do cat "$CORPUS/prose-4m.txt"; done >"$OUT/prose-48m.txt"
iconv -f CP932 -t UTF-8 "$OUT/prose-48m.txt" >"$OUT/prose-48m.utf8"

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
time_command translate-4m-full-utf8 "$DUREVO" translate --text-encoding utf-8 --dict "$FULL" "$OUT/prose-4m.utf8"
time_command opencc-4m opencc -c "$OUT/opencc/config.json" -i "$OUT/prose-4m.utf8" -o /dev/null
time_command opencc-empty opencc -c "$OUT/opencc/config.json" -i "$CORPUS/empty.txt" -o /dev/null
time_command translate-48m-sjis "$DUREVO" translate --encoding cp932 --dict "$FULL" "$OUT/prose-48m.txt"
time_command translate-48m-utf8 "$DUREVO" translate --text-encoding utf-8 --dict "$FULL" "$OUT/prose-48m.utf8"
time_command translate-empty-full "$DUREVO" translate --encoding cp932 --dict "$FULL" "$CORPUS/empty.txt"
time_command translate-empty-nodict "$DUREVO" translate --encoding cp932 --dict "$CORPUS/empty.dic" "$CORPUS/empty.txt"
time_command translate-64k-full "$DUREVO" translate --encoding cp932 --dict "$FULL" "$TEXT"
time_command trace-64k-full "$DUREVO" trace --encoding cp932 --dict "$FULL" "$TEXT"
# check exits 1: the corpus holds lines that draw warnings (duplicate headwords).
HYPERFINE_FLAGS=-i time_command check-full "$DUREVO" check --dict "$FULL"

if [ "${DUREVO_BENCH_WINE:-1}" != 0 ]; then
    echo "== the Windows program under Wine: its window after a copy of one long line"
    source "$ROOT/scripts/wine-lib.sh"
    need_windows_build_packages
    need_wine_packages
    build_windows
    bash "$ROOT/bench/wine-pane.sh" "$ROOT/build-win" | tee "$OUT/wine-pane.txt"
fi
echo "load average $(cut -d' ' -f1-3 /proc/loadavg)" >"$OUT/machine-end.txt"

echo "== summary"
python3 "$ROOT/bench/summary.py" "$OUT"
rm -f "$OUT/prose-48m.txt" "$OUT/prose-48m.utf8"
