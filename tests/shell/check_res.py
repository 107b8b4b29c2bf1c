#!/usr/bin/env python3
"""Compiles the resource script with windres and checks what it made of it.

The copy item must hold the byte 0x08 before "Ctrl+C" (the resource compiler
turns the script's escape into it), the Japanese texts must come out as the
characters they are, and the About box must keep its style word.
"""
import subprocess
import sys
import tempfile

windres, script = sys.argv[1], sys.argv[2]
with tempfile.NamedTemporaryFile(suffix=".res") as out:
    subprocess.run([windres, "-i", script, "-O", "res", "-o", out.name], check=True)
    res = open(out.name, "rb").read()

wanted = {
    "copy item": "コピー(&C)\x08Ctrl+C".encode("utf-16-le"),
    "exit item": "Plimo fow Windowsの終了(&X)".encode("utf-16-le"),
    "about caption": "Plimo for Windowsについて".encode("utf-16-le"),
    "about style": (0x90C80080).to_bytes(4, "little"),
}
missing = [name for name, data in wanted.items() if data not in res]
if missing:
    sys.exit("not in the compiled resources: " + ", ".join(missing))
print("windres output holds", ", ".join(wanted))
