#!/usr/bin/env python3
"""The README's excerpt of the main job is what the main job prints: every line
of it, but the "..." that stand for what is left out, in its order."""
import subprocess
import sys

DESKTOP, SOURCE = sys.argv[1], sys.argv[2]

with open(SOURCE + "/README.md", encoding="utf-8") as f:
    readme = f.read()
section = readme.split("The main job builds", 1)[1].split("\n## ", 1)[0]
excerpt = [line for line in section.split("```\n", 2)[1].splitlines() if line != "..."]
transcript = subprocess.run([DESKTOP, SOURCE + "/samples/demo.scn"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, cwd=SOURCE).stdout.decode("utf-8").splitlines()

at = 0
for line in excerpt:
    try:
        at = transcript.index(line, at) + 1
    except ValueError:
        print("FAIL the README's excerpt of the main job has a line the transcript lacks (or out of order):")
        print("    " + line)
        sys.exit(1)
if len(excerpt) < 5:
    print("FAIL the excerpt was not found in the README")
    sys.exit(1)
