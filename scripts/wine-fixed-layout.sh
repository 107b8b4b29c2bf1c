#!/usr/bin/env bash
# Runs this machine's wine launcher (wine_launcher in scripts/wine-lib.sh) with the kernel's address space layout randomization turned off
# for it and for every process it starts: the wineserver, the prefix's
# services and desktop, the programs. The scripts run Wine through this
# (wine_binary).
#
# Debian's wine64 comes without Wine's preloader, whose job is to reserve the
# addresses Windows programs expect before Linux puts anything there. Without
# it the launcher, a fixed-address executable at 0x7d000000, gets its C heap
# (brk) at a random place up to 1 GB above it, and only afterwards does Wine
# reserve the page every Windows process needs at 0x7ffe0000 (the shared user
# data). About one start in a few thousand the heap lies on that page: Wine
# then cannot map it and exits with status 1 at once, saying nothing unless
# its "err" messages are on ("failed to map the shared user data: c0000018").
# Without randomization the heap starts right after the launcher, 47 MB below
# that page, on every start.
source "$(dirname "${BASH_SOURCE[0]}")/wine-lib.sh"
launcher=$(wine_launcher) || { echo "wine-fixed-layout.sh: no wine launcher on this machine" >&2; exit 127; }
if setarch "$(uname -m)" -R true 2>/dev/null; then
    exec setarch "$(uname -m)" -R "$launcher" "$@"
fi
echo "wine-fixed-layout.sh: cannot turn address randomization off here (personality refused);" \
    "a Wine process may fail to start now and then" >&2
exec "$launcher" "$@"
