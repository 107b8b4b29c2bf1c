#!/usr/bin/env python3
"""Turns a UTF-8 text table into a C++ header of CP932 byte strings.

Each non-empty line that does not begin with '#' reads NAME = "text". The text
may use \\n, \\t, \\0, \\xHH and \\\\ escapes; everything else is taken as UTF-8
and converted to code page 932. The output spells every byte at or above 0x80
and every quote or backslash as an escape, so no double-byte character whose
second byte is a backslash can be misread by the compiler.
"""
import re
import sys


def unescape(text):
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out += c.encode("cp932")
            i += 1
            continue
        e = text[i + 1]
        if e == "n":
            out.append(0x0A)
            i += 2
        elif e == "t":
            out.append(0x09)
            i += 2
        elif e == "0":
            out.append(0x00)
            i += 2
        elif e == "\\" or e == '"':
            out.append(ord(e))
            i += 2
        elif e == "x":
            out.append(int(text[i + 2 : i + 4], 16))
            i += 4
        else:
            raise ValueError("unknown escape \\" + e)
    return bytes(out)


def c_literal(data):
    parts = []
    for b in data:
        if 0x20 <= b < 0x7F and b not in (0x22, 0x5C, 0x3F):
            parts.append(chr(b))
        else:
            # End the literal after each escape so a following hex digit
            # never joins it.
            parts.append('\\x%02X""' % b)
    return '"' + "".join(parts) + '"'


def main():
    src, dst = sys.argv[1], sys.argv[2]
    lines = []
    with open(src, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            m = re.fullmatch(r'([A-Za-z_][A-Za-z0-9_]*)\s*=\s*"(.*)"', line)
            if not m:
                sys.exit("%s:%d: expected NAME = \"text\"" % (src, number))
            name, text = m.groups()
            data = unescape(text)
            lines.append("// %s\ninline constexpr char %s[] = %s;\n" % (text, name, c_literal(data)))
    with open(dst, "w", encoding="utf-8") as f:
        f.write("// Generated from %s; edit that file instead.\n#pragma once\n\n" % src.split("/")[-1])
        f.writelines(lines)


main()
