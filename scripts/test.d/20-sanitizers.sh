#!/usr/bin/env bash
# Every test again in the AddressSanitizer + UndefinedBehaviorSanitizer build
# (the asan preset, build-asan/), then the reload cycles under valgrind's
# memcheck: any report fails the stage.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
need_build_packages
need_packages valgrind

start=$SECONDS
(cd "$ROOT" && cmake --preset asan -DDUREVO_WERROR="$(werror_flag)" >/dev/null)
cmake --build "$ROOT/build-asan"
# halt_on_error and abort_on_error turn every report into a failing test;
# detect_leaks makes a leak one too, with no exceptions: the blocks a copy of
# the program keeps until it ends (its last table, its translation buffer)
# are taken back by the simulated desktop when the copy ends, as the system
# takes back a task's memory.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$ROOT/build-asan" --output-on-failure -j"$(nproc)"
echo "sanitizer suite: $((SECONDS - start)) s"

# The leak run wants a build without the sanitizers: the default build, which
# scripts/test.sh has just made (LEAK_BUILD names another).
leak_start=$SECONDS
leak_build=${LEAK_BUILD:-$ROOT/build}
[ -x "$leak_build/tests/hostile/hostile_reload_cycles" ] || build_default "$leak_build"
valgrind --quiet --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible --error-exitcode=1 \
    "$leak_build/tests/hostile/hostile_reload_cycles" 300
echo "leak run: $((SECONDS - leak_start)) s"
