#!/usr/bin/env python3
"""Times the three conversions against the text floor; run by bench/run.sh.

    bench.py BUILD_FOLDER

Expects orolift, make_tiles and bench/text_floor in BUILD_FOLDER. Lays out the four tiles of
cell 401/116 and sources of 10,000, 100,000 and 1,000,000 points in BUILD_FOLDER/bench-data
(kept for the next run), then for every size times, with warm caches and interleaved so that a
change of load on the machine hits all of them alike:

  ReadHeights  piped answers: Enter, the source, the tile folder
  NoHeights    piped answers: 2, the source
  FromTemp     piped answers: t, a copy of the TEMP1.TMP that ReadHeights wrote
  floor        text_floor on the source (for ReadHeights and NoHeights) and on that TEMP1.TMP
               (for FromTemp): two line-by-line copies with fgets and fputs

Each time is the median of several runs of the whole process, elapsed and processor time
(user and system); every run writes new files. Peak resident memory comes from
one more run of each conversion under /usr/bin/time -v. Prints the table and writes it, with the
goals and the digests of the files written, to BUILD_FOLDER/bench.md.
"""

import hashlib
import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = [(10_000, "P10K.LWM", 15), (100_000, "P100K.LWM", 9), (1_000_000, "P1M.LWM", 7)]
MODES = ["ReadHeights", "NoHeights", "FromTemp"]
WRITTEN = ["TEMP1.TMP", "FLOOR1.TXT", "FLOOR2.TXT"]
ANSWERS = {
    "ReadHeights": "\n{source}\ntiles\n",
    "NoHeights": "2\n{source}\n",
    "FromTemp": "t\nTEMPRH.TMP\n",
}


def run_quietly(args, cwd, stdin_text=None):
    result = subprocess.run(args, cwd=cwd, input=stdin_text, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"bench: {' '.join(args)} failed ({result.returncode}):\n{result.stdout}"
                 f"{result.stderr}")
    return result


def clear_outputs(folder):
    """Removes what a run writes, so that every timed run writes new files: emptying a file
    that the system is still writing back from the run before waits for that write."""
    for name in os.listdir(folder):
        if (name.startswith("OUTPUT") and name.endswith(".ASM")) or name in WRITTEN:
            os.remove(os.path.join(folder, name))


def timed(args, cwd, stdin_text=None, before=None):
    """The elapsed time of one run and the processor time (user and system) that it took."""
    if before:
        before()
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    run_quietly(args, cwd, stdin_text)
    elapsed = time.perf_counter() - start
    now = resource.getrusage(resource.RUSAGE_CHILDREN)
    return elapsed, (now.ru_utime - used.ru_utime) + (now.ru_stime - used.ru_stime)


def peak_rss_kib(args, cwd, stdin_text, before):
    before()
    result = run_quietly(["/usr/bin/time", "-v", *args], cwd, stdin_text)
    for line in result.stderr.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1])
    sys.exit("bench: /usr/bin/time -v gave no peak resident memory")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def prepare(build, data):
    tiles = os.path.join(data, "tiles")
    if not os.path.exists(os.path.join(tiles, "N48E008.DEM")):
        os.makedirs(tiles, exist_ok=True)
        run_quietly([os.path.join(build, "make_tiles"), tiles, "7", "49", "8", "49", "7", "48",
                     "8", "48"], data)
    generator = os.path.join(HERE, "make_source.py")
    for points, name, _ in SIZES:
        path = os.path.join(data, name)
        if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(generator):
            run_quietly([sys.executable, generator, str(points), path], data)


