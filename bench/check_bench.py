#!/usr/bin/env python3
"""Peak memory and wall time of orolift-check on large inputs; run by bench/check.sh.

    check_bench.py BUILD_FOLDER [BEFORE_BINARY]

Makes, in BUILD_FOLDER/bench-check (kept for the next run):

  polygons      a source of 666,667 polygons of three points, each point outside its area:
                2,000,001 findings, each written as soon as its line is read
  one polygon   a source of one polygon whose count is one short of its 2,000,001 points, each
                outside its area: every finding waits for the count, told at the header's line,
                most of them in a temporary file
  sparse        a file of 2 GiB of NULs (truncate), which the converter reads as one empty line

and runs orolift-check --no-heights on each, in lines and with --json, under /usr/bin/time -v
(the maximum resident set size), each run capped at 60 s; BEFORE_BINARY, another build of
orolift-check, is run the same way for comparison. The console of each run goes to a file,
compared between the two programs. Prints the table and writes it to
BUILD_FOLDER/check-bench.md.
"""

import filecmp
import os
import re
import subprocess
import sys
import time

FINDINGS = 2_000_000
SPARSE = 2 << 30
CAP = 60


def make_inputs(folder):
    os.makedirs(folder, exist_ok=True)
    cell = b"lwmcellid        16, 401, 116\r\n"
    polygons = os.path.join(folder, "POLYGONS.LWM")
    if not os.path.exists(polygons):
        block = b"lwmpoly2 3, 0, 0, 0\r\n" + b"lwmpoint 300, 5\r\n" * 3
        with open(polygons, "wb") as out:
            out.write(cell)
            for _ in range(0, FINDINGS + 1, 3):
                out.write(block)
    one = os.path.join(folder, "ONEPOLY.LWM")
    if not os.path.exists(one):
        with open(one, "wb") as out:
            out.write(cell + b"lwmpoly2 %d, 0, 0, 0\r\n" % FINDINGS)
            line = b"lwmpoint 300, 5\r\n"
            for _ in range((FINDINGS + 1) // 1000):
                out.write(line * 1000)
            out.write(line * ((FINDINGS + 1) % 1000))
    sparse = os.path.join(folder, "SPARSE.LWM")
    if not os.path.exists(sparse):
        with open(sparse, "wb") as out:
            out.truncate(SPARSE)
    return [("polygons", polygons), ("one polygon", one), ("sparse", sparse)]


def run(binary, arguments, console):
    started = time.monotonic()
    with open(console, "wb") as out:
        done = subprocess.run(
            ["/usr/bin/time", "-v", "timeout", str(CAP), binary] + arguments,
            stdout=out, stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - started
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", done.stderr)
    status = re.search(r"Exit status: (\d+)", done.stderr)
    code = int(status.group(1)) if status else -1
    return seconds, int(rss.group(1)) if rss else 0, code


def main():
    build = sys.argv[1]
    programs = [("after", os.path.join(build, "orolift-check"))]
    if len(sys.argv) > 2:
        programs.insert(0, ("before", sys.argv[2]))
    folder = os.path.join(build, "bench-check")
    rows = ["| input | size | report | program | wall s | max RSS MB | status |",
            "|---|---|---|---|---|---|---|"]
    for name, path in make_inputs(folder):
        size = os.path.getsize(path) / 1e6
        for report, options in (("lines", []), ("json", ["--json"])):
            consoles = []
            for program, binary in programs:
                console = os.path.join(folder, "%s-%s-%s.out" % (program, name.replace(" ", ""), report))
                seconds, rss, code = run(binary, ["--no-heights"] + options + [path], console)
                consoles.append(console)
                timed_out = " (capped)" if code == 124 else ""
                rows.append("| %s | %.0f MB | %s | %s | %.2f%s | %.0f | %d |" %
                            (name, size, report, program, seconds, timed_out, rss / 1024, code))
                print(rows[-1], flush=True)
            if len(consoles) == 2 and report == "lines" and not filecmp.cmp(*consoles, shallow=False):
                print("  the consoles of %s differ (a capped run writes none)" % name)
    table = "\n".join(rows) + "\n"
    with open(os.path.join(build, "check-bench.md"), "w") as out:
        out.write(table)
    print(table)


if __name__ == "__main__":
    main()
