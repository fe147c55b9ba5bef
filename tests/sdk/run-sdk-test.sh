#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds the outside project of
# tests/sdk against it with find_package(Zor), runs it, and checks that
# pkg-config finds zorstd in the same prefix.
#   run-sdk-test.sh <source-dir> <build-dir>
set -euo pipefail
source_dir="$1"
build_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A sanitizer build's libraries need the sanitizer runtime in the program too.
sanitize=()
if grep -q '^ZOR_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  sanitize=(-fsanitize=address,undefined)
fi

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
cmake -S "$source_dir/tests/sdk" -B "$work/build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_FLAGS="${sanitize[*]}" >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/sdkall" >/dev/null
output="$("$work/build/sdkcheck")"
if [ "$output" != "C 12/98" ]; then
  echo "sdk: expected 'C 12/98', got '$output'"
  exit 1
fi

libdir="$(dirname "$(find "$work/prefix" -name zorstd.pc -print -quit)")"
flags="$(PKG_CONFIG_PATH="$libdir" pkg-config --cflags --libs zorstd)"
case "$flags" in
  *"-I$work/prefix/"*"-lzorstd"*"-lzorbase"*) ;;
  *) echo "sdk: unexpected pkg-config output: $flags"; exit 1 ;;
esac
# The flags build a program too, and the installed library finds txtres.
cat > "$work/names.cpp" <<'CPP'
#include <zor/zorstd.h>
#include <cstdio>
int main() { std::printf("%s\n", HaPlId(12).asString(-3).c_str()); }
CPP
# shellcheck disable=SC2086
c++ -std=c++20 ${sanitize[@]+"${sanitize[@]}"} "$work/names.cpp" -o "$work/names" $flags -Wl,-rpath,"$(dirname "$libdir")"
names="$("$work/names")"
if [ "$names" != "Börse Düsseldorf DUS" ]; then
  echo "sdk: expected the venue name from txtres, got '$names'"
  exit 1
fi
echo "sdk: outside project prints '$output'; pkg-config: $flags"
