#!/usr/bin/env python3
"""Times orolift-import against GDAL's ogr2ogr; run by bench/import.sh.

    import_bench.py BUILD_FOLDER

Makes the layers once into BUILD_FOLDER/import-bench-data (kept for the next run) with
bench/import_layers.py, each a GeoPackage (its spatial index is what a country-sized layer
has), and times whole runs of the process, the median of several, interleaved so that a change
of load on the machine hits all alike, each into an emptied output folder, with the peak memory
(the largest resident set) of each:

  import      orolift-import LAYER --bbox (the layer's block of cells), on every processor
  import -j1  the same on one thread
  clipsrc     the peer a user has: ogr2ogr -spat CELL -clipsrc CELL into GeoJSON, once for each
              cell of the block, one after another
  spat        one ogr2ogr -spat of the block into GeoJSON: reading the region and writing it as
              text, the floor of reading

The layers (import_layers.py):
  (a) N lakes of 10 to 100 points, 50 to 500 m across, over 1, 4, 16 and 64 cells
  (b) one polygon of V points over 1, 4, 16 and 64 cells
  (c) a coast: a sea south of a fractal shore of 10^6 points over 64 cells, an island of 10^5
and beyond them: 100,000 lakes over 64 cells at -j 1, 2, 4, ... up to the processors; 1,000
lakes a cell over 16, 64 and 256 cells, for the memory; and, given, a box of a real layer.
Prints the tables, with the sha256 of every case's sources (the same at -j 1 and on every
processor), and writes them to BUILD_FOLDER/import_bench.md.
"""

import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import time

RUNS = int(os.environ.get("IMPORT_BENCH_RUNS", "3"))
QUICK = os.environ.get("IMPORT_BENCH_QUICK") == "1"
HERE = os.path.dirname(os.path.abspath(__file__))


def run_measured(args, cwd):
    """Runs `args` in `cwd`; returns its wall seconds and its peak resident memory in MiB."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        os.chdir(cwd)
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        try:
            os.execvp(args[0], args)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"import_bench: {' '.join(args)} failed ({os.waitstatus_to_exitcode(status)})")
    return wall, usage.ru_maxrss / 1024


def make_layer(data, name, kind, number, other):
    """The GeoPackage `name` of import_layers.py's layer; returns it and its block's box."""
    gpkg = os.path.join(data, name + ".gpkg")
    box_file = os.path.join(data, name + ".box")
    if not os.path.exists(gpkg) or not os.path.exists(box_file):
        geojson = os.path.join(data, name + ".geojson")
        box = subprocess.run([sys.executable, os.path.join(HERE, "import_layers.py"), kind,
                              str(number), str(other), geojson], check=True, capture_output=True,
                             text=True).stdout.split()
        if os.path.exists(gpkg):
            os.remove(gpkg)
        subprocess.run(["ogr2ogr", "-f", "GPKG", gpkg, geojson, "-nln", name], check=True)
        os.remove(geojson)
        with open(box_file, "w") as f:
            f.write(" ".join(box))
    with open(box_file) as f:
        return gpkg, f.read().split()


def cells_of(box):
    """The cells of a block's box, each as its own box."""
    west, south, east, north = (float(v) for v in box)
    width, height = 360 / 768, 180 / 512
    cells = []
    row = north
    while row > south + 1e-9:
        column = west
        while column < east - 1e-9:
            cells.append([f"{column:.10g}", f"{row - height:.10g}", f"{column + width:.10g}",
                          f"{row:.10g}"])
            column += width
        row -= height
    return cells


