#!/usr/bin/env python3
"""Writes a large LWM2 scenery source of cell 401/116 for the benchmark.

    make_source.py POINTS FILE [SEED]

The source looks like a designer's: a comment block, the file header and cell lines, then lakes
and islands spread over the cell's 32 by 32 areas, each area introduced by a comment and an
area line. Polygons have 4 to 256 points on a wobbly ring in area units (0 to 256), most of
them a few dozen; headers mix the plain and the ex form and carry a name as a comment, a few
point lines carry a comment and a few blocks hold a full-line comment. The cell's corner lies at
7.96875 degrees east and 49.21875 degrees north, so its points fall on all four tiles N49E007,
N49E008, N48E007 and N48E008. The same POINTS and SEED always give the same bytes.
"""

import math
import random
import sys

NAMES = ["lake", "pond", "reservoir", "gravel pit", "weir pool", "oxbow", "fish pond",
         "quarry lake", "marsh", "basin"]


def polygon_sizes(rng, points):
    """Point counts of the polygons, adding up to `points`."""
    sizes = []
    left = points
    while left > 0:
        size = int(rng.lognormvariate(math.log(24), 0.8))
        size = max(4, min(256, size))
        if left - size < 4:
            size = left
        sizes.append(min(size, left))
        left -= sizes[-1]
    return sizes


def ring(rng, size):
    """`size` points of one polygon, whole area units from 0 to 256."""
    cx = rng.uniform(40, 216)
    cy = rng.uniform(40, 216)
    radius = rng.uniform(8, 40) + size * 0.25
    wobble = rng.uniform(0.05, 0.3)
    phase = rng.uniform(0, math.tau)
    points = []
    for i in range(size):
        angle = phase + math.tau * i / size
        r = radius * (1 + wobble * math.sin(3 * angle + phase) + rng.uniform(-0.05, 0.05))
        x = min(256, max(0, round(cx + r * math.cos(angle))))
        y = min(256, max(0, round(cy + r * math.sin(angle))))
        points.append((x, y))
    return points


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: make_source.py POINTS FILE [SEED]")
    points = int(sys.argv[1])
    seed = int(sys.argv[3]) if len(sys.argv) == 4 else 401116
    rng = random.Random(seed)

    sizes = polygon_sizes(rng, points)
    # Each polygon lies in an area; the source lists the areas row by row.
    areas = sorted((rng.randrange(32), rng.randrange(32)) for _ in sizes)

    lines = [
        "; Lakes and islands of cell 401/116, benchmark source",
        f"; {points} points in {len(sizes)} polygons, seed {seed}",
        "",
        "lwmfileheader 513, 2, 0 ; version, layers",
        "lwmcellid        16, 401, 116",
        "",
    ]
    current = None
    for number, (size, (yarea, xarea)) in enumerate(zip(sizes, areas), 1):
        if (xarea, yarea) != current:
            current = (xarea, yarea)
            lines.append(f"; area {xarea}/{yarea}")
            lines.append(f"lwmdataareadrawpolygons 1, 0, 0, {xarea}, {yarea}")
        keyword = "lwmpoly2ex" if rng.random() < 0.3 else "lwmpoly2"
        water = 0 if rng.random() < 0.2 else 1  # islands are land in the water
        name = "island" if water == 0 else rng.choice(NAMES)
        lines.append(f"    {keyword} {size}, {water}, 0, 0 ; {name} {number}")
        for i, (x, y) in enumerate(ring(rng, size)):
            line = f"        lwmpoint {x}, {y}"
            if rng.random() < 0.03:
                line += " ; bank"
            lines.append(line)
            if i == size // 2 and rng.random() < 0.02:
                lines.append("; surveyed again")
        lines.append("")

    with open(sys.argv[2], "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode("ascii"))


if __name__ == "__main__":
    main()
