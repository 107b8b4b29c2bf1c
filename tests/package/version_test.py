#!/usr/bin/env python3
"""durevo --version prints the project's version, the one in the top CMakeLists.txt."""
import re
import subprocess
import sys

DUREVO, SOURCE = sys.argv[1], sys.argv[2]

with open(SOURCE + "/CMakeLists.txt") as f:
    version = re.search(r"project\(Durevo VERSION (\d+\.\d+\.\d+)", f.read()).group(1)
p = subprocess.run([DUREVO, "--version"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
failures = []
if p.returncode != 0:
    failures.append("exit status %d, wanted 0" % p.returncode)
if p.stdout != ("durevo %s\n" % version).encode():
    failures.append("standard output %r, wanted %r" % (p.stdout, "durevo %s\n" % version))
if p.stderr:
    failures.append("standard error %r, wanted nothing" % p.stderr)
# The help names the option, so a user who asks for help finds it.
help_text = subprocess.run([DUREVO, "--help"], stdout=subprocess.PIPE).stdout.decode()
if "--version" not in help_text:
    failures.append("durevo --help does not mention --version")
for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
