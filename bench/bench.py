#!/usr/bin/env python3
"""Times the three conversions against the floors and a sampling peer; run by bench/run.sh.

    bench.py BUILD_FOLDER

Expects orolift, make_tiles, bench/text_floor and bench/block_floor in BUILD_FOLDER. Lays out
the four tiles of cell 401/116 and sources of 2,000, 10,000, 100,000 and 1,000,000 points in
BUILD_FOLDER/bench-data (kept for the next run), then for every size of 10,000 points and more
times, with warm caches and interleaved so that a change of load on the machine hits all of them
alike:

  ReadHeights  piped answers: Enter, the source, the tile folder
  NoHeights    piped answers: 2, the source
  FromTemp     piped answers: t, a copy of the TEMP1.TMP that ReadHeights wrote
  floors       each on the source (for ReadHeights and NoHeights) and on that TEMP1.TMP (for
               FromTemp), two passes that copy the file to a first file and that to a second:
               text    text_floor, line by line with fgets and fputs
               block   block_floor, in blocks of 64 KiB with read and write (the goals)
               synced  block_floor -s, the same with each file written synced before it is
                       closed, as the conversion does: the difference is what the sync costs
  own bytes    bytes_floor, the floor of the conversion's own bytes: each pass reads what the
               conversion reads (the source, then the file the first pass wrote; TEMP1.TMP in
               FromTemp) in blocks of 64 KiB while it writes as many bytes as the conversion
               writes there (TEMP1.TMP, then the output), synced and closed; one for each mode

Each time is the median of several runs of the whole process, elapsed and processor time
(user and system); every run writes new files. OROLIFT_BENCH_REPS, when set, is the number of
timed runs of every size (on a machine shared with other work, more runs steady the medians). Peak resident memory comes from one more run of
each conversion under /usr/bin/time -v.

The sampling peer is GDAL's gdallocationinfo -valonly -geoloc on an EHdr copy of the four tiles
(made with GDAL from a VRT that reads each tile as it lies: 192 header bytes, then columns from
the west of samples from the south), fed the places of the same 1,000,000 points as longitude
and latitude on its standard input; its points per second stand beside those of ReadHeights, and
the heights it gives are compared with those in TEMP1.TMP.

The small files: a conversion of 2,000 points in each mode against an empty run (the menu
answered n), both whole processes, the median of many runs each.

Prints the table and writes it, with the goals and the digests of the files written, to
BUILD_FOLDER/bench.md.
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
SIZES = [(10_000, "P10K.LWM", 15), (100_000, "P100K.LWM", 9), (1_000_000, "P1M.LWM", 9)]
SMALL = (2_000, "P2K.LWM", 41)
MODES = ["ReadHeights", "NoHeights", "FromTemp"]
FLOORS = ["text", "block", "synced"]
FLOOR_NAMES = {"text": "text floor", "block": "block floor", "synced": "synced block floor"}
OWN = "own bytes of "  # the floor of a mode's own bytes: OWN + mode
# The four tiles of the cell and where their south-west corners lie, in degrees.
TILES = [("N49E007", 7, 49), ("N49E008", 8, 49), ("N48E007", 7, 48), ("N48E008", 8, 48)]
# The cell's north-west corner and size in degrees, and its 32 by 32 areas of 256 units.
CELL_WEST, CELL_NORTH, CELL_WIDTH, CELL_HEIGHT = 7.96875, 49.21875, 0.46875, 0.3515625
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
    for points, name, _ in SIZES + [SMALL]:
        path = os.path.join(data, name)
        if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(generator):
            run_quietly([sys.executable, generator, str(points), path], data)


def repetitions(default):
    """The timed runs of one size: OROLIFT_BENCH_REPS when it is set, else `default`."""
    given = os.environ.get("OROLIFT_BENCH_REPS")
    return int(given) if given else default


def measure(build, data, points, name, reps):
    program = os.path.join(build, "orolift")
    text_floor = os.path.join(build, "bench", "text_floor")
    block_floor = os.path.join(build, "bench", "block_floor")
    bytes_floor = os.path.join(build, "bench", "bytes_floor")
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
    commands = {"text": [text_floor], "block": [block_floor], "synced": [block_floor, "-s"]}
    floors = {}
    for kind, command in commands.items():
        floors[kind] = command + [name, "FLOOR1.TXT", "FLOOR2.TXT"]
        floors[kind + " of TEMP1.TMP"] = command + ["TEMPRH.TMP", "FLOOR1.TXT", "FLOOR2.TXT"]
    # The bytes each mode reads and writes, from a run of each.
    written = {"ReadHeights": (os.path.getsize(os.path.join(work, "TEMP1.TMP")),
                               os.path.getsize(os.path.join(work, "OUTPUT.ASM")))}
    for mode in ["NoHeights", "FromTemp"]:
        cleared()
        run_quietly([program], work, answers[mode])
        temp = os.path.join(work, "TEMP1.TMP")
        written[mode] = (os.path.getsize(temp) if mode == "NoHeights" else 0,
                         os.path.getsize(os.path.join(work, "OUTPUT.ASM")))
    for mode in ["ReadHeights", "NoHeights"]:
        temp_size, output_size = written[mode]
        floors[OWN + mode] = [bytes_floor, name, "FLOOR1.TXT", str(temp_size), "FLOOR1.TXT",
                              "FLOOR2.TXT", str(output_size)]
    floors[OWN + "FromTemp"] = [bytes_floor, "TEMPRH.TMP", "FLOOR2.TXT",
                                str(written["FromTemp"][1])]

    times = {key: [] for key in MODES + list(floors)}
    for _ in range(reps + 1):
        for kind in FLOORS:
            times[kind].append(timed(floors[kind], work, None, cleared))
        for mode in MODES:
            times[mode].append(timed([program], work, answers[mode], cleared))
        for kind in FLOORS:
            key = kind + " of TEMP1.TMP"
            times[key].append(timed(floors[key], work, None, cleared))
        for mode in MODES:
            times[OWN + mode].append(timed(floors[OWN + mode], work, None, cleared))
    median = {key: statistics.median(t for t, _ in values[1:]) for key, values in times.items()}
    cpu = {key: statistics.median(c for _, c in values[1:]) for key, values in times.items()}

    for mode in ["NoHeights", "FromTemp"]:
        cleared()
        run_quietly([program], work, answers[mode])
        if mode == "NoHeights":
            digests["NoHeights TEMP1.TMP"] = digest(os.path.join(work, "TEMP1.TMP"))
        digests[f"{mode} OUTPUT.ASM"] = digest(os.path.join(work, "OUTPUT.ASM"))
    rss = {mode: peak_rss_kib([program], work, answers[mode], cleared) for mode in MODES}
    for kind in FLOORS:
        rss[kind] = peak_rss_kib(floors[kind], work, None, cleared)
    sizes = {"source": os.path.getsize(os.path.join(work, name)),
             "TEMP1.TMP": os.path.getsize(os.path.join(work, "TEMPRH.TMP"))}
    return median, cpu, rss, digests, sizes


def measure_small(build, data):
    """The whole process of a small conversion in each mode, and of an empty run beside it."""
    points, name, reps = SMALL
    program = os.path.join(build, "orolift")
    work = os.path.join(data, "run-small")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    shutil.copy(os.path.join(data, name), work)
    os.symlink(os.path.join(data, "tiles"), os.path.join(work, "tiles"))
    cleared = lambda: clear_outputs(work)
    answers = {mode: text.format(source=name) for mode, text in ANSWERS.items()}
    answers["empty run"] = "n\n"
    run_quietly([program], work, answers["ReadHeights"])
    shutil.copy(os.path.join(work, "TEMP1.TMP"), os.path.join(work, "TEMPRH.TMP"))
    times = {key: [] for key in answers}
    for _ in range(reps + 1):
        for key, text in answers.items():
            times[key].append(timed([program], work, text, cleared))
    return {key: statistics.median(t for t, _ in values[1:]) for key, values in times.items()}


def place_of(xp, yp, xarea, yarea):
    """Longitude and latitude of a point: its place in the cell, as the conversion works it out
    (every step is exact for whole numbers in the cell), from the cell's north-west corner."""
    return (CELL_WEST + (xp / 256 + xarea) * CELL_WIDTH / 32,
            CELL_NORTH - (yp / 256 + yarea) * CELL_HEIGHT / 32)


