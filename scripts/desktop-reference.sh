#!/usr/bin/env bash
# Writes the scenario language's reference tables into docs/scenarios.md from
# the runner's own tables (durevo-desktop --reference), between the markers
# that name each section. Run it after changing a command or an expectation.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
runner=${1:-$ROOT/build/tools/desktop/durevo-desktop}
doc=$ROOT/docs/scenarios.md
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
section=""
while IFS= read -r line || [ -n "$line" ]; do
    if [ -n "$section" ]; then
        [ "$line" = "<!-- end of reference -->" ] || continue
        "$runner" --reference "$section" >>"$tmp"
        section=""
    fi
    printf '%s\n' "$line" >>"$tmp"
    if [[ $line =~ ^'<!-- reference: '([a-z]+)' ' ]]; then section=${BASH_REMATCH[1]}; fi
done <"$doc"
cp "$tmp" "$doc"
