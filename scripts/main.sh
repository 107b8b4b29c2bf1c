#!/usr/bin/env bash
# Builds the program and runs its main job.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_build_packages
build_default "$ROOT/build" >/dev/null
echo "Translating samples/sample.txt with samples/glossary.dic:" >&2
"$ROOT/build/tools/durevo" translate --dict "$ROOT/samples/glossary.dic" "$ROOT/samples/sample.txt" | iconv -f CP932 -t UTF-8