def prepare_peer(data, name):
    """The EHdr copy of the four tiles, one raster of 2402 by 2402 samples, and the places of the
    points of source `name` as longitude and latitude, one line each."""
    peer = os.path.join(data, "peer")
    mosaic = os.path.join(peer, "tiles.bil")
    places = os.path.join(peer, name + ".places")
    os.makedirs(peer, exist_ok=True)
    if not os.path.exists(mosaic):
        # The converter reads column c and row k of a tile (rows from the south) at offset
        # 192 + 2402 c + 2 k, and a degree is 1201 samples each way: a raster whose lines run
        # from the north starts at the top row, 1200, and steps two bytes back per line.
        step = 1 / 1201
        parts = []
        for tile, west, south in TILES:
            vrt = os.path.join(peer, tile + ".vrt")
            with open(vrt, "w") as out:
                out.write(f"""<VRTDataset rasterXSize="1201" rasterYSize="1201">
  <GeoTransform>{west}, {step!r}, 0, {south + 1}, 0, {-step!r}</GeoTransform>
  <VRTRasterBand dataType="Int16" band="1" subClass="VRTRawRasterBand">
    <SourceFilename relativeToVRT="0">{os.path.join(data, "tiles", tile + ".DEM")}</SourceFilename>
    <ImageOffset>{192 + 2 * 1200}</ImageOffset>
    <PixelOffset>2402</PixelOffset>
    <LineOffset>-2</LineOffset>
    <ByteOrder>LSB</ByteOrder>
  </VRTRasterBand>
</VRTDataset>
""")
            part = os.path.join(peer, tile + ".bil")
            run_quietly(["gdal_translate", "-q", "-of", "EHdr", vrt, part], peer)
            parts.append(part)
        run_quietly(["gdalbuildvrt", "-q", "tiles.vrt", *parts], peer)
        run_quietly(["gdal_translate", "-q", "-of", "EHdr", "tiles.vrt", mosaic], peer)
    if not os.path.exists(places) or os.path.getmtime(places) < os.path.getmtime(
            os.path.join(data, name)):
        xarea = yarea = 0
        lines = []
        with open(os.path.join(data, name), "rb") as source:
            for line in source.read().split(b"\r\n"):
                lower = line.lower()
                if lower.startswith(b"lwmdataareadrawpolygons"):
                    fields = line.split(b",")
                    xarea, yarea = int(fields[3]), int(fields[4])
                elif b"lwmpoint" in lower:
                    x, y = line.split(b";")[0].split(b"lwmpoint")[1].split(b",")
                    lon, lat = place_of(int(x), int(y), xarea, yarea)
                    lines.append(f"{lon!r} {lat!r}\n")
        with open(places, "w") as out:
            out.writelines(lines)
    return mosaic, places


