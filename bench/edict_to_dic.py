#!/usr/bin/env python3
"""Turns the EUC-JP edict file into a CP932 dictionary of /headword/first gloss/ lines."""
import re
import sys

TAGS = re.compile(r"^(\([^)]*\)\s*)+")


def pairs(path):
    with open(path, "rb") as f:
        for raw in f:
            try:
                line = raw.decode("euc_jp").rstrip("\n")
            except UnicodeDecodeError:
                continue
            # headword [reading] /gloss/gloss/.../
            head, sep, rest = line.partition(" ")
            if not sep:
                continue
            glosses = rest[rest.find("/") + 1:].split("/") if "/" in rest else []
            if not glosses:
                continue
            gloss = TAGS.sub("", glosses[0]).strip()
            if not head or not gloss or head.startswith("\u3000"):
                continue  # the file's own header line begins with an ideographic space
            try:
                hb, gb = head.encode("cp932"), gloss.encode("cp932")
            except UnicodeEncodeError:
                continue
            # A slash would end the token, a backslash would start an escape.
            if b"/" in hb + gb or b"\\" in hb + gb:
                continue
            yield b"/" + hb + b"/" + gb + b"/\n"


def main():
    src, full, *cuts = sys.argv[1:]
    lines = list(pairs(src))
    with open(full, "wb") as f:
        f.writelines(lines)
    # Each cut takes every k-th pair so that it samples the whole file.
    for cut in cuts:
        count, out = cut.split("=")
        n = int(count)
        step = len(lines) / n
        with open(out, "wb") as f:
            f.writelines(lines[int(i * step)] for i in range(n))
    print(f"{len(lines)} pairs", file=sys.stderr)


if __name__ == "__main__":
    main()
