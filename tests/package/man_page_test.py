#!/usr/bin/env python3
"""durevo --help and the manual page durevo(1) list the same commands and options.

Compared: the commands of `durevo --help` and the page's COMMANDS section; each
command's usage line (`durevo COMMAND --help`, first line) and the page's
SYNOPSIS line for it, markup removed; every option that a help text names and
the page's OPTIONS section.
"""
import re
import subprocess
import sys

DUREVO, PAGE = sys.argv[1], sys.argv[2]
FAILURES = []
OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*|-[a-z])\b")


def run(*args):
    return subprocess.run([DUREVO, *args], stdout=subprocess.PIPE, check=False).stdout.decode()


def expect(name, got, want):
    if got != want:
        FAILURES.append("%s:\n  durevo --help: %s\n  manual page:   %s" % (name, want, got))


def sections(text):
    """The page's sections by name, each as its list of lines."""
    found, name = {}, None
    for line in text.splitlines():
        if line.startswith("# "):
            name = line[2:].strip()
            found[name] = []
        elif name:
            found[name].append(line)
    return found


def plain(scd):
    """A line of the page's source without its bold and underline markup."""
    return re.sub(r"[*_]", "", scd).replace("\\", "").strip()


with open(PAGE, encoding="utf-8") as f:
    page = sections(f.read())

# The commands, in their order.
top = run("--help")
help_commands = re.findall(r"^  ([a-z]+) ", top.split("Commands:")[1].split("\n\n")[0], re.M)
page_commands = [plain(l) for l in page["COMMANDS"] if re.match(r"^\*[a-z]+\*$", l)]
expect("commands", page_commands, help_commands)

# Each command's usage line against its synopsis, and against the line that
# durevo --help gives the command.
synopsis = {plain(l).split()[1]: plain(l) for l in page["SYNOPSIS"] if l.startswith("*durevo")}
help_options = set(OPTION.findall(top))
for command in help_commands:
    text = run(command, "--help")
    usage = text.splitlines()[0]
    expect("usage of " + command, synopsis.get(command), usage)
    listed = re.search(r"^  %s (.*)$" % command, top, re.M).group(1)
    expect("durevo --help's line for " + command, "durevo %s %s" % (command, listed), usage)
    help_options |= set(OPTION.findall(text))
expect("top-level synopsis", synopsis.get("--help"), "durevo --help | --version")

# Every option a help text names has an entry in OPTIONS, and every entry is
# named by some help text.
page_options = set()
for line in page["OPTIONS"]:
    if line.startswith("*-"):
        page_options |= set(OPTION.findall(plain(line)))
expect("options", sorted(page_options), sorted(help_options))

for f in FAILURES:
    print("FAIL", f)
if FAILURES:
    print("Update docs/man/durevo.1.scd to match the command's help (or the help to match the page).")
sys.exit(1 if FAILURES else 0)