def measure(build, data, points, name, reps):
    program = os.path.join(build, "orolift")
    floor = os.path.join(build, "bench", "text_floor")
    work = os.path.join(data, f"run-{name.split('.')[0].lower()}")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(os.path.join(data, name), work)
    os.symlink(os.path.join(data, "tiles"), os.path.join(work, "tiles"))
    cleared = lambda: clear_outputs(work)
    answers = {mode: text.format(source=name) for mode, text in ANSWERS.items()}

    # A first run of each fills the caches and leaves the files that the others read.
    run_quietly([program], work, answers["ReadHeights"])
    shutil.copy(os.path.join(work, "TEMP1.TMP"), os.path.join(work, "TEMPRH.TMP"))
    digests = {"ReadHeights TEMP1.TMP": digest(os.path.join(work, "TEMP1.TMP")),
               "ReadHeights OUTPUT.ASM": digest(os.path.join(work, "OUTPUT.ASM"))}
    floor_source = [floor, name, "FLOOR1.TXT", "FLOOR2.TXT"]
    floor_temp = [floor, "TEMPRH.TMP", "FLOOR1.TXT", "FLOOR2.TXT"]

    times = {key: [] for key in MODES + ["floor", "floor of TEMP1.TMP"]}
    for _ in range(reps + 1):
        times["floor"].append(timed(floor_source, work, None, cleared))
        for mode in MODES:
            times[mode].append(timed([program], work, answers[mode], cleared))
        times["floor of TEMP1.TMP"].append(timed(floor_temp, work, None, cleared))
    median = {key: statistics.median(t for t, _ in values[1:]) for key, values in times.items()}
    cpu = {key: statistics.median(c for _, c in values[1:]) for key, values in times.items()}

    for mode in ["NoHeights", "FromTemp"]:
        cleared()
        run_quietly([program], work, answers[mode])
        if mode == "NoHeights":
            digests["NoHeights TEMP1.TMP"] = digest(os.path.join(work, "TEMP1.TMP"))
        digests[f"{mode} OUTPUT.ASM"] = digest(os.path.join(work, "OUTPUT.ASM"))
    rss = {mode: peak_rss_kib([program], work, answers[mode], cleared) for mode in MODES}
    rss["floor"] = peak_rss_kib(floor_source, work, None, cleared)
    sizes = {"source": os.path.getsize(os.path.join(work, name)),
             "TEMP1.TMP": os.path.getsize(os.path.join(work, "TEMPRH.TMP"))}
    return median, cpu, rss, digests, sizes


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench.py BUILD_FOLDER")
    build = os.path.abspath(sys.argv[1])
    data = os.path.join(build, "bench-data")
    os.makedirs(data, exist_ok=True)
    prepare(build, data)

    results = {}
    for points, name, reps in SIZES:
        median, cpu, rss, digests, sizes = measure(build, data, points, name, reps)
        results[points] = {"time": median, "cpu": cpu, "rss": rss, "digests": digests,
                           "sizes": sizes}

    def floor_of(mode):
        return "floor of TEMP1.TMP" if mode == "FromTemp" else "floor"

    rows = ["| points | run | median s | points/s | floor s | ratio to floor | processor s | "
            "processor ratio | peak RSS MiB |",
            "|---:|---|---:|---:|---:|---:|---:|---:|---:|"]
    for points, _, _ in SIZES:
        r = results[points]
        t, c = r["time"], r["cpu"]
        for mode in MODES:
            f = floor_of(mode)
            rows.append(f"| {points:,} | {mode} | {t[mode]:.4f} | {points / t[mode]:,.0f} | "
                        f"{t[f]:.4f} | {t[mode] / t[f]:.2f} | {c[mode]:.3f} | "
                        f"{c[mode] / c[f]:.2f} | {r['rss'][mode] / 1024:.1f} |")
        for key, label in [("floor", "floor (source)"), ("floor of TEMP1.TMP", "floor (TEMP1.TMP)")]:
            memory = f"{r['rss']['floor'] / 1024:.1f}" if key == "floor" else ""
            rows.append(f"| {points:,} | {label} | {t[key]:.4f} | {points / t[key]:,.0f} | | | "
                        f"{c[key]:.3f} | | {memory} |")

    small, mid, big = (results[points] for points, _, _ in SIZES)
    goals = []

    def goal(text, met):
        goals.append(f"- [{'x' if met else ' '}] {text}")

    def ratio(mode):
        return big["time"][mode] / big["time"][floor_of(mode)]

    goal(f"ReadHeights of 1,000,000 points within 2x the floor: {ratio('ReadHeights'):.2f}",
         ratio("ReadHeights") <= 2)
    goal(f"NoHeights within 1.5x: {ratio('NoHeights'):.2f}", ratio("NoHeights") <= 1.5)
    goal(f"FromTemp within 1.5x (floor of TEMP1.TMP): {ratio('FromTemp'):.2f}",
         ratio("FromTemp") <= 1.5)
    for mode in MODES:
        low, high = small["rss"][mode], big["rss"][mode]
        goal(f"{mode} peak RSS under 16 MiB and within 10% from 10,000 to 1,000,000 points: "
             f"{low / 1024:.1f} to {high / 1024:.1f} MiB",
             high < 16 * 1024 and abs(high - low) <= 0.1 * low)
        steps = [mid["time"][mode] / small["time"][mode], big["time"][mode] / mid["time"][mode]]
        goal(f"{mode} time linear in points (10x points, at most 10.5x time): "
             f"{steps[0]:.2f}x, {steps[1]:.2f}x", max(steps) <= 10.5)

    digest_rows = ["| points | file | sha256 (first 16) |", "|---:|---|---|"]
    for points, _, _ in SIZES:
        for key, value in results[points]["digests"].items():
            digest_rows.append(f"| {points:,} | {key} | `{value}` |")
    sizes = ", ".join(f"{points:,} points: source {results[points]['sizes']['source']:,} bytes, "
                      f"TEMP1.TMP {results[points]['sizes']['TEMP1.TMP']:,} bytes"
                      for points, _, _ in SIZES)

    text = "\n".join([
        "# Benchmark", "",
        f"Cell 401/116, all four tiles; {len(os.sched_getaffinity(0))} processors (nproc), "
        f"load average {os.getloadavg()[0]:.2f} at the end; {sizes}. Times are medians of "
        "whole runs, elapsed (the goals) and processor time (user and system).", "",
        *rows, "", "## Goals", "", *goals, "", "## Digests of the files written", "",
        *digest_rows, ""])
    with open(os.path.join(build, "bench.md"), "w") as out:
        out.write(text)
    print(text)
    print(f"written to {os.path.join(build, 'bench.md')}")


if __name__ == "__main__":
    main()
