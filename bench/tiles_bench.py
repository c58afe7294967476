#!/usr/bin/env python3
"""Times orolift-tiles against the tile floors; run by bench/tiles_bench.sh.

    tiles_bench.py BUILD_FOLDER [TOOL]

Expects orolift-tiles (at the top of BUILD_FOLDER, with every program), tiles_floor,
tiles_gdal_floor and tiles_inputs (BUILD_FOLDER/bench) in BUILD_FOLDER; TOOL times another
orolift-tiles in its place (an older build, say: one without -j is timed on one thread alone
and gets no table of threads). Writes the inputs into BUILD_FOLDER/tiles-bench-data once (kept
for the next run), then times, with warm caches and interleaved so that a change of load on the
machine hits all of them alike, whole runs of the process, each the median of several, every
run into an emptied output folder:

  C floor      tiles_floor: read the 3" .hgt, swap, transpose, write (plain C, the project's
               flags)
  GDAL floor   tiles_gdal_floor on the same inputs as each case: GDAL's plain reading of the
               windows of the inputs that the tile needs, at their own resolution and in their
               own sample type, set up as orolift-tiles sets GDAL up; every sample on the
               tile's lattice rounded, transposed and written
  start        orolift-tiles --version: starting the program, which loads GDAL's libraries;
               tiles_gdal_floor --start, the same for the floor
  3" .hgt      one tile from a 3" .hgt: GDAL's plain reading, samples copied
  16 x 3"      sixteen tiles from sixteen .hgt in one run
  1" .hgt      one tile from a 1" .hgt: every third sample copied
  GLO-90 x4    one tile from a four-tile Copernicus GLO-90 mosaic (east column and south row
               from the neighbours), plain reading
  GLO-30 x4    the same from GLO-30 (1 arc-second), every third sample
  warper       the 3" .hgt and the GLO-30 mosaic with --resampling bilinear: the warper's path
  GLO-30 x16   the 9 tiles of a 4 by 4 GLO-30 mosaic that it covers wholly, in one run
  threads      64 tiles from 64 3" .hgt in one run with -j 1, 2, 4, ... up to the processors:
               tiles per second and how that scales, of the whole run and less the same run
               when every tile is there already (the start, the 64 inputs opened, the threads
               started, nothing made); beside it the C floor on the same 64 tiles in as many
               processes at once, which tells how far the machine itself scales the reading
               and writing of files; and the 9 GLO-30 tiles with -j 1, 3 and 9

All but the table of threads run on one thread (-j 1; GDAL decodes the blocks of a GeoTIFF on
every processor all the same). Prints the tables, with the sha256 of every tile made, and
writes them to BUILD_FOLDER/tiles_bench.md.
"""

import hashlib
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


def digests(folder):
    """The sha256 of each file of `folder`, by name."""
    found = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            found[name] = hashlib.sha256(f.read()).hexdigest()
    return found


