#!/usr/bin/env bash
# Builds the tree with optimisation and runs every benchmark program under
# build-bench/bench/ (each is bounded in count and time).
#   scripts/bench.sh [benchmark args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" || true
build="$root/build-bench"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=ON
mapfile -t programs < <(find "$build/bench" -type f -executable -name '*_bench' | sort)
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  "$program" "$@"
done
