#!/usr/bin/env python3
"""durevo trace: positions in the input and the dictionary lines of each replacement."""
import os
import subprocess
import sys
import tempfile

DUREVO, SOURCE = sys.argv[1], sys.argv[2]
FAILURES = []


def trace(dictionary, text, *options):
    with tempfile.TemporaryDirectory() as tmp:
        dic = os.path.join(tmp, "t.dic")
        with open(dic, "wb") as f:
            f.write(dictionary)
        p = subprocess.run([DUREVO, "trace", "--dict", dic, *options], input=text, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
        return p.returncode, p.stdout.decode("utf-8")


def expect(name, got, want):
    if got != want:
        FAILURES.append("%s:\n--- got\n%s\n--- wanted\n%s" % (name, got, want))


# Line 2 is exactly 1,023 bytes, so the loader counts its line feed as a piece
# of its own: line 4 is its piece 5. Line 5 repeats ab and is dropped.
DICT = b"ab X\n" + b"k " + b"v" * 1021 + b"\n" + b"cd Y\n" + b"abc Z\n" + b"ab W\n"
status, out = trace(DICT, b"abcdab\x82\xa0ab", "--encoding", "cp932")
expect("positions and lines", (status, out), (0,
       'byte 0: "abc" -> "Z"  line 4 (piece 5)\n'
       'byte 4: "ab" -> "X"  line 1\n'
       'byte 8: "ab" -> "X"  line 1\n'
       "3 replacements; the output:\n"
       "ZdX\u3042X\n"))

# A double-byte character is never entered: "@" does not match inside 0x81 0x40.
status, out = trace(b"/@/at/\n/\\x82/L/\n", b"@\x81\x40\x82 ", "--encoding", "cp932")
expect("double-byte characters", (status, out), (0,
       'byte 0: "@" -> "at"  line 1\n'
       'byte 3: "\\x82" -> "L"  line 2\n'
       "2 replacements; the output:\n"
       "at\u3000L \n"))

# With UTF-8 the positions count the bytes of the input as given: 辞書 stands
# at byte 3 of the UTF-8 text (at byte 2 of its CP932 form).
status, out = trace("辞書 dictionary\n".encode("utf-8"), "の辞書".encode("utf-8"), "--encoding", "utf-8")
expect("UTF-8 positions", (status, out), (0,
       'byte 3: "辞書" -> "dictionary"  line 1\n'
       "1 replacement; the output:\n"
       "のdictionary\n"))

# Characters with no Shift-JIS form pass through; the positions still count the
# bytes of the input: the emoji takes 4, 辞書 begins at byte 4, then é and ¥.
status, out = trace("辞書 dictionary\n".encode("cp932"), "😀辞書é¥辞書".encode("utf-8"), "--text-encoding", "utf-8")
expect("UTF-8 text with a Shift-JIS dictionary", (status, out), (0,
       'byte 4: "辞書" -> "dictionary"  line 1\n'
       'byte 14: "辞書" -> "dictionary"  line 1\n'
       "2 replacements; the output:\n"
       "😀dictionaryé¥dictionary\n"))
# A UTF-8 dictionary's replacement with characters Shift-JIS lacks, the
# dictionary's encoding found: shown as themselves.
status, out = trace("カフェ café€\n".encode("utf-8"), "カフェ".encode("utf-8"), "--text-encoding", "utf-8")
expect("replacements Shift-JIS lacks", (status, out), (0,
       'byte 0: "カフェ" -> "café€"  line 1\n'
       "1 replacement; the output:\n"
       "café€\n"))
status, _ = trace(b"a b\n", b"ab\xff", "--text-encoding", "utf-8")
expect("invalid UTF-8 text", status, 1)

# The output is what durevo translate writes, shown in UTF-8.
glossary = os.path.join(SOURCE, "samples", "glossary.dic")
sample = os.path.join(SOURCE, "samples", "sample.txt")
translated = subprocess.run([DUREVO, "translate", "--dict", glossary, "--encoding", "cp932", sample],
                            stdout=subprocess.PIPE).stdout
traced = subprocess.run([DUREVO, "trace", "--dict", glossary, "--encoding", "cp932", sample], stdout=subprocess.PIPE).stdout.decode("utf-8")
expect("same output as translate", traced.partition("; the output:\n")[2].rstrip("\n"),
       translated.decode("cp932").rstrip("\n"))

# Several dictionaries: each replacement names its file and line; the
# earlier file wins, and a long line in the second shifts its pieces.
with tempfile.TemporaryDirectory() as tmp:
    first, second = os.path.join(tmp, "first.dic"), os.path.join(tmp, "second.dic")
    with open(first, "wb") as f:
        f.write(b"ab X\ncd Y\n")
    with open(second, "wb") as f:
        f.write(b"ab W\n" + b"k " + b"v" * 1021 + b"\n" + b"ef Z\n")
    p = subprocess.run([DUREVO, "trace", "--encoding", "cp932", "--dict", first, "--dict", second],
                       input=b"abcdef", stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    expect("several dictionaries", (p.returncode, p.stdout.decode("utf-8").replace(tmp + "/", "")), (0,
           'byte 0: "ab" -> "X"  first.dic:1\n'
           'byte 2: "cd" -> "Y"  first.dic:2\n'
           'byte 4: "ef" -> "Z"  second.dic:3 (piece 4)\n'
           "3 replacements; the output:\n"
           "XYZ\n"))
    p = subprocess.run([DUREVO, "trace", "--dict", first, "--dict", os.path.join(tmp, "none.dic")],
                       input=b"ab", stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    expect("a later dictionary missing", (p.returncode, p.stdout), (1, b""))

# A load that does not reach the end of its data, and usage errors.
status, _ = trace(b"", b"", "--dict", "/nonexistent/x.dic")
expect("missing dictionary", status, 1)
for args in ([], ["--dict"], ["--dict", "x", "--format", "json"], ["--dict", "x", "a", "b"]):
    p = subprocess.run([DUREVO, "trace", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    expect("usage %s" % args, p.returncode, 2)

for failure in FAILURES:
    print("FAIL:", failure)
sys.exit(1 if FAILURES else 0)