def thread_counts(processors):
    """1, 2, 4, ... below the processors, and the processors."""
    counts = []
    n = 1
    while n < processors:
        counts.append(n)
        n *= 2
    return counts + [processors]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: tiles_bench.py BUILD_FOLDER [TOOL]")
    build = os.path.abspath(sys.argv[1])
    tool = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else os.path.join(build,
                                                                                 "orolift-tiles")
    floor = os.path.join(build, "bench", "tiles_floor")
    gdal_floor = os.path.join(build, "bench", "tiles_gdal_floor")
    data = os.path.join(build, "tiles-bench-data")
    out = os.path.join(data, "out")
    run_quietly([os.path.join(build, "bench", "tiles_inputs"), data], build)
    processors = len(os.sched_getaffinity(0))
    has_jobs = "--jobs" in run_quietly([tool, "--help"], data).stdout
    one = ["-j", "1"] if has_jobs else []

    def inputs(sub):
        folder = os.path.join(data, sub)
        return [os.path.join(folder, name) for name in sorted(os.listdir(folder))]

    hgt3 = os.path.join(data, "hgt3", "N49E007.hgt")
    sixteen = sorted(os.listdir(os.path.join(data, "hgt3x16")))
    sixteen_tiles = ",".join(name[:7] for name in sixteen)
    floor16 = [floor]
    for name in sixteen:
        floor16 += [os.path.join(data, "hgt3x16", name), os.path.join(out, name[:-4] + ".DEM")]
    sixty_four = sorted(os.listdir(os.path.join(data, "hgt3x64")))
    tile = "N49E007"

    # key, label, tiles, the command, the key of its GDAL floor
    cases = [
        ("floor", "C floor, 3\" .hgt", 1, [floor, hgt3, os.path.join(out, tile + ".DEM")], None),
        ("floor16", "C floor, 16 3\" .hgt", 16, floor16, None),
        ("gstart", "GDAL floor, --start (loading GDAL)", 1, [gdal_floor, "--start"], None),
        ("ghgt3", "GDAL floor, 3\" .hgt", 1, [gdal_floor, out, tile, hgt3], None),
        ("ghgt3x16", "GDAL floor, 16 3\" .hgt", 16,
         [gdal_floor, out, sixteen_tiles] + inputs("hgt3x16"), None),
        ("ghgt1", "GDAL floor, 1\" .hgt", 1, [gdal_floor, out, tile] + inputs("hgt1"), None),
        ("gglo90", "GDAL floor, GLO-90 mosaic of 4", 1, [gdal_floor, out, tile] + inputs("glo90"),
         None),
        ("gglo30", "GDAL floor, GLO-30 mosaic of 4", 1, [gdal_floor, out, tile] + inputs("glo30"),
         None),
        ("start", "orolift-tiles --version (loading GDAL)", 1, [tool, "--version"], None),
        ("hgt3", "3\" .hgt, 1 tile", 1, [tool] + one + ["--out", out, hgt3], "ghgt3"),
        ("hgt3x16", "16 3\" .hgt, 16 tiles in one run", 16,
         [tool] + one + ["--out", out, os.path.join(data, "hgt3x16")], "ghgt3x16"),
        ("hgt1", "1\" .hgt, 1 tile", 1,
         [tool] + one + ["--out", out, os.path.join(data, "hgt1", "N49E007.hgt")], "ghgt1"),
        ("glo90", "GLO-90 mosaic of 4, tile N49E007", 1,
         [tool] + one + ["--tile", tile, "--out", out, os.path.join(data, "glo90")], "gglo90"),
        ("glo30", "GLO-30 mosaic of 4, tile N49E007", 1,
         [tool] + one + ["--tile", tile, "--out", out, os.path.join(data, "glo30")], "gglo30"),
        ("hgt3_bilinear", "3\" .hgt, --resampling bilinear (warper)", 1,
         [tool] + one + ["--resampling", "bilinear", "--out", out, hgt3], "ghgt3"),
        ("glo30_bilinear", "GLO-30 mosaic of 4, --resampling bilinear (warper)", 1,
         [tool] + one + ["--resampling", "bilinear", "--tile", tile, "--out", out,
                         os.path.join(data, "glo30")], "gglo30"),
    ]
    glo_tiles = [f"N{south}E00{west}" for south in (49, 48, 47) for west in (5, 6, 7)]
    glo_args = []
    for name in glo_tiles:
        glo_args += ["--tile", name]
    glo_args += ["--out", out, os.path.join(data, "glo30x16")]
    cases.append(("gglo30x9", "GDAL floor, 9 GLO-30 tiles of a mosaic of 16", 9,
                  [gdal_floor, out, ",".join(glo_tiles)] + inputs("glo30x16"), None))
    cases.append(("glo30x9", "9 GLO-30 tiles of a mosaic of 16 in one run", 9,
                  [tool] + one + glo_args, "gglo30x9"))
    glo_threads = sorted({1, min(3, processors), min(9, processors)}) if has_jobs else [1]
    for n in glo_threads[1:]:  # -j 1 is the case above
        cases.append((f"gloj{n}", f"9 GLO-30 tiles, -j {n}", 9, [tool, "-j", str(n)] + glo_args,
                      None))

    threads = thread_counts(processors) if has_jobs else [1]
    kept = os.path.join(data, "kept64")
    for n in threads:
        jobs = ["-j", str(n)] if has_jobs else []
        cases.append((f"j{n}", f"64 3\" .hgt, -j {n}", 64,
                      [tool] + jobs + ["--out", out, os.path.join(data, "hgt3x64")], None))
        # The same run with every tile there already: the start, the inputs opened, the
        # threads started and ended, and nothing made.
        cases.append((f"kept{n}", f"64 3\" .hgt, -j {n}, all kept", 64,
                      [tool] + jobs + ["--out", kept, os.path.join(data, "hgt3x64")], None))
        # The C floor on the same 64 tiles, shared among n processes at once.
        shares = []
        for k in range(n):
            share = [floor]
            for name in sixty_four[k::n]:
                share += [os.path.join(data, "hgt3x64", name), os.path.join(out, name[:-4] + ".DEM")]
            if len(share) > 1:
                shares.append(share)
        cases.append((f"floors{n}", f"C floor, 64 3\" .hgt in {n} processes", 64, shares, None))

    def fresh_out():
        shutil.rmtree(out, ignore_errors=True)
        os.makedirs(out)

    if not os.path.isdir(kept):
        os.makedirs(kept)
        run_quietly([tool, "--out", kept, os.path.join(data, "hgt3x64")], data)

    def run_case(args):
        if isinstance(args[0], list):  # processes at once
            running = [subprocess.Popen(one_args, cwd=data, stdout=subprocess.DEVNULL)
                       for one_args in args]
            if any(process.wait() != 0 for process in running):
                sys.exit(f"tiles_bench: the floor in {len(args)} processes failed")
            return
        run_quietly(args, data)

    load_before = os.getloadavg()
    times = {key: [] for key, *_ in cases}
    made = {}
    for round_number in range(RUNS):
        for key, _label, _tiles, args, _floor in cases:
            fresh_out()
            start = time.perf_counter()
            run_case(args)
            times[key].append(time.perf_counter() - start)
            if round_number == 0 and (_floor is not None or key.startswith(("j", "glo"))):
                made[key] = digests(out)
    shutil.rmtree(out, ignore_errors=True)
    load_after = os.getloadavg()

    median = {key: statistics.median(values) * 1000 for key, values in times.items()}
    start_ms, gstart_ms = median["start"], median["gstart"]
    lines = [
        "| case | whole run, ms | per tile, ms | / GDAL floor | / C floor | per tile less the "
        "start, ms | that / GDAL floor less its start |",
        "|---|---:|---:|---:|---:|---:|---:|",
    ]
    for key, label, tiles, _args, floor_key in cases:
        if key.startswith(("j", "kept", "floors")) or key.startswith("gloj"):
            continue
        whole = median[key]
        if floor_key is None:
            lines.append(f"| {label} | {whole:.1f} | {whole / tiles:.1f} | | | | |")
            continue
        c_floor = {"hgt3": median["floor"], "hgt3x16": median["floor16"] / 16}.get(key)
        c_ratio = f"{whole / tiles / c_floor:.2f}" if c_floor else ""
        less = (whole - start_ms) / tiles
        floor_less = (median[floor_key] - gstart_ms) / tiles
        lines.append(f"| {label} | {whole:.1f} | {whole / tiles:.1f} | "
                     f"{whole / median[floor_key]:.2f} | {c_ratio} | {less:.1f} | "
                     f"{less / floor_less:.2f} |")
    per_tile = "\n".join(lines)

    lines = [
        "| threads | whole run, ms | tiles per second | scaling | scaling / threads | tiles per "
        "second less the run that keeps all | scaling | scaling / threads | the C floor in that "
        "many processes: tiles per second | its scaling |",
        "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]

    def rate(ms):
        return 64 / ms * 1000 if ms > 0 else float("nan")

    base, base_less = median["j1"], median["j1"] - median["kept1"]
    for n in threads:
        whole, less = median[f"j{n}"], median[f"j{n}"] - median[f"kept{n}"]
        floors = median[f"floors{n}"]
        lines.append(f"| {n} | {whole:.1f} | {rate(whole):.0f} | {base / whole:.2f} | "
                     f"{base / whole / n:.2f} | {rate(less):.0f} | {base_less / less:.2f} | "
                     f"{base_less / less / n:.2f} | {rate(floors):.0f} | "
                     f"{median['floors1'] / floors:.2f} |")
    scaling = "\n".join(lines)

    lines = [
        "| threads | whole run, ms | tiles per second | scaling | scaling / threads | tiles per "
        "second less the start | scaling | scaling / threads |",
        "|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    median["gloj1"] = median["glo30x9"]
    glo_base = median["gloj1"]
    for n in glo_threads:
        whole = median[f"gloj{n}"]
        less, less_base = whole - start_ms, glo_base - start_ms
        lines.append(f"| {n} | {whole:.1f} | {9 / whole * 1000:.1f} | {glo_base / whole:.2f} | "
                     f"{glo_base / whole / n:.2f} | {9 / less * 1000:.1f} | "
                     f"{less_base / less:.2f} | {less_base / less / n:.2f} |")
    glo_scaling = "\n".join(lines)

    lines = ["| case | tile | sha256 |", "|---|---|---|"]
    for key, label, *_ in cases:
        if key not in made:
            continue
        for name, digest in made[key].items():
            if len(made[key]) > 2 and name != "N49E007.DEM":
                continue  # of many tiles, the one the other cases make
            lines.append(f"| {label} | {name} | `{digest}` |")
        if len(made[key]) > 2:
            whole = hashlib.sha256("".join(made[key].values()).encode()).hexdigest()
            lines.append(f"| {label} | all {len(made[key])}, their digests in name order | "
                         f"`{whole}` |")
    digest_table = "\n".join(lines)

    note = (f"Medians of {RUNS} whole runs each, warm caches, on {processors} processors; the "
            f"load average was {load_before[0]:.1f} when it began and {load_after[0]:.1f} when it "
            "ended. \"Less the start\" takes away the time of `orolift-tiles --version` (of "
            "`tiles_gdal_floor --start` for the floor), which is the loading of GDAL and the "
            "libraries it links, the same for any number of tiles; the 16-tile rows compare with "
            "the floor's time per tile over the same 16. A 3\" tile is little more than 6 MB read "
            "and 3 MB written, so that on many threads the files' reading and writing, which the "
            "C floor in as many processes shows, bound it. The tool: " + tool + ".")
    text = ("## Per tile\n\n" + per_tile + "\n\n## Threads: 64 tiles from 3\" .hgt\n\n" +
            scaling + "\n\n## Threads: 9 tiles from a GLO-30 mosaic of 16\n\n" + glo_scaling +
            "\n\n## Tiles made\n\n" + digest_table + "\n\n" + note + "\n")
    print(text)
    with open(os.path.join(build, "tiles_bench.md"), "w") as md:
        md.write("# orolift-tiles against the tile floors\n\n" + text)


if __name__ == "__main__":
    main()
