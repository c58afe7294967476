#!/usr/bin/env bash
# The benchmark: builds a Release program in its own build folder (the project's flags, exact
# arithmetic: -ffp-contract=off, no fast-math), lays out the four tiles of cell 401/116 and
# sources of 2,000 to 1,000,000 points, and times the three conversions against the text and
# block floors and the sampling peer, GDAL's gdallocationinfo (bench/bench.py). The table is
# printed and written to BUILD_FOLDER/bench.md.
# Usage: bench/run.sh [BUILD_FOLDER]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

if [ ! -x /usr/bin/time ] || [ ! -f /usr/include/benchmark/benchmark.h ] ||
  ! command -v gdallocationinfo >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time libbenchmark-dev gdal-bin
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOROLIFT_TESTS=OFF -DOROLIFT_BENCH=ON \
  >/dev/null
cmake --build "$build" --target orolift make_tiles text_floor block_floor bytes_floor \
  micro_bench
python3 bench/bench.py "$build"