def digest(folder):
    h = hashlib.sha256()
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            h.update(name.encode() + b"\0" + f.read())
    return h.hexdigest()[:16]


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: import_bench.py BUILD_FOLDER")
    build = os.path.abspath(sys.argv[1])
    tool = os.path.join(build, "orolift-import")
    data = os.path.join(build, "import-bench-data")
    out = os.path.join(data, "out")
    os.makedirs(data, exist_ok=True)
    processors = len(os.sched_getaffinity(0))

    layers = []  # (group, label, gpkg, box)
    lake_counts = [1000, 10000] if QUICK else [1000, 10000, 100000]
    vertex_counts = [10000, 100000] if QUICK else [10000, 100000, 1000000]
    for n in lake_counts:
        for c in (1, 4, 16, 64):
            gpkg, box = make_layer(data, f"lakes_{n}_{c}", "lakes", n, c)
            layers.append(("a", f"{n:,} lakes, {c} cells", gpkg, box))
    for v in vertex_counts:
        for c in (1, 4, 16, 64):
            gpkg, box = make_layer(data, f"polygon_{v}_{c}", "polygon", v, c)
            layers.append(("b", f"1 polygon of {v:,} points, {c} cells", gpkg, box))
    if not QUICK:
        gpkg, box = make_layer(data, "coast", "coast", 1000000, 100000)
        layers.append(("c", "coast of 10^6 points, island of 10^5, 64 cells", gpkg, box))

    def import_args(gpkg, box, jobs=None):
        args = [tool, gpkg, "--out", out, "--bbox"] + box
        return args + (["-j", str(jobs)] if jobs else [])

    def clip_loop(gpkg, box):
        return [["ogr2ogr", "-f", "GeoJSON", os.path.join(out, f"cell{i}.geojson"), gpkg,
                 "-spat"] + cell + ["-clipsrc"] + cell for i, cell in enumerate(cells_of(box))]

    def spat(gpkg, box):
        return [["ogr2ogr", "-f", "GeoJSON", os.path.join(out, "region.geojson"), gpkg, "-spat"]
                + box]

    cases = []  # key, table, label, commands (a list of processes one after another)
    for group, label, gpkg, box in layers:
        key = os.path.basename(gpkg)[:-5]
        cases.append((key + ":import", group, label, [import_args(gpkg, box)]))
        cases.append((key + ":import1", group, label, [import_args(gpkg, box, 1)]))
        cases.append((key + ":clipsrc", group, label, clip_loop(gpkg, box)))
        cases.append((key + ":spat", group, label, spat(gpkg, box)))
    threads = []
    n = 1
    while n < processors:
        threads.append(n)
        n *= 2
    threads.append(processors)
    big_lakes = [l for l in layers if l[1] == f"{lake_counts[-1]:,} lakes, 64 cells"][0]
    for j in threads:
        cases.append((f"threads:{j}", "threads", f"-j {j}",
                      [import_args(big_lakes[2], big_lakes[3], j)]))
    for c in (16, 64, 256):
        gpkg, box = make_layer(data, f"memory_{c}", "lakes", 1000 * c, c)
        cases.append((f"memory:{c}", "memory", f"{1000 * c:,} lakes over {c} cells",
                      [import_args(gpkg, box)]))
        cases.append((f"memory1:{c}", "memory", f"{1000 * c:,} lakes over {c} cells",
                      [import_args(gpkg, box, 1)]))
    seas = os.environ.get("IMPORT_BENCH_SEAS")
    if seas:
        seas_box = os.environ.get("IMPORT_BENCH_SEAS_BOX", "4 52.5 6 54.5").split()
        cases.append(("seas:import", "seas", f"{os.path.basename(seas)}, --bbox {' '.join(seas_box)}",
                      [[tool, os.path.abspath(seas), "--out", out, "--bbox"] + seas_box]))

    times = {key: [] for key, *_ in cases}
    memory = {key: [] for key, *_ in cases}
    sums = {}
    load_before = os.getloadavg()
    for round_number in range(RUNS):
        for key, _table, _label, commands in cases:
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            wall, peak = 0.0, 0.0
            for args in commands:
                seconds, mib = run_measured(args, data)
                wall += seconds
                peak = max(peak, mib)
            times[key].append(wall)
            memory[key].append(peak)
            if round_number == 0 and ":import" in key:
                sums[key] = digest(out)
    shutil.rmtree(out, ignore_errors=True)
    load_after = os.getloadavg()

    def t(key):
        return statistics.median(times[key])

    def m(key):
        return max(memory[key])

    lines = [f"# orolift-import benchmark", "",
             f"{processors} processors; medians of {RUNS} runs; load "
             f"{load_before[0]:.1f} before, {load_after[0]:.1f} after.", ""]
    titles = {"a": "(a) lakes", "b": "(b) one polygon", "c": "(c) a coast"}
    for group in ("a", "b", "c"):
        rows = [l for l in layers if l[0] == group]
        if not rows:
            continue
        lines += [f"## {titles[group]}", "",
                  "| layer | import s | MiB | -j 1 s | MiB | clipsrc loop s | MiB | spat s | MiB "
                  "| import / clipsrc | import / spat | -j 1 / spat | sources |",
                  "|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
        for _group, label, gpkg, _box in rows:
            key = os.path.basename(gpkg)[:-5]
            same = "same" if sums[key + ":import"] == sums[key + ":import1"] else "DIFFER"
            lines.append(
                f"| {label} | {t(key + ':import'):.3f} | {m(key + ':import'):.0f} "
                f"| {t(key + ':import1'):.3f} | {m(key + ':import1'):.0f} "
                f"| {t(key + ':clipsrc'):.3f} | {m(key + ':clipsrc'):.0f} "
                f"| {t(key + ':spat'):.3f} | {m(key + ':spat'):.0f} "
                f"| {t(key + ':import') / t(key + ':clipsrc'):.2f} "
                f"| {t(key + ':import') / t(key + ':spat'):.2f} "
                f"| {t(key + ':import1') / t(key + ':spat'):.2f} "
                f"| {sums[key + ':import']} ({same} at -j 1) |")
        lines.append("")
    lines += ["## Threads: " + big_lakes[1], "", "| -j | s | MiB | speed-up over -j 1 |",
              "|---|---|---|---|"]
    for j in threads:
        lines.append(f"| {j} | {t(f'threads:{j}'):.3f} | {m(f'threads:{j}'):.0f} "
                     f"| {t('threads:1') / t(f'threads:{j}'):.2f} |")
    lines += ["", "## Memory: 1,000 lakes a cell", "",
              "| layer | s | peak MiB | -j 1 s | peak MiB |", "|---|---|---|---|---|"]
    for c in (16, 64, 256):
        lines.append(f"| {1000 * c:,} lakes over {c} cells | {t(f'memory:{c}'):.3f} "
                     f"| {m(f'memory:{c}'):.0f} | {t(f'memory1:{c}'):.3f} "
                     f"| {m(f'memory1:{c}'):.0f} |")
    if seas:
        lines += ["", "## A real layer", "", "| case | s | peak MiB |", "|---|---|---|",
                  f"| {cases[-1][2]} | {t('seas:import'):.3f} | {m('seas:import'):.0f} |"]
    text = "\n".join(lines) + "\n"
    print(text)
    with open(os.path.join(build, "import_bench.md"), "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
