#!/usr/bin/env bash
# The benchmark of orolift-batch: builds a Release converter and batch in their own build folder
# (the project's flags), lays out the four tiles of cell 401/116 and 100 sources of 10,000
# points, and times the batch on one core and on all cores against a shell loop of converter
# runs (bench/batch_bench.py). The table is printed and written to BUILD_FOLDER/batch-bench.md.
# Usage: bench/batch.sh [BUILD_FOLDER]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

if [ ! -f /usr/include/benchmark/benchmark.h ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libbenchmark-dev
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOROLIFT_TESTS=OFF -DOROLIFT_BENCH=ON \
  >/dev/null
cmake --build "$build" --target orolift orolift-batch make_tiles busy_loop
python3 bench/batch_bench.py "$build"
