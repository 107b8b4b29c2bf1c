#!/usr/bin/env bash
# Every test again in the AddressSanitizer + UndefinedBehaviorSanitizer build
# (the asan preset, build-asan/), then the reload cycles under valgrind's
# memcheck: any report fails the stage.
set -euo pipefail
source "$(dirname "$0")/../lib.sh"
need_build_packages
need_packages valgrind

start=$SECONDS
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
(cd "$ROOT" && cmake --preset asan -DDUREVO_WERROR=$werror >/dev/null)
cmake --build "$ROOT/build-asan"
# halt_on_error and abort_on_error turn every report into a failing test;
# detect_leaks makes a leak one too. The program keeps its last dictionary
# table and its translation buffer until it ends, and the system takes them
# back then; a copy on the simulated desktop is a thread, whose end leaves
# those blocks behind in the test process. Only those two are excused here:
# that every other block comes back is checked by the tests themselves
# (MemLiveBlocks) and by the leak run below.
supp=$(mktemp)
trap 'rm -f "$supp"' EXIT
cat >"$supp" <<'SUPP'
leak:AllocDictTable
leak:AddDictEntry
leak:OnCreate
SUPP
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$supp:print_suppressions=0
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
