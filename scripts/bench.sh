#!/usr/bin/env bash
# Builds the tree with optimisation and runs every benchmark program:
#   scripts/bench.sh [extra Google Benchmark arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=ON
find "$build/bench" -type f -executable -name '*_bench' | sort | while read -r program; do
  echo "== $(basename "$program")"
  "$program" "$@"
done
