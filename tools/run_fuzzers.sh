#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer and runs each for a while.
#
#   tools/run_fuzzers.sh [SECONDS] [TARGET...]
#
# SECONDS is the time per target (default 60); without TARGETs every target runs, in turn.
# Each run starts from the committed seeds in fuzz/corpus/TARGET and keeps what it learns in
# BUILD/runs/TARGET/corpus, so the committed seeds never change. The script fails when any
# target crashes, leaks, takes longer than 25 seconds over one input or makes a sanitizer
# report; the input is kept in BUILD/runs/TARGET/artifacts/. At the end it prints the
# executions per second of every target.
#
# The build folder is build-fuzz, or $OROLIFT_FUZZ_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
[ $# -gt 0 ] && shift
build=${OROLIFT_FUZZ_BUILD:-build-fuzz}

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DOROLIFT_WERROR="${OROLIFT_WERROR:-OFF}" >/dev/null
cmake --build "$build"

binaries="$(cd "$build" && pwd)"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <"$build/targets.txt"

# Absolute paths: every target works in a scratch folder of its own, its current folder.
mkdir -p "$build/runs/tmp"
runs="$(cd "$build/runs" && pwd)"
seeds_root="$PWD/fuzz/corpus"
export TMPDIR="$runs/tmp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

failed=()
report=()
for target in "${targets[@]}"; do
  seeds="$seeds_root/$target"
  work="$runs/$target/corpus"
  artifacts="$runs/$target/artifacts"
  log="$runs/$target/log"
  [ -d "$seeds" ] || { echo "no seeds in $seeds" >&2; exit 2; }
  mkdir -p "$work" "$artifacts"
  rm -f "$artifacts"/*

  echo "== $target, $seconds seconds"
  status=0
  "$binaries/fuzz_$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "$seeds" >"$log" 2>&1 || status=$?

  speed=$(awk '/stat::average_exec_per_sec:/ {print $2}' "$log")
  count=$(awk '/stat::number_of_executed_units:/ {print $2}' "$log")
  verdict=clean
  if [ "$status" -ne 0 ] ||
    grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|OROLIFT fuzz finding' "$log"; then
    verdict=FAILED
    failed+=("$target")
    grep -E -A3 'ERROR: |runtime error:|OROLIFT fuzz finding|^== ' "$log" | head -n 40 || true
    echo "   log: $log"
    ls "$artifacts"/* 2>/dev/null | sed 's/^/   input: /' || true
  fi
  report+=("$(printf '%-18s %8s exec/s %10s inputs  %s' "$target" "${speed:-?}" "${count:-?}" "$verdict")")
done

echo "== fuzz targets, $seconds seconds each"
printf '%s\n' "${report[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
