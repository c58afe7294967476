#!/usr/bin/env python3
"""A program's manual page against its --help: the same options, and a page man renders.

    check_page.py PROGRAM PAGE [MAN]

PROGRAM is the program built, PAGE its manual page in roff (made by scdoc from its source).
Every option that `PROGRAM --help` lists must be in the section OPTIONS of the page, and no
other. With MAN (the man program; "" when there is none), the page is also rendered with
`MANWIDTH=80 man --warnings -l PAGE`, which must warn of nothing.
"""

import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")


def help_options(text):
    """The options of a --help text: those named at the start of its lines of options.

    A line of options begins, after its indent, with an option; its first column (up to two
    spaces or the end) names the option and its aliases, such as "-j N, --jobs N" or
    "-h,--help". A help without such lines (a usage line alone, "orolift --help|--version")
    gives every option it names.
    """
    found = []
    for line in text.splitlines():
        stripped = line.lstrip()
        if not stripped.startswith("-") or stripped == line:
            continue
        column = re.split(r"\s{2,}", stripped, maxsplit=1)[0]
        found += OPTION.findall(column)
    return found or OPTION.findall(text)


def page_options(roff):
    """The options of the section OPTIONS of a page made by scdoc: its item lines, each a line
    of bold names (\\fB--jobs\\fR) followed by the indent of the item's text."""
    lines = roff.splitlines()
    found = []
    section = ""
    for at, line in enumerate(lines):
        if line.startswith(".SH "):
            section = line[4:].strip().strip('"')
            continue
        if section != "OPTIONS" or not line.startswith("\\fB-"):
            continue
        if at + 1 < len(lines) and lines[at + 1].startswith(".RS"):
            found += re.findall(r"\\fB(--?[A-Za-z][\w-]*)\\fR", line)
    return found


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    program, page = sys.argv[1], sys.argv[2]
    man = sys.argv[3] if len(sys.argv) == 4 else ""
    name = os.path.basename(program)
    run = subprocess.run([program, "--help"], stdin=subprocess.DEVNULL, capture_output=True,
                         text=True, errors="replace", timeout=60)
    if run.returncode != 0:
        print(f"{name} --help ended with status {run.returncode}:\n{run.stdout}{run.stderr}")
        return 1
    in_help = set(help_options(run.stdout))
    with open(page, encoding="utf-8") as f:
        in_page = set(page_options(f.read()))
    failed = False
    if in_help - in_page:
        print(f"{name}: in --help but not in the page {page}: {' '.join(sorted(in_help - in_page))}")
        failed = True
    if in_page - in_help:
        print(f"{name}: in the page {page} but not in --help: {' '.join(sorted(in_page - in_help))}")
        failed = True
    if man:
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat", PAGER="cat")
        render = subprocess.run([man, "--warnings", "-l", page], env=env, capture_output=True,
                                text=True, errors="replace", timeout=60)
        if render.returncode != 0 or render.stderr:
            print(f"{name}: man --warnings -l {page} (status {render.returncode}):\n{render.stderr}")
            failed = True
    if failed:
        print(f"--help of {name}:\n{run.stdout}")
        return 1
    print(f"{name}: the page lists the {len(in_help)} options of --help: {' '.join(sorted(in_help))}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
