#!/usr/bin/env bash
# The benchmark of orolift-tiles: builds a Release build in its own folder with the project's
# flags, writes the inputs with GDAL (bench/tiles_inputs.cc) and times the tile maker against
# the floor of a few lines of C (bench/tiles_floor.c), see bench/tiles_bench.py. The table is
# printed and written to BUILD_FOLDER/tiles_bench.md.
# Usage: bench/tiles_bench.sh [BUILD_FOLDER]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

tools/setup.sh  # GDAL, when missing and run as root
if [ ! -f /usr/include/benchmark/benchmark.h ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libbenchmark-dev
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOROLIFT_TESTS=OFF -DOROLIFT_BENCH=ON \
  >/dev/null
cmake --build "$build" --target orolift-tiles tiles_floor tiles_gdal_floor tiles_inputs
python3 bench/tiles_bench.py "$build"
