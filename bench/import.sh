#!/usr/bin/env bash
# The benchmark of orolift-import: builds a Release build in its own folder with the project's
# flags, makes the layers (bench/import_layers.py, then GeoPackages with ogr2ogr) and times the
# importer against the peers a user has, GDAL's ogr2ogr: a -clipsrc run for each cell in a loop,
# and one -spat read of the region (the floor of reading); see bench/import_bench.py. The tables
# are printed and written to BUILD_FOLDER/import_bench.md.
# Usage: bench/import.sh [BUILD_FOLDER]   (default build-bench)
#   IMPORT_BENCH_RUNS=N      timed runs of each case (default 3)
#   IMPORT_BENCH_QUICK=1     the small layers only, for a look
#   IMPORT_BENCH_SEAS=FILE   a real layer (such as the seas of the Earth, a GeoJSON of 36 MB) to
#                            import a box of too, with IMPORT_BENCH_SEAS_BOX="4 52.5 6 54.5"
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

tools/setup.sh  # GDAL and its programs, when missing and run as root
if ! command -v ogr2ogr >/dev/null; then
  echo "import.sh: ogr2ogr is missing (Debian package gdal-bin)" >&2
  exit 1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOROLIFT_TESTS=OFF >/dev/null
cmake --build "$build" --target orolift-import orolift
python3 bench/import_bench.py "$build"
