#!/usr/bin/env python3
"""Times orolift-view on realistic files; run by bench/run_view.sh.

    view_bench.py BUILD_FOLDER

Expects orolift, make_tiles and orolift-view at the top of BUILD_FOLDER. Lays out the four tiles of
cell 401/116 and the sources of 100,000 and 1,000,000 points of bench/bench.py in
BUILD_FOLDER/bench-data (kept for the next run), converts each with heights from the tiles
(piped answers: Enter, the source, the tile folder) to get its TEMP1.TMP and OUTPUT.ASM, then
times with warm caches, as the median of several whole runs:

  TEMP1.TMP            the default picture: polygons, marks, dots only up to 100,000 points
  TEMP1.TMP --tiles    the same over the shaded relief
  OUTPUT.ASM           an output, heights 0..255
  source               the LWM2 source, drawn flat
  TEMP1.TMP --points all   a dot and a tooltip for every point

and gives the size of each picture and the peak resident memory (/usr/bin/time -v). The goal:
a 1,000,000-point file gives a picture of at most 60 MB in at most 2 s. Prints the table and
writes it to BUILD_FOLDER/view_bench.md.
"""

import os
import shutil
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bench  # noqa: E402  the data and the timing of the converter's benchmark

SIZES = [(100_000, "P100K.LWM", 7), (1_000_000, "P1M.LWM", 5)]
RUNS = [
    ("TEMP1.TMP", ["TEMP1.TMP"]),
    ("TEMP1.TMP --tiles", ["TEMP1.TMP", "--tiles", "tiles"]),
    ("OUTPUT.ASM", ["OUTPUT.ASM"]),
    ("source", ["{source}"]),
    ("TEMP1.TMP --points all", ["TEMP1.TMP", "--points", "all"]),
]
PICTURE = "PICTURE.svg"
GOAL_BYTES = 60_000_000
GOAL_SECONDS = 2.0


def measure(build, data, points, name, reps):
    view = os.path.join(build, "orolift-view")
    work = os.path.join(data, f"view-{name.split('.')[0].lower()}")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(os.path.join(data, name), work)
    os.symlink(os.path.join(data, "tiles"), os.path.join(work, "tiles"))
    bench.run_quietly([os.path.join(build, "orolift")], work, f"\n{name}\ntiles\n")

    results = []
    for label, arguments in RUNS:
        args = [view, *(a.format(source=name) for a in arguments), "-o", PICTURE]
        times = [bench.timed(args, work) for _ in range(reps + 1)][1:]  # the first warms up
        size = os.path.getsize(os.path.join(work, PICTURE))
        rss = bench.peak_rss_kib(args, work, None, lambda: None)
        results.append({
            "label": label,
            "time": statistics.median(t for t, _ in times),
            "cpu": statistics.median(c for _, c in times),
            "size": size,
            "rss": rss,
        })
    sizes = {"TEMP1.TMP": os.path.getsize(os.path.join(work, "TEMP1.TMP"))}
    return results, sizes


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: view_bench.py BUILD_FOLDER")
    build = os.path.abspath(sys.argv[1])
    data = os.path.join(build, "bench-data")
    os.makedirs(data, exist_ok=True)
    bench.prepare(build, data)

    rows = ["| points | file | median s | processor s | picture MB | peak RSS MiB |",
            "|---:|---|---:|---:|---:|---:|"]
    goals = []
    notes = []
    for points, name, reps in SIZES:
        results, sizes = measure(build, data, points, name, reps)
        notes.append(f"{points:,} points: TEMP1.TMP {sizes['TEMP1.TMP']:,} bytes")
        for r in results:
            rows.append(f"| {points:,} | {r['label']} | {r['time']:.3f} | {r['cpu']:.3f} | "
                        f"{r['size'] / 1e6:.1f} | {r['rss'] / 1024:.1f} |")
        if points == 1_000_000:
            for r in results[:2]:
                met = r["size"] <= GOAL_BYTES and r["time"] <= GOAL_SECONDS
                goals.append(f"- [{'x' if met else ' '}] {r['label']} of 1,000,000 points: a "
                             f"picture of at most 60 MB in at most 2 s: {r['size'] / 1e6:.1f} "
                             f"MB in {r['time']:.3f} s")

    text = "\n".join([
        "# Benchmark of orolift-view", "",
        f"Cell 401/116, all four tiles; {len(os.sched_getaffinity(0))} processors (nproc), "
        f"load average {os.getloadavg()[0]:.2f} at the end; {'; '.join(notes)}. Times are "
        "medians of whole runs, elapsed (the goal) and processor time (user and system); a "
        "picture MB is 1,000,000 bytes.", "",
        *rows, "", "## Goals", "", *goals, ""])
    with open(os.path.join(build, "view_bench.md"), "w") as out:
        out.write(text)
    print(text)
    print(f"written to {os.path.join(build, 'view_bench.md')}")


if __name__ == "__main__":
    main()
