#!/usr/bin/env python3
"""Times orolift-batch against a shell loop of converter runs; run by bench/batch.sh.

    batch_bench.py BUILD_FOLDER

Expects orolift, orolift-batch, make_tiles and bench/busy_loop in BUILD_FOLDER. Lays out the
four tiles of cell 401/116 and 100 sources of 10,000 points (bench/make_source.py, one seed
each) in BUILD_FOLDER/bench-batch (kept for the next run), then times, interleaved so that a
change of load on the machine hits all of them alike:

  shell loop      what a user writes today: for every source a folder of its own, the source
                  linked into it, the converter run there with its answers piped, its closing
                  line looked for, the output renamed after the source, the folder removed
  xargs -P N      the same steps for each source, N at once: what running them side by side
                  gives without the batch
  batch -j J      orolift-batch --tiles on all 100 sources, J conversions at once, for J from 1
                  to the number of cores

Each time is the median of several whole runs; every run writes into an empty output folder.
The outputs of every run are compared with those of the shell loop. Two ceilings are measured
too: the converter alone (shells that do nothing but run it on their share of the sources, one
and as many as there are cores at once), and the machine's own: as many busy loops at once as
there are cores, against one. Prints the table
and writes it, with the goals, to BUILD_FOLDER/batch-bench.md.
"""

import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = 100
POINTS = 10_000
REPS = 7

# One source, as the shell loop and xargs convert it: $1 the source, $2 the tile folder, $3 the
# scratch folder, $4 the output folder, $5 the converter.
STEP = r"""#!/bin/sh
set -e
name=$(basename "$1")
work="$3/$name.d"
mkdir "$work"
ln -s "$1" "$work/$name"
(cd "$work" && printf '\n%s\n%s\n' "$name" "$2" | "$5" > console)
grep -q '           OUTPUT is to file  :' "$work/console"
mv "$work/OUTPUT.ASM" "$4/${name%.*}.ASM"
rm -rf "$work"
"""

# The converter runs alone, as a ceiling: $1 a folder holding the sources it converts, one
# after the other, with nothing else done for them; its outputs pile up there as OUTPUTn.ASM.
BARE = r"""#!/bin/sh
cd "$1"
for source in *.LWM; do
  printf '\n%s\n%s\n' "$source" "$2" | "$3" > /dev/null
done
"""

LOOP = r"""#!/bin/sh
set -e
for source in "$1"/*.LWM; do
  "$(dirname "$0")/step.sh" "$source" "$2" "$3" "$4" "$5"
done
"""


def run_quietly(args, cwd=None):
    result = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"bench: {' '.join(args)} failed ({result.returncode}):\n{result.stdout}"
                 f"{result.stderr}")
    return result


