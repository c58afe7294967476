#!/usr/bin/env python3
"""Writes the made layers of the importer's benchmark as GeoJSON, in longitude and latitude.

    import_layers.py lakes N CELLS OUT.geojson     N lakes of 10 to 100 points, 50 to 500 m across
    import_layers.py polygon V CELLS OUT.geojson   one polygon of V points over the cells
    import_layers.py coast V ISLAND OUT.geojson    a sea south of a fractal coast of V points over
                                                   64 cells, with an island of ISLAND points

CELLS (1, 4, 16, 64, 256, ...) is a square block of cells whose north-west cell is 397/114; the
block's box is printed (WEST SOUTH EAST NORTH), for --bbox and ogr2ogr. Every layer is made from
a fixed seed, so it is the same each time.
"""

import json
import math
import random
import sys

CELL_WIDTH = 360 / 768
CELL_HEIGHT = 180 / 512
FIRST_COLUMN, FIRST_ROW = 397, 114
METRES_PER_DEGREE = 6371007.181 * math.pi / 180


def block(cells):
    side = math.isqrt(cells)
    if side * side != cells:
        sys.exit(f"import_layers: {cells} cells are no square block")
    west = FIRST_COLUMN * CELL_WIDTH - 180
    north = 90 - FIRST_ROW * CELL_HEIGHT
    return west, north - side * CELL_HEIGHT, west + side * CELL_WIDTH, north


def fractal(points, rng):
    """Heights of a random midpoint displacement, points + 1 of them from 0 to 1."""
    heights = [0.0, 0.0]
    scale = 0.5
    while len(heights) < points + 1:
        between = []
        for a, b in zip(heights, heights[1:]):
            between += [a, (a + b) / 2 + rng.uniform(-scale, scale)]
        heights = between + [heights[-1]]
        scale *= 0.6
    step = (len(heights) - 1) / points
    return [heights[round(i * step)] for i in range(points + 1)]


def star(centre_x, centre_y, radius_x, radius_y, points, rng, wiggle=0.15):
    """A ring round the centre whose radius wavers in a few waves and, as a shore does, less the
    shorter the stretch (a random midpoint displacement); star-shaped, so never crossing itself."""
    waves = [(rng.uniform(0.02, wiggle), rng.randint(2, 9), rng.uniform(0, 2 * math.pi))
             for _ in range(3)]
    shore = fractal(points, rng)
    ring = []
    for i in range(points):
        angle = 2 * math.pi * i / points
        r = 1 + sum(a * math.sin(k * angle + p) for a, k, p in waves) + 0.08 * shore[i]
        ring.append([round(centre_x + radius_x * r * math.cos(angle), 9),
                     round(centre_y + radius_y * r * math.sin(angle), 9)])
    ring.append(ring[0])
    return ring


def lakes(count, cells):
    rng = random.Random(1)
    west, south, east, north = block(cells)
    features = []
    for n in range(count):
        across = rng.uniform(50, 500) / 2
        latitude = rng.uniform(south, north)
        ry = across / METRES_PER_DEGREE
        rx = ry / math.cos(math.radians(latitude))
        x = rng.uniform(west + rx * 1.3, east - rx * 1.3)
        y = min(max(latitude, south + ry * 1.3), north - ry * 1.3)
        ring = star(x, y, rx, ry, rng.randint(10, 100), rng)
        ring.reverse()  # counter-clockwise, as GeoJSON has its exterior rings
        features.append({"type": "Feature", "properties": {"name": f"lake {n}"},
                         "geometry": {"type": "Polygon", "coordinates": [ring]}})
    return features


def polygon(points, cells):
    rng = random.Random(2)
    west, south, east, north = block(cells)
    ring = star((west + east) / 2, (south + north) / 2, (east - west) * 0.4, (north - south) * 0.4,
                points, rng, wiggle=0.05)
    ring.reverse()
    return [{"type": "Feature", "properties": {"name": "the one"},
             "geometry": {"type": "Polygon", "coordinates": [ring]}}]


def coast(points, island, cells=64):
    rng = random.Random(3)
    west, south, east, north = block(cells)
    middle, reach = (south + north) / 2, (north - south) * 0.2
    heights = fractal(points - 3, rng)
    shore = [[round(west + (east - west) * i / (len(heights) - 1), 9),
              round(middle + reach * h, 9)] for i, h in enumerate(heights)]
    # The sea south of the shore, from its west end round the block's south corners.
    outer = [[west, south], [east, south]] + shore[::-1] + [[west, south]]
    # The island in the sea, well south of the shore.
    width = (east - west) * 0.08
    hole = star(west + (east - west) * 0.3, south + (north - south) * 0.12, width,
                width * 0.7, island, rng)
    return [{"type": "Feature", "properties": {"name": "the sea"},
             "geometry": {"type": "Polygon", "coordinates": [outer, hole]}}]


def main(args):
    if len(args) != 4:
        sys.exit(__doc__)
    kind, number, other, out = args[0], int(args[1]), int(args[2]), args[3]
    if kind == "lakes":
        features, cells = lakes(number, other), other
    elif kind == "polygon":
        features, cells = polygon(number, other), other
    elif kind == "coast":
        features, cells = coast(number, other), 64
    else:
        sys.exit(__doc__)
    with open(out, "w") as file:
        json.dump({"type": "FeatureCollection", "features": features}, file,
                  separators=(",", ":"))
    print(" ".join(f"{v:.10g}" for v in block(cells)))


if __name__ == "__main__":
    main(sys.argv[1:])
