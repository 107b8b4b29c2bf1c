#!/usr/bin/env bash
# What one cold pass over the 64,000-byte text reads, by callgrind's cache
# model: the caches start empty at the pass (bench/cold_lines.cpp) and the
# last-level cache is 1 GiB, so that nothing is evicted and each distinct
# line of 64 bytes the pass touches is one last-level miss. Prints the lines
# read and written, and the lines read by source line of the index (a
# Release build with line tables, in build-cold/ unless given).
# Usage: bash bench/cold-lines.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

BUILD=${1:-$ROOT/build-cold}
need_build_packages
need_packages valgrind
bash "$ROOT/scripts/build-corpus.sh" >/dev/null
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-g -DDUREVO_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target cold_lines >/dev/null
out=$BUILD/cold-lines.out
valgrind --tool=callgrind --instr-atstart=no --cache-sim=yes --LL=1073741824,16,64 \
    --callgrind-out-file="$out" "$BUILD/bench/cold_lines" >/dev/null 2>"$BUILD/cold-lines.log"
echo "lines of 64 bytes the pass reads and writes:"
callgrind_annotate --show=DLmr,DLmw "$out" | grep 'PROGRAM TOTALS'
echo "lines read, by the source line that reads them (100 or more):"
callgrind_annotate --show=DLmr --auto=yes --context=0 "$out" | grep -E '^ *[0-9][0-9,]* \(' | grep -v '=>' |
    awk '{n = $1; gsub(",", "", n); if (n + 0 >= 100) print}' | grep -v 'PROGRAM TOTALS\|events annotated\|\[/'
echo "profile: $out"
