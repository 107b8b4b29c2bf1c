#!/usr/bin/env python3
"""Cuts rendered UTF-8 manual pages into CP932 texts of exact byte sizes."""
import sys


def main():
    src, *outs = sys.argv[1:]
    text = open(src, encoding="utf-8", errors="replace").read()
    # Characters without a CP932 form are dropped; so are NULs, which end a text.
    data = text.encode("cp932", errors="ignore").replace(b"\0", b"")
    for item in outs:
        size, out = item.split("=")
        n = int(size)
        body = data
        while len(body) < n:
            body += data
        # Cut on a character boundary: walk characters up to the size.
        i = 0
        while i < n:
            b = body[i]
            step = 2 if (0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC) and i + 1 < len(body) else 1
            if i + step > n:
                break
            i += step
        chunk = body[:i]
        while len(chunk) < n:
            chunk += b" "
        with open(out, "wb") as f:
            f.write(chunk)


if __name__ == "__main__":
    main()
