#!/usr/bin/env bash
# A short fuzz pass over every target, on every submission: 40 seconds each.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
start=$SECONDS
bash "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-40}"
echo "fuzz stage: $((SECONDS - start)) s"
