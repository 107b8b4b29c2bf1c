#!/usr/bin/env bash
# Counts the instructions of the durevo commands on the corpus under callgrind:
# unlike times, the counts repeat from run to run on a busy machine. The scan's
# share is the difference between translating the 64,000-byte text and an empty
# one with the same dictionary; the load's is an empty text with the full
# dictionary against an empty dictionary.
# Usage: bash bench/instructions.sh [BUILD_DIR]   (default: build-bench; takes a few minutes)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

BUILD=${1:-$ROOT/build-bench}
CORPUS=$ROOT/bench/corpus
FULL=$CORPUS/edict-full.dic
OUT=$BUILD/instructions
need_build_packages
need_packages valgrind
bash "$ROOT/scripts/build-corpus.sh" >/dev/null
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUREVO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target durevo >/dev/null
mkdir -p "$OUT"
: >"$CORPUS/empty.dic"
: >"$CORPUS/empty.txt"

count() {  # NAME ARGS...: prints NAME and the instructions of durevo ARGS
    local name=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$OUT/$name.out" "$BUILD/tools/durevo" "$@" \
        >/dev/null 2>"$OUT/$name.log" || true
    local n
    n=$(sed -n 's/^summary: *//p' "$OUT/$name.out")
    printf '%-28s %15s\n' "$name" "$n"
    echo "$name $n" >>"$OUT/counts.txt"
}
: >"$OUT/counts.txt"
count start translate --encoding cp932 --dict "$CORPUS/empty.dic" "$CORPUS/empty.txt"
count scan-empty-table translate --encoding cp932 --dict "$CORPUS/empty.dic" "$CORPUS/prose-64k.txt"
count load-full translate --encoding cp932 --dict "$FULL" "$CORPUS/empty.txt"
count scan-full translate --encoding cp932 --dict "$FULL" "$CORPUS/prose-64k.txt"
count trace-full trace --encoding cp932 --dict "$FULL" "$CORPUS/prose-64k.txt"
count check-full check --dict "$FULL"
awk '{n[$1] = $2}
     END {
       printf "scan of the 64,000 bytes, empty table: %d\n", n["scan-empty-table"] - n["start"]
       printf "scan of the 64,000 bytes, full dictionary: %d\n", n["scan-full"] - n["load-full"]
       printf "load of the full dictionary (and the exit): %d\n", n["load-full"] - n["start"]
     }' "$OUT/counts.txt"
echo "profiles: $OUT/*.out (callgrind_annotate --inclusive=yes FILE)"
