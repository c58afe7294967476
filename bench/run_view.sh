#!/usr/bin/env bash
# The benchmark of orolift-view: builds a Release program in its own build folder (the
# project's flags), converts sources of 100,000 and 1,000,000 points with the four tiles of
# cell 401/116 and times the pictures of the files written (bench/view_bench.py). The table
# is printed and written to BUILD_FOLDER/view_bench.md.
# Usage: bench/run_view.sh [BUILD_FOLDER]   (default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}

if [ ! -x /usr/bin/time ]; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOROLIFT_TESTS=OFF >/dev/null
cmake --build "$build" --target orolift make_tiles orolift-view
python3 bench/view_bench.py "$build"
