#!/usr/bin/env python3
"""Turns the EUC-JP edict file into a CP932 dictionary of /headword/first gloss/ lines."""
import re
import sys

TAGS = re.compile(r"^(\([^)]*\)\s*)+")


def to_token(text):
    """The CP932 bytes of text as a token: a backslash character is written as
    an escaped backslash. The second byte of a double-byte character may be
    0x5C too (表, 能, ソ); the loader never reads that as an escape, so it stays."""
    return b"".join(b"\\\\" if c == "\\" else c.encode("cp932") for c in text)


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
            if "/" in head + gloss:
                continue  # a slash would end the token
            try:
                hb, gb = to_token(head), to_token(gloss)
            except UnicodeEncodeError:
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
