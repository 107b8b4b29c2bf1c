#!/usr/bin/env bash
# Builds the benchmark corpus in bench/corpus/ from Debian packages: CP932
# dictionaries cut from edict and CP932 prose rendered from the Japanese manual pages.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_packages edict manpages-ja man-db groff-base bsdextrautils python3

OUT=$ROOT/bench/corpus
mkdir -p "$OUT"
EDICT=/usr/share/edict/edict

if [ ! -s "$OUT/edict-full.dic" ] || [ "$EDICT" -nt "$OUT/edict-full.dic" ] ||
    [ "$ROOT/bench/edict_to_dic.py" -nt "$OUT/edict-full.dic" ]; then
    python3 "$ROOT/bench/edict_to_dic.py" "$EDICT" "$OUT/edict-full.dic" \
        1000="$OUT/edict-1k.dic" 10000="$OUT/edict-10k.dic"
fi

if [ ! -s "$OUT/prose-64k.txt" ] || [ ! -s "$OUT/prose-4m.txt" ]; then
    # Every Japanese page, rendered at 80 columns, in name order.
    find /usr/share/man/ja -name '*.gz' | LC_ALL=C sort >"$OUT/pages.lst"
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    xargs -P "$(nproc)" -I{} sh -c 'MANWIDTH=80 timeout 30 man --encoding=UTF-8 -l "$1" 2>/dev/null | col -bx >"$2/$(echo "$1" | tr / _).txt"' _ {} "$tmp" <"$OUT/pages.lst"
    while read -r page; do cat "$tmp/$(echo "$page" | tr / _).txt"; done <"$OUT/pages.lst" >"$OUT/prose.utf8"
    python3 "$ROOT/bench/prose_cut.py" "$OUT/prose.utf8" 64000="$OUT/prose-64k.txt" 4194304="$OUT/prose-4m.txt"
    rm -f "$OUT/prose.utf8" "$OUT/pages.lst"
fi

ls -l "$OUT"
