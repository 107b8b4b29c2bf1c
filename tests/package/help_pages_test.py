#!/usr/bin/env python3
"""The Windows help pages and the user's guide: every link inside them leads
to a part that exists, each page the Help commands open is shipped, and the
installer installs and removes the same files that the zip holds.

Usage: help_pages_test.py SOURCE_DIR GUIDE_HTML (the user's guide as the build
made it from docs/guide.md)."""
import html.parser
import os
import re
import sys

SOURCE, GUIDE = sys.argv[1], sys.argv[2]
WINDOWS = os.path.join(SOURCE, "packaging", "windows")
FAILURES = []


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links = set(), []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids.add(attrs["id"])
        if tag == "a" and "href" in attrs:
            self.links.append(attrs["href"])
        if tag == "meta" and attrs.get("http-equiv") == "refresh":
            self.links.append(attrs["content"].split("url=", 1)[1])


pages = {}
for name in sorted(os.listdir(WINDOWS)):
    if name.endswith(".html"):
        parser = Links()
        with open(os.path.join(WINDOWS, name), encoding="utf-8") as f:
            parser.feed(f.read())
        pages[name] = parser
# The download ships the guide beside the help pages (scripts/package.sh).
parser = Links()
with open(GUIDE, encoding="utf-8") as f:
    parser.feed(f.read())
pages["guide.html"] = parser
if len(parser.ids) < 5:
    FAILURES.append("the guide %s has %d parts" % (GUIDE, len(parser.ids)))

for name, page in pages.items():
    for link in page.links:
        target, _, part = link.partition("#")
        target = target or name
        if target not in pages:
            FAILURES.append("%s links to %s, which is not shipped" % (name, link))
        elif part and part not in pages[target].ids:
            FAILURES.append("%s links to %s, which has no part %r" % (name, target, part))

with open(os.path.join(SOURCE, "platform", "win32", "help_win32.cpp"), encoding="utf-8") as f:
    opened = set(re.findall(r'L"([\w-]+\.html)"', f.read()))
if not opened or opened - set(pages):
    FAILURES.append("the Help commands open %s; shipped: %s" % (sorted(opened), sorted(pages)))

# The zip's files, as scripts/package.sh stages them, against the installer's.
with open(os.path.join(WINDOWS, "durevo.nsi"), encoding="utf-8") as f:
    nsi = f.read()
installed = re.findall(r'File "\$\{STAGE\}/([^"]+)"', nsi)
removed = re.findall(r'Delete "\$INSTDIR\\([^"]+)"', nsi)
staged = sorted(["durevo.exe", "glossary.dic", "sample.txt", "README.txt", "LICENSE.txt"] + list(pages))
if sorted(installed) != staged:
    FAILURES.append("the installer installs %s, the zip holds %s" % (sorted(installed), staged))
if sorted(removed) != sorted(installed + ["uninstall.exe"]):
    FAILURES.append("the uninstaller removes %s, the installer writes %s" % (sorted(removed), sorted(installed)))

for f in FAILURES:
    print("FAIL", f)
sys.exit(1 if FAILURES else 0)
