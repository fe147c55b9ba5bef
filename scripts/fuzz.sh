#!/usr/bin/env bash
# Builds every libFuzzer target with clang (AddressSanitizer and UBSan on the
# whole tree) and runs each for FUZZ_SECONDS (default 60) seconds, starting from
# its seed corpus in tests/fuzz/<area>/corpus/<name>/ when there is one.
# Fails when any target finds a crash, a leak or undefined behaviour, or an
# input that runs 60 s (only a real hang does; a loaded machine stalls for
# seconds, not minutes).
#
#   scripts/fuzz.sh          the short run of CI (60 s per target)
#   scripts/fuzz.sh --long   the scheduled run: 600 s per target
#   scripts/fuzz.sh [--long] NAME...   only the named targets (without fuzz_)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${FUZZ_SECONDS:-60}"
only=()
for argument in "$@"; do
  case "$argument" in
    --long) seconds="${FUZZ_SECONDS:-600}" ;;
    --help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $argument" >&2; exit 2 ;;
    *) only+=("$argument") ;;
  esac
done
build="$root/build-fuzz"
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZOR_BUILD_FUZZ=ON -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow" \
  "-DCMAKE_C_FLAGS=-fsanitize=fuzzer-no-link,address,undefined,float-cast-overflow -fno-sanitize-recover=undefined,float-cast-overflow" \
  "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
# Only the fuzz targets and what they link are built.
mapfile -t names < <(ninja -C "$build" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p' | sort -u)
if [ ${#only[@]} -gt 0 ]; then names=("${only[@]/#/fuzz_}"); fi
if [ ${#names[@]} -eq 0 ]; then echo "fuzz: no targets"; exit 0; fi
cmake --build "$build" -j "$(nproc)" --target "${names[@]}"

mapfile -t targets < <(find "$build/tests/fuzz" -type f -name 'fuzz_*' -executable | sort)
if [ ${#targets[@]} -eq 0 ]; then echo "fuzz: no targets"; exit 0; fi
for target in "${targets[@]}"; do
  name="$(basename "$target")"; name="${name#fuzz_}"
  if [ ${#only[@]} -gt 0 ] && [[ ! " ${only[*]} " == *" $name "* ]]; then continue; fi
  work="$build/fuzz-work/$name"; mkdir -p "$work/corpus"
  seeds=$(find "$root/tests/fuzz" -type d -path "*/corpus/$name" | head -1)
  echo "fuzz: $name for ${seconds}s"
  (cd "$work" && "$target" -max_total_time="$seconds" -print_final_stats=1 \
     -timeout=60 -rss_limit_mb=2048 corpus ${seeds:+"$seeds"}) > "$work/log.txt" 2>&1 || {
    tail -60 "$work/log.txt"; echo "fuzz: $name FAILED"; exit 1; }
  grep -E 'stat::number_of_executed_units' "$work/log.txt" || true
done
echo "fuzz: all targets clean"