def prepare(build, data):
    tiles = os.path.join(data, "tiles")
    if not os.path.exists(os.path.join(tiles, "N48E008.DEM")):
        os.makedirs(tiles, exist_ok=True)
        run_quietly([os.path.join(build, "make_tiles"), tiles, "7", "49", "8", "49", "7", "48",
                     "8", "48"])
    sources = os.path.join(data, "sources")
    os.makedirs(sources, exist_ok=True)
    generator = os.path.join(HERE, "make_source.py")
    for seed in range(1, SOURCES + 1):
        path = os.path.join(sources, f"S{seed:03}.LWM")
        if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(generator):
            run_quietly([sys.executable, generator, str(POINTS), path, str(seed)])
    for name, text in [("step.sh", STEP), ("loop.sh", LOOP), ("bare.sh", BARE)]:
        path = os.path.join(data, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
    return tiles, sources


def digest(folder):
    """One digest of every output in `folder`, by name."""
    total = hashlib.sha256()
    for name in sorted(os.listdir(folder)):
        if name.endswith(".ASM"):
            with open(os.path.join(folder, name), "rb") as f:
                total.update(name.encode() + b"\0" + hashlib.sha256(f.read()).digest())
    return total.hexdigest()[:16]


def timed(args, out, cwd):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    start = time.perf_counter()
    run_quietly(args, cwd)
    return time.perf_counter() - start


def bare(data, sources, tiles, converter, streams):
    """The converter alone on every source, in `streams` shells at once, each with a folder of
    its own holding its share of the sources; returns the elapsed time."""
    names = sorted(os.listdir(sources))
    folders = []
    for stream in range(streams):
        folder = os.path.join(data, "bare", str(stream))
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name in names[stream::streams]:
            os.symlink(os.path.join(sources, name), os.path.join(folder, name))
        folders.append(folder)
    start = time.perf_counter()
    children = [subprocess.Popen([os.path.join(data, "bare.sh"), folder, tiles, converter])
                for folder in folders]
    for child in children:
        child.wait()
    elapsed = time.perf_counter() - start
    shutil.rmtree(os.path.join(data, "bare"), ignore_errors=True)
    return elapsed


def ceiling(build, cores):
    """How many busy loops, run as many at once as there are cores, do in the time of one."""
    loop = os.path.join(build, "bench", "busy_loop")
    rounds = "3000000000"

    def once(count):
        start = time.perf_counter()
        children = [subprocess.Popen([loop, rounds]) for _ in range(count)]
        for child in children:
            child.wait()
        return time.perf_counter() - start

    one = statistics.median(once(1) for _ in range(3))
    many = statistics.median(once(cores) for _ in range(3))
    return one, many, cores * one / many


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: batch_bench.py BUILD_FOLDER")
    build = os.path.abspath(sys.argv[1])
    data = os.path.join(build, "bench-batch")
    os.makedirs(data, exist_ok=True)
    tiles, sources = prepare(build, data)
    converter = os.path.join(build, "orolift")
    batch = os.path.join(build, "orolift-batch")
    cores = os.cpu_count() or 1
    scratch = os.path.join(data, "scratch")
    out = os.path.join(data, "out")
    load = os.getloadavg()[0]

    jobs = sorted({1, cores} | {j for j in (2, 4, 8) if j < cores})
    runs = {"shell loop": [os.path.join(data, "loop.sh"), sources, tiles, scratch, out, converter],
            f"xargs -P {cores}": ["sh", "-c",
                                  f"ls {sources}/*.LWM | xargs -P {cores} -I SRC "
                                  f"{data}/step.sh SRC {tiles} {scratch} {out} {converter}"]}
    for j in jobs:
        runs[f"batch -j {j}"] = [batch, "--tiles", tiles, "--out", out, "-j", str(j), sources]

    times = {name: [] for name in runs}
    digests = {}
    for rep in range(REPS + 1):  # the first round fills the caches
        for name, args in runs.items():
            shutil.rmtree(scratch, ignore_errors=True)
            os.makedirs(scratch)
            elapsed = timed(args, out, data)
            if rep > 0:
                times[name].append(elapsed)
            digests[name] = digest(out)
    median = {name: statistics.median(values) for name, values in times.items()}
    one, many, machine = ceiling(build, cores)
    alone = {streams: statistics.median(bare(data, sources, tiles, converter, streams)
                                        for _ in range(REPS))
             for streams in (1, cores)}

    loop = median["shell loop"]
    single = median["batch -j 1"]
    full = median[f"batch -j {cores}"]
    rows = [f"| run | median s | sources/s | vs shell loop | vs batch -j 1 | of {cores} cores |",
            "|---|---:|---:|---:|---:|---:|"]
    for name in runs:
        t = median[name]
        if name.startswith("batch"):
            j = int(name.split()[-1])
            scale = f"{single / t:.2f}x | {single / t / j:.2f} of {j}"
        elif name.startswith("xargs"):
            scale = f" | {loop / t / cores:.2f} of {cores}"
        else:
            scale = " | "
        rows.append(f"| {name} | {t:.3f} | {SOURCES / t:,.0f} | {loop / t:.2f}x | {scale} |")

    for streams, t in alone.items():
        rows.append(f"| converter alone, {streams} at once | {t:.3f} | {SOURCES / t:,.0f} | "
                    f"{loop / t:.2f}x | {alone[1] / t:.2f}x | {alone[1] / t / streams:.2f} of "
                    f"{streams} |")

    goals = []

    def goal(text, met):
        goals.append(f"- [{'x' if met else ' '}] {text}")

    goal(f"batch -j 1 at least as fast as the shell loop: {single:.3f} s against {loop:.3f} s",
         single <= loop)
    goal(f"batch -j {cores} at least 0.7 x {cores} = {0.7 * cores:.1f} times batch -j 1: "
         f"{single / full:.2f} times", single / full >= 0.7 * cores)
    same = len(set(digests.values())) == 1
    goal(f"every run wrote the same outputs as the shell loop (digest {digests['shell loop']})",
         same)

    notes = [
        f"- {SOURCES} sources of {POINTS:,} points (cell 401/116, four tiles), the median of {REPS} "
        f"runs each; {cores} cores (nproc); load average {load:.2f} when the benchmark started.",
        f"- The machine's own ceiling: {cores} busy loops at once take {many:.3f} s, one alone "
        f"{one:.3f} s, so the cores together do {machine:.2f} times the work of one "
        f"({machine / cores:.2f} of {cores}).",
        f"- One conversion of {POINTS:,} points takes about {single / SOURCES * 1000:.1f} ms in "
        f"the batch on one core, the converter's start and its two synced files included.",
        f"- The converter alone (the last rows: each of so many shells runs the converter on its "
        f"share of the sources, and nothing else) is the ceiling of any way to run it here: "
        f"{cores} at once do {alone[1] / alone[cores]:.2f} times the work of one; the batch on "
        f"{cores} cores reaches {alone[cores] / full:.2f} of that ceiling's speed.",
    ]
    text = "\n".join(rows) + "\n\n" + "\n".join(notes) + "\n\n" + "\n".join(goals) + "\n"
    print(text)
    with open(os.path.join(build, "batch-bench.md"), "w") as f:
        f.write("# orolift-batch against a shell loop of converter runs\n\n" + text)
    if not same:
        sys.exit("bench: the runs wrote different outputs: " + repr(digests))


if __name__ == "__main__":
    main()
