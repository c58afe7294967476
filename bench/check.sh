#!/usr/bin/env bash
# The benchmark of orolift-check on large inputs: builds a Release build in its own folder with
# the project's flags and measures peak memory and wall time on a source of two million
# findings, in many polygons and in one, and on a sparse file of 2 GiB; see bench/check_bench.py.
# Usage: bench/check.sh [BUILD_FOLDER] [BEFORE_BINARY]   (default build-bench)
#   BEFORE_BINARY  another orolift-check (an earlier build) to measure beside it
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOROLIFT_TESTS=OFF >/dev/null
cmake --build "$build" --target orolift-check
python3 bench/check_bench.py "$build" ${2:+"$2"}
