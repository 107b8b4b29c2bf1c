#!/usr/bin/env python3
"""durevo check --format json: well-formed UTF-8 with the documented fields,
in agreement with the text output and the exit status, on every fixture."""
import glob
import json
import os
import re
import subprocess
import sys
import tempfile

DUREVO, SOURCE = sys.argv[1], sys.argv[2]
FIXTURES = os.path.join(SOURCE, "tests", "fixtures", "check")
FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)


def run(*args):
    p = subprocess.run([DUREVO, *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return p.returncode, p.stdout


# The kinds the help documents are the only ones the output may use.
_, help_text = run("check", "--help")
help_text = help_text.decode("utf-8")
kinds_block = help_text.split("Kinds:", 1)[1].split("\n\n", 1)[0]
KINDS = set(k.strip() for k in kinds_block.replace("\n", " ").rstrip(".").split(","))
check(len(KINDS) == 17, "the help lists 17 kinds: %s" % sorted(KINDS))

TOP = {"file", "encoding", "completed", "findings", "summary", "table"}
FINDING = {"line", "piece", "severity", "kind", "message", "related_line"}
SUMMARY = {"pairs", "lines", "pieces", "errors", "warnings", "notes", "kinds"}
TABLE = {"buckets", "buckets_used", "entries", "entries_per_bucket", "longest_bucket", "longest_search", "worst_step"}
TEXT_LINE = re.compile(r"^(?P<file>.*?)(?::(?P<line>\d+)(?: \(piece (?P<piece>\d+)\))?)?: "
                       r"(?P<severity>error|warning|note): (?P<message>.*) \[(?P<kind>[a-z-]+)\]$")


def check_file(path, encoding="cp932"):
    name = os.path.basename(path)
    status, out = run("check", "--dict", path, "--encoding", encoding, "--format", "json")
    try:
        doc = json.loads(out.decode("utf-8", errors="strict"))
    except (UnicodeDecodeError, ValueError) as e:
        FAILURES.append("%s: not UTF-8 JSON: %s" % (name, e))
        return None
    check(set(doc) == TOP, "%s: top-level fields %s" % (name, sorted(doc)))
    check(doc["file"] == path and doc["encoding"] == encoding, "%s: file and encoding" % name)
    worst = False
    for f in doc["findings"]:
        check(set(f) == FINDING, "%s: finding fields %s" % (name, sorted(f)))
        check(all(isinstance(f[k], int) for k in ("line", "piece", "related_line")), "%s: numbers" % name)
        check(f["severity"] in ("error", "warning", "note"), "%s: severity %r" % (name, f["severity"]))
        check(f["kind"] in KINDS, "%s: undocumented kind %r" % (name, f["kind"]))
        check(f["message"] and "\n" not in f["message"], "%s: one-line message" % name)
        check(f["line"] != 0 or f["piece"] == 0, "%s: a file-wide finding has no piece" % name)
        worst = worst or f["severity"] != "note"
    lines = [f["line"] for f in doc["findings"]]
    check(lines == sorted(lines), "%s: findings in order of line" % name)

    s = doc["summary"]
    check(set(s) == SUMMARY, "%s: summary fields %s" % (name, sorted(s)))
    for severity, key in (("error", "errors"), ("warning", "warnings"), ("note", "notes")):
        check(s[key] == sum(f["severity"] == severity for f in doc["findings"]), "%s: %s count" % (name, key))
    by_kind = {}
    for f in doc["findings"]:
        by_kind[f["kind"]] = by_kind.get(f["kind"], 0) + 1
    check(s["kinds"] == by_kind, "%s: kinds %s" % (name, s["kinds"]))

    t = doc["table"]
    check(set(t) == TABLE, "%s: table fields %s" % (name, sorted(t)))
    check(t["buckets"] == 691 and t["entries"] == s["pairs"], "%s: table entries" % name)
    per_bucket = {int(k): v for k, v in t["entries_per_bucket"].items()}
    check(sum(k * v for k, v in per_bucket.items()) == t["entries"], "%s: entries per bucket" % name)
    check(sum(per_bucket.values()) == t["buckets_used"], "%s: buckets used" % name)
    check(t["longest_bucket"]["entries"] == max(per_bucket, default=0), "%s: longest bucket" % name)
    # One step reads no more than the longest search string, which a walk of
    # its bucket's list would compare too.
    check(t["longest_search"]["bytes"] <= t["worst_step"]["byte_comparisons"], "%s: longest search" % name)
    check(status == (1 if worst or not doc["completed"] else 0), "%s: exit status %d" % (name, status))

    # The text output says the same, finding for finding.
    _, text = run("check", "--dict", path, "--encoding", encoding)
    shown = [m.groupdict() for m in map(TEXT_LINE.match, text.decode("utf-8").splitlines()) if m]
    check(len(shown) == len(doc["findings"]), "%s: text shows %d findings" % (name, len(shown)))
    for got, f in zip(shown, doc["findings"]):
        line = int(got["line"] or 0)
        piece = int(got["piece"] or line)
        check((line, piece, got["severity"], got["kind"], got["message"]) ==
              (f["line"], f["piece"], f["severity"], f["kind"], f["message"]), "%s: text %r" % (name, got))
    return doc


docs = {os.path.basename(p): check_file(p) for p in sorted(glob.glob(os.path.join(FIXTURES, "*.dic")))}
check(len(docs) >= 18, "fixtures found: %d" % len(docs))
sample = check_file(os.path.join(SOURCE, "samples", "glossary.dic"))
check(sample and sample["findings"] == [] and sample["summary"]["pairs"] == 20, "the sample glossary is clean")
check_file(os.path.join(FIXTURES, "utf8.dic"), "utf-8")

dup = docs.get("duplicate.dic")
if dup:
    got = [(f["line"], f["piece"], f["severity"], f["kind"], f["related_line"]) for f in dup["findings"]]
    check(got == [(3, 3, "warning", "duplicate", 1), (4, 4, "note", "duplicate", 1)], "duplicate.dic: %s" % got)
split = docs.get("split_character.dic")
if split:
    check("\u8868" in split["findings"][0]["message"], "split_character.dic: the character shown as UTF-8")
long_line = docs.get("long_line.dic")
if long_line:
    check([(f["line"], f["piece"]) for f in long_line["findings"]] == [(2, 2), (3, 4), (5, 7), (6, 8)],
          "long_line.dic: lines and pieces")

for args in (["check"], ["check", "--dict"], ["check", "--dict", "x", "--format", "xml"],
             ["check", "--dict", "x", "--bogus"], ["check", "--dict", "x", "input"]):
    status, _ = run(*args)
    check(status == 2, "%s: usage error, status %d" % (" ".join(args), status))
status, out = run("check", "--dict", os.path.join(FIXTURES, "absent.dic"), "--format", "json")
doc = json.loads(out.decode("utf-8"))
check(status == 1 and not doc["completed"] and doc["findings"][0]["kind"] == "loader-error", "a missing file")

# A path that is not valid UTF-8 (an overlong form, a lone lead byte, an
# encoded surrogate) still gives strict UTF-8 JSON, each bad byte as U+FFFD.
bad = os.fsencode(FIXTURES) + b"/absent-\xe0\x80\xaf-\xc3-\xed\xa0\x80.dic"
status, out = run("check", "--dict", bad, "--format", "json")
try:
    doc = json.loads(out.decode("utf-8", errors="strict"))
    check(doc["file"].endswith("absent-\ufffd\ufffd\ufffd-\ufffd-\ufffd\ufffd\ufffd.dic"), "bad path: %r" % doc["file"])
except (UnicodeDecodeError, ValueError) as e:
    check(False, "a path that is not UTF-8 gives JSON that parses: %s" % e)

# --severity leaves out the findings below it, in JSON and in text; the
# summary still counts them all. --name=VALUE is --name VALUE.
dup_path = os.path.join(FIXTURES, "duplicate.dic")
status, out = run("check", "--dict=" + dup_path, "--format=json", "--severity", "warning")
doc = json.loads(out.decode("utf-8"))
check(status == 1 and [f["severity"] for f in doc["findings"]] == ["warning"], "--severity warning: %s" % doc["findings"])
check(doc["summary"]["notes"] == 1 and doc["summary"]["warnings"] == 1, "--severity keeps the summary's counts")
_, text = run("check", "--dict", dup_path, "--severity=error")
text = text.decode("utf-8")
check(not TEXT_LINE.match(text.splitlines()[0]) and "2 findings below error not shown" in text,
      "--severity error in text: %r" % text)
for bad_args in (["--severity", "loud"], ["--help=yes"], ["--format"]):
    status, _ = run("check", "--dict", dup_path, *bad_args)
    check(status == 2, "%s: usage error, status %d" % (" ".join(bad_args), status))

# --dict - reads the dictionary from standard input: the same report, named so.
with open(dup_path, "rb") as f:
    piped = subprocess.run([DUREVO, "check", "--dict", "-", "--format", "json"], stdin=f, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE)
doc = json.loads(piped.stdout.decode("utf-8"))
check(doc["file"] == "standard input" and doc["findings"] == docs["duplicate.dic"]["findings"],
      "--dict -: %s" % doc)

# A pipe named by its path is read by the loader first: the file's own bytes
# cannot be had again, so the checks of them (here the 0x1A) are skipped and
# said to be, while the loader's findings stay. A regular file named so is
# checked in full.
eof_path = os.path.join(FIXTURES, "eof_marker.dic")
with open(eof_path, "rb") as f:
    eof_bytes = f.read()
piped = subprocess.run([DUREVO, "check", "--dict", "/dev/stdin"], input=eof_bytes, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE)
text = piped.stdout.decode("utf-8")
check("could not be read again" in text and "[eof-marker]" not in text and "1 pair loaded" in text,
      "a pipe: %r" % text)
with open(eof_path, "rb") as f:
    redirected = subprocess.run([DUREVO, "check", "--dict", "/dev/stdin"], stdin=f, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
text = redirected.stdout.decode("utf-8")
check("could not be read again" not in text and "[eof-marker]" in text, "a file on standard input: %r" % text)

# Several dictionaries: each file's report in order, a later file's pairs
# that an earlier one holds as "shadowed" (a warning when the replacement
# differs, a note when it is the same), naming both files' lines; then one
# table. JSON: {"files": [...], "table": ...}.
with tempfile.TemporaryDirectory() as tmp:
    first, second = os.path.join(tmp, "first.dic"), os.path.join(tmp, "second.dic")
    with open(first, "wb") as f:
        f.write(b"ab A\ncd C\nab A2\n")
    with open(second, "wb") as f:
        f.write(b"# mine\nab B\nef E\ncd C\nef E\n")
    status, out = run("check", "--dict", first, "--dict", second)
    text = out.decode("utf-8")
    check(status == 1, "several: status %d" % status)
    check(text.count("Summary:") == 2 and text.count("Table:") == 1, "several: two summaries, one table:\n" + text)
    for want in (first + ':3: warning: the search string "ab" is already on line 1: its replacement "A" wins, '
                 'and this line\'s "A2" is dropped [duplicate]\n',
                 second + ':2: warning: the search string "ab" is already in ' + first + ':1, an earlier dictionary: '
                 'its replacement "A" wins, and this line\'s "B" is dropped [shadowed]\n',
                 second + ':4: note: the search string "cd" is already in ' + first + ':2, an earlier dictionary: '
                 'this line repeats the same pair "C" and changes nothing [shadowed]\n',
                 second + ':5: note: the search string "ef" is already on line 3: this line repeats the same pair '
                 '"E" and changes nothing [duplicate]\n',
                 "Summary: 1 pair loaded from 5 lines", "Table: 3 entries"):
        check(want in text, "several: %r not in\n%s" % (want, text))
    status, out = run("check", "--dict", first, "--dict", second, "--format", "json")
    doc = json.loads(out.decode("utf-8"))
    check(set(doc) == {"files", "table"} and doc["table"]["entries"] == 3, "several JSON: %s" % sorted(doc))
    check([set(f) for f in doc["files"]] == [TOP - {"table"}] * 2, "several JSON: each file's fields")
    check([f["file"] for f in doc["files"]] == [first, second], "several JSON: the files in order")
    shadowed = [(f["line"], f["severity"], f["related_line"], f.get("related_file")) for f in doc["files"][1]["findings"]
                if f["kind"] == "shadowed"]
    check(shadowed == [(2, "warning", 1, first), (4, "note", 2, first)], "several JSON: %s" % shadowed)
    check(all("related_file" not in f for d in doc["files"] for f in d["findings"] if f["kind"] != "shadowed"),
          "related_file only on shadowed findings")
    check([d["summary"]["pairs"] for d in doc["files"]] == [2, 1], "several JSON: the pairs each file added")
    # Only notes: the same pair in both files is no fault.
    with open(second, "wb") as f:
        f.write(b"cd C\n")
    status, _ = run("check", "--dict", first, "--dict", second, "--severity", "note")
    check(status == 1, "the first file's duplicate still counts")
    with open(first, "wb") as f:
        f.write(b"cd C\n")
    status, _ = run("check", "--dict", first, "--dict", second)
    check(status == 0, "a shadowed same pair is a note: status %d" % status)

for failure in FAILURES:
    print("FAIL:", failure)
sys.exit(1 if FAILURES else 0)
