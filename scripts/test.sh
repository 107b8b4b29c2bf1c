#!/usr/bin/env bash
# Builds the project and runs every test: the unit and scenario tests, then
# each further stage in scripts/test.d (in name order). Exits non-zero on the
# first failure.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_build_packages

build_default "$ROOT/build" -DDUREVO_WERROR="$(werror_flag)"
ctest --test-dir "$ROOT/build" --output-on-failure -j"$(nproc)"

for stage in "$ROOT"/scripts/test.d/*.sh; do
    [ -e "$stage" ] || continue
    echo "== $(basename "$stage")"
    bash "$stage"
done
echo "All tests passed."
