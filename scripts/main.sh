#!/usr/bin/env bash
# Builds the clipboard translator and its simulated desktop, plays the
# demonstration samples/demo.scn on it and prints the transcript: what a
# person at that desktop would have seen, step by step.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_build_packages
build_default "$ROOT/build" --target durevo-desktop >/dev/null
echo "Playing samples/demo.scn on the simulated desktop:" >&2
"$ROOT/build/tools/desktop/durevo-desktop" "$ROOT/samples/demo.scn"
