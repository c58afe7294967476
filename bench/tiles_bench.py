#!/usr/bin/env python3
"""Times orolift-tiles against the tile floor; run by bench/tiles_bench.sh.

    tiles_bench.py BUILD_FOLDER

Expects orolift-tiles (at the top of BUILD_FOLDER, with every program), tiles_floor and
tiles_inputs (BUILD_FOLDER/bench) in BUILD_FOLDER. Writes the inputs into BUILD_FOLDER/tiles-bench-data once (kept for the next
run), then times, with warm caches and interleaved so that a change of load on the machine
hits all of them alike, whole runs of the process, each the median of several, every run into
an emptied output folder:

  floor        tiles_floor: read the 3" .hgt, swap, transpose, write (plain C, the project's
               flags)
  start        orolift-tiles --version: starting the program, which loads GDAL's libraries
  3" .hgt      one tile from a 3" .hgt: GDAL's plain reading, samples copied
  16 x 3"      sixteen tiles from sixteen .hgt in one run, against the floor on all sixteen
  1" .hgt      one tile from a 1" .hgt: every third sample copied
  GLO-90 x4    one tile from a four-tile Copernicus GLO-90 mosaic (east column and south row
               from the neighbours), plain reading
  GLO-30 x4    the same from GLO-30 (1 arc-second), every third sample
  warper       the 3" .hgt and the GLO-30 mosaic with --resampling bilinear: the warper's path

Prints the table and writes it to BUILD_FOLDER/tiles_bench.md.
"""

import os
import shutil
import statistics
import subprocess
import sys
import time

RUNS = int(os.environ.get("TILES_BENCH_RUNS", "15"))


def run_quietly(args, cwd):
    result = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"tiles_bench: {' '.join(args)} failed ({result.returncode}):\n{result.stdout}"
                 f"{result.stderr}")
    return result


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tiles_bench.py BUILD_FOLDER")
    build = os.path.abspath(sys.argv[1])
    tool = os.path.join(build, "orolift-tiles")
    floor = os.path.join(build, "bench", "tiles_floor")
    data = os.path.join(build, "tiles-bench-data")
    out = os.path.join(data, "out")
    run_quietly([os.path.join(build, "bench", "tiles_inputs"), data], build)

    hgt3 = os.path.join(data, "hgt3", "N49E007.hgt")
    sixteen = sorted(os.listdir(os.path.join(data, "hgt3x16")))
    floor16 = [floor]
    for name in sixteen:
        floor16 += [os.path.join(data, "hgt3x16", name), os.path.join(out, name[:-4] + ".DEM")]
    cases = [
        ("floor", "tiles_floor on the 3\" .hgt", 1, [floor, hgt3, os.path.join(out, "N49E007.DEM")]),
        ("start", "orolift-tiles --version (loading GDAL)", 1, [tool, "--version"]),
        ("hgt3", "3\" .hgt, 1 tile", 1, [tool, "--out", out, hgt3]),
        ("floor16", "tiles_floor on 16 3\" .hgt", 16, floor16),
        ("hgt3x16", "16 3\" .hgt, 16 tiles in one run", 16,
         [tool, "--out", out, os.path.join(data, "hgt3x16")]),
        ("hgt1", "1\" .hgt, 1 tile", 1, [tool, "--out", out, os.path.join(data, "hgt1", "N49E007.hgt")]),
        ("glo90", "GLO-90 mosaic of 4, tile N49E007", 1,
         [tool, "--tile", "N49E007", "--out", out, os.path.join(data, "glo90")]),
        ("glo30", "GLO-30 mosaic of 4, tile N49E007", 1,
         [tool, "--tile", "N49E007", "--out", out, os.path.join(data, "glo30")]),
        ("hgt3_bilinear", "3\" .hgt, --resampling bilinear (warper)", 1,
         [tool, "--resampling", "bilinear", "--out", out, hgt3]),
        ("glo30_bilinear", "GLO-30 mosaic of 4, --resampling bilinear (warper)", 1,
         [tool, "--resampling", "bilinear", "--tile", "N49E007", "--out", out,
          os.path.join(data, "glo30")]),
    ]

    def fresh_out():
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)

    times = {key: [] for key, *_ in cases}
    for _ in range(RUNS):
        for key, _label, _tiles, args in cases:
            fresh_out()
            start = time.perf_counter()
            run_quietly(args, data)
            times[key].append(time.perf_counter() - start)
    shutil.rmtree(out, ignore_errors=True)

    median = {key: statistics.median(values) for key, values in times.items()}
    floor_ms = median["floor"] * 1000
    start_ms = median["start"] * 1000
    lines = [
        "| case | whole run, ms | per tile, ms | per tile / floor | per tile less the start, ms | that / floor |",
        "|---|---:|---:|---:|---:|---:|",
    ]
    for key, label, tiles, _args in cases:
        whole = median[key] * 1000
        per_tile = whole / tiles
        base = median["floor16"] * 1000 / 16 if tiles == 16 else floor_ms
        if key in ("floor", "floor16", "start"):
            lines.append(f"| {label} | {whole:.1f} | {per_tile:.1f} | | | |")
            continue
        less_start = (whole - start_ms) / tiles
        lines.append(f"| {label} | {whole:.1f} | {per_tile:.1f} | {per_tile / base:.2f} | "
                     f"{less_start:.1f} | {less_start / base:.2f} |")
    table = "\n".join(lines)
    note = (f"Medians of {RUNS} whole runs each, warm caches, on {os.cpu_count()} processors. "
            "\"Less the start\" takes away the time of `orolift-tiles --version`, which is the "
            "loading of GDAL and the about 110 libraries it links, the same for any number of "
            "tiles; the 16-tile rows compare with the floor's time per tile over the same 16.")
    print(table)
    print()
    print(note)
    with open(os.path.join(build, "tiles_bench.md"), "w") as md:
        md.write("# orolift-tiles against the tile floor\n\n" + table + "\n\n" + note + "\n")


if __name__ == "__main__":
    main()
