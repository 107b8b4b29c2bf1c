#!/usr/bin/env python3
"""Makes the user's guide, one self-contained HTML page, from docs/guide.md.

Usage: guide_html.py SOURCE.md OUTPUT.html VERSION

Needs Python-Markdown (Debian's python3-markdown). The page has its contents
after the title, every heading an anchor, and the version at its end."""
import html
import re
import sys

try:
    import markdown
except ImportError:
    sys.exit("guide_html.py: Python-Markdown is missing (Debian: apt-get install python3-markdown)")

STYLE = """\
body { font-family: sans-serif; max-width: 48em; margin: 1em auto; padding: 0 1em; line-height: 1.45; }
code, pre { font-family: monospace; background: #f4f4f4; }
pre { padding: 0.5em; overflow-x: auto; }
table { border-collapse: collapse; margin: 0.5em 0; }
td, th { border: 1px solid #ccc; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
nav { border: 1px solid #ccc; padding: 0 1em; display: inline-block; }
footer { margin-top: 2em; color: #555; font-size: 90%; }"""


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: guide_html.py SOURCE.md OUTPUT.html VERSION")
    source, output, version = sys.argv[1:]
    with open(source, encoding="utf-8") as f:
        text = f.read()
    title = re.search(r"^# (.+)$", text, re.M)
    if not title:
        sys.exit("guide_html.py: %s has no title line ('# ...')" % source)
    # The title is the page's own; the contents follow it.
    text = text.replace(title.group(0), "", 1)
    md = markdown.Markdown(extensions=["tables", "fenced_code", "toc"],
                           extension_configs={"toc": {"toc_depth": "2-3"}})
    body = md.convert(text)
    page = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title>
<style>
{style}
</style>
</head>
<body>
<h1>{title}</h1>
<nav>
<p><strong>Contents</strong></p>
{toc}
</nav>
{body}
<footer><p>Durevo {version}</p></footer>
</body>
</html>
""".format(title=html.escape(title.group(1)), style=STYLE, toc=md.toc, body=body,
           version=html.escape(version))
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


main()
