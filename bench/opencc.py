#!/usr/bin/env python3
"""OpenCC as a peer: writes the pairs our table holds (peer_compare dump) as an
OpenCC text dictionary in UTF-8, and turns OpenCC's output back into text.

OpenCC's text dictionary is "key<TAB>value value ...": a space separates a
key's candidate values, and conversion takes the first. A replacement with
spaces in it (most glosses) is written with U+E000 in place of each space,
and an empty replacement as U+E001 alone; `back` turns them into a space and
nothing. The text must hold neither character (checked).

The comparison takes the two outputs line by line and converts each line
that differs again on its own: OpenCC's command cuts its input into blocks
wherever the block's size falls, and a word across the cut is segmented as two
words; a line that, alone, comes out as ours differs only for that.

  opencc.py dict PAIRS OUT.txt                  (PAIRS: search\\0replacement\\0 ..., code page 932)
  opencc.py back IN OUT                         (OpenCC's output, UTF-8)
  opencc.py check TEXT                          (exit 1 when TEXT holds U+E000 or U+E001)
  opencc.py compare TEXT OURS THEIRS CONFIG     (prints one JSON object)
"""
import json
import os
import subprocess
import sys
import tempfile

SPACE, EMPTY = "\ue000", "\ue001"


def write_dict(pairs_path, out_path):
    fields = open(pairs_path, "rb").read().split(b"\0")
    written = 0
    with open(out_path, "w", encoding="utf-8", newline="\n") as out:
        for search, replacement in zip(fields[0::2], fields[1::2]):
            if not search:
                break
            key = search.decode("cp932")
            value = replacement.decode("cp932").replace(" ", SPACE) or EMPTY
            out.write(f"{key}\t{value}\n")
            written += 1
    print(written)


def back(in_path, out_path):
    text = open(in_path, encoding="utf-8").read()
    open(out_path, "w", encoding="utf-8", newline="").write(text.replace(SPACE, " ").replace(EMPTY, ""))


def convert_alone(line, config):
    with tempfile.TemporaryDirectory() as tmp:
        source, target = os.path.join(tmp, "in.txt"), os.path.join(tmp, "out.txt")
        open(source, "w", encoding="utf-8", newline="").write(line)
        subprocess.run(["opencc", "-c", config, "-i", source, "-o", target], check=True)
        return open(target, encoding="utf-8", newline="").read().replace(SPACE, " ").replace(EMPTY, "")


def compare(text_path, ours_path, theirs_path, config):
    read = lambda path: open(path, encoding="utf-8", newline="").read().split("\n")
    text, ours, theirs = read(text_path), read(ours_path), read(theirs_path)
    differing = [i for i in range(max(len(ours), len(theirs)))
                 if i >= len(ours) or i >= len(theirs) or ours[i] != theirs[i]]
    alone_same = [i for i in differing if i < len(text) and i < len(ours) and convert_alone(text[i], config) == ours[i]]
    print(json.dumps({"lines": len(text) - (text[-1] == ""), "differing_lines": len(differing),
                      "same_when_converted_alone": len(alone_same),
                      "unexplained": len(differing) - len(alone_same),
                      "differing_line_numbers": [i + 1 for i in differing]}))


def main():
    verb = sys.argv[1]
    if verb == "dict":
        write_dict(sys.argv[2], sys.argv[3])
    elif verb == "back":
        back(sys.argv[2], sys.argv[3])
    elif verb == "compare":
        compare(*sys.argv[2:6])
    elif verb == "check":
        text = open(sys.argv[2], encoding="utf-8").read()
        sys.exit(1 if SPACE in text or EMPTY in text else 0)


if __name__ == "__main__":
    main()
