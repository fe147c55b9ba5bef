#!/usr/bin/env bash
# Builds the tree in Release into build-bench/ and runs every benchmark
# program (bench_* executables under build-bench/bench/). Extra arguments go
# to each benchmark, for example --benchmark_min_time=2s.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"
"$root/scripts/install-deps.sh"
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)" || true
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=ON
mapfile -t programs < <(find "$build/bench" -type f \( -name 'bench_*' -o -name '*_bench' \) -executable | sort)
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  "$program" "$@"
done