def measure_peer(data, name, points, reps=3):
    """The peer's median time for all points, and how many of its heights agree with those that
    ReadHeights wrote to TEMP1.TMP (the sample under a place that lies exactly on a line between
    two samples may be the other one)."""
    mosaic, places = prepare_peer(data, name)
    work = os.path.join(data, f"run-{name.split('.')[0].lower()}")
    elapsed = []
    for _ in range(reps):
        with open(places, "rb") as given:
            start = time.perf_counter()
            result = subprocess.run(["gdallocationinfo", "-valonly", "-geoloc", mosaic],
                                    stdin=given, capture_output=True)
            elapsed.append(time.perf_counter() - start)
        if result.returncode != 0:
            sys.exit(f"bench: gdallocationinfo failed:\n{result.stderr.decode()}")
    values = result.stdout.split()
    ours = []
    with open(os.path.join(work, "TEMPRH.TMP"), "rb") as temp:
        for line in temp.read().split(b"\r\n"):
            if b"LWMPoint3" in line:
                ours.append(int(line.split(b",")[2]))
    if len(values) != points or len(ours) != points:
        sys.exit(f"bench: the peer gave {len(values)} heights for {points} points")
    same = sum(1 for a, b in zip(values, ours) if int(a) == b)
    return statistics.median(elapsed), same


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench.py BUILD_FOLDER")
    build = os.path.abspath(sys.argv[1])
    load_before = os.getloadavg()[0]
    data = os.path.join(build, "bench-data")
    os.makedirs(data, exist_ok=True)
    prepare(build, data)

    results = {}
    small = measure_small(build, data)
    for points, name, reps in SIZES:
        median, cpu, rss, digests, sizes = measure(build, data, points, name, repetitions(reps))
        results[points] = {"time": median, "cpu": cpu, "rss": rss, "digests": digests,
                           "sizes": sizes}

    big_points, big_name, _ = SIZES[-1]
    peer_time, peer_same = measure_peer(data, big_name, big_points)

    def floor_of(mode, kind):
        return kind + " of TEMP1.TMP" if mode == "FromTemp" else kind

    rows = ["| points | run | median s | points/s | text floor s | ratio | block floor s | ratio | "
            "synced block floor s | ratio | own bytes floor s | ratio | processor s | "
            "peak RSS MiB |",
            "|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for points, _, _ in SIZES:
        r = results[points]
        t, c = r["time"], r["cpu"]
        for mode in MODES:
            cells = []
            for kind in FLOORS:
                f = floor_of(mode, kind)
                cells.append(f"{t[f]:.4f} | {t[mode] / t[f]:.2f}")
            own = t[OWN + mode]
            cells.append(f"{own:.4f} | {t[mode] / own:.2f}")
            rows.append(f"| {points:,} | {mode} | {t[mode]:.4f} | {points / t[mode]:,.0f} | "
                        f"{' | '.join(cells)} | {c[mode]:.3f} | {r['rss'][mode] / 1024:.1f} |")
        for kind in FLOORS:
            for key, of in [(kind, "source"), (kind + " of TEMP1.TMP", "TEMP1.TMP")]:
                memory = f"{r['rss'][kind] / 1024:.1f}" if key == kind else ""
                rows.append(f"| {points:,} | {FLOOR_NAMES[kind]} ({of}) | {t[key]:.4f} | "
                            f"{points / t[key]:,.0f} | | | | | | | | | {c[key]:.3f} | {memory} |")
        for mode in MODES:
            key = OWN + mode
            rows.append(f"| {points:,} | floor of the {key} | {t[key]:.4f} | "
                        f"{points / t[key]:,.0f} | | | | | | | | | {c[key]:.3f} | |")
    big = results[big_points]
    rows.append(f"| {big_points:,} | peer: gdallocationinfo | {peer_time:.4f} | "
                f"{big_points / peer_time:,.0f} | | | | | | | | | | | |")

    small_rows = ["| run | median s | over the empty run, ms |", "|---|---:|---:|"]
    for key, value in small.items():
        small_rows.append(f"| {key} | {value:.4f} | {(value - small['empty run']) * 1000:.2f} |")

    sync_rows = ["| file copied | block floor s | synced s | the sync costs s |",
                 "|---|---:|---:|---:|"]
    for of, suffix in [("source", ""), ("TEMP1.TMP", " of TEMP1.TMP")]:
        plain, synced = big["time"]["block" + suffix], big["time"]["synced" + suffix]
        sync_rows.append(f"| {of} | {plain:.4f} | {synced:.4f} | {synced - plain:.4f} |")

    low_result, mid, high_result = (results[points] for points, _, _ in SIZES)
    goals = []

    def goal(text, met):
        goals.append(f"- [{'x' if met else ' '}] {text}")

    for mode in MODES:
        ratio = big["time"][mode] / big["time"][floor_of(mode, "block")]
        synced = big["time"][mode] / big["time"][floor_of(mode, "synced")]
        goal(f"{mode} of 1,000,000 points within 2.0x the block floor: {ratio:.2f} "
             f"(to the synced block floor {synced:.2f})", ratio <= 2.0)
    for mode, most in [("ReadHeights", 2.0), ("NoHeights", 1.5), ("FromTemp", 1.5)]:
        ratio = big["time"][mode] / big["time"][OWN + mode]
        goal(f"{mode} of 1,000,000 points within {most}x the floor of its own bytes: "
             f"{ratio:.2f}", ratio <= most)
    peer_ratio = big_points / big["time"]["ReadHeights"] / (big_points / peer_time)
    goal(f"ReadHeights at least 10x the points per second of the sampling peer: "
         f"{peer_ratio:.1f}x ({peer_same:,} of {big_points:,} heights the same)",
         peer_ratio >= 10)
    for mode in MODES:
        over = (small[mode] - small["empty run"]) * 1000
        goal(f"{mode} of {SMALL[0]:,} points within 3 ms of the empty run: {over:.2f} ms",
             over <= 3)
    for mode in MODES:
        low, high = low_result["rss"][mode], high_result["rss"][mode]
        goal(f"{mode} peak RSS under 16 MiB and within 10% from 10,000 to 1,000,000 points: "
             f"{low / 1024:.1f} to {high / 1024:.1f} MiB",
             high < 16 * 1024 and abs(high - low) <= 0.1 * low)
        steps = [mid["time"][mode] / low_result["time"][mode],
                 high_result["time"][mode] / mid["time"][mode]]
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
        f"load average {load_before:.2f} at the start and {os.getloadavg()[0]:.2f} at the end; "
        f"{', '.join(f'{repetitions(reps)} timed runs of {points:,} points' for points, _, reps in SIZES)}; "
        f"{sizes}. Times are medians of whole runs, elapsed (the goals) and processor time (user "
        "and system); each ratio is the run's time over the floor's beside it.", "",
        *rows, "", "## What the sync costs", "",
        "The conversion syncs each file it writes before its channel counts as closed; the "
        "synced block floor does the same.", "", *sync_rows, "",
        f"## Small files ({SMALL[0]:,} points)", "", *small_rows, "",
        "## Goals", "", *goals, "", "## Digests of the files written", "",
        *digest_rows, ""])
    with open(os.path.join(build, "bench.md"), "w") as out:
        out.write(text)
    print(text)
    print(f"written to {os.path.join(build, 'bench.md')}")


if __name__ == "__main__":
    main()
