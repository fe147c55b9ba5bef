#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as an outside user
# would, without setting the language standard anywhere:
#  - the CMake project of tests/sdk with find_package(Zor COMPONENTS ...),
#    built and run (sdknames: the SDK's names beside X11's and the program's
#    own with ZOR_NO_GLOBAL_NAMES);
#  - a CMake project asking for a component Zor does not have fails with a
#    message naming it;
#  - a one-file program built with plain g++ $(pkg-config --cflags --libs ...)
#    and run with the prefix's library directory on the library path.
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

prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
cmake -S "$source_dir/tests/sdk" -B "$work/build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="${sanitize[*]}" >/dev/null
cmake --build "$work/build" >/dev/null
"$work/build/sdkall" >/dev/null
if ldd "$work/build/sdkcheck" | grep -q libregina; then
  echo "sdk: a program of the session library needs the REXX interpreter"
  exit 1
fi
"$work/build/sdknames"
output="$("$work/build/sdkcheck")"
if [ "$output" != "C 12/98" ]; then
  echo "sdk: expected 'C 12/98', got '$output'"
  exit 1
fi

mkdir -p "$work/missing"
cat > "$work/missing/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.22)
project(ZorMissingComponent LANGUAGES CXX)
find_package(Zor REQUIRED COMPONENTS zorstd nosuchlib)
CMAKE
if cmake -S "$work/missing" -B "$work/missing/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/missing.log" 2>&1; then
  echo "sdk: find_package(Zor COMPONENTS nosuchlib) succeeded"
  exit 1
fi
if ! grep -q "Zor has no component nosuchlib" "$work/missing.log"; then
  echo "sdk: a missing component is not named:"
  cat "$work/missing.log"
  exit 1
fi

libdir="$(dirname "$(find "$prefix" -name libzorstd.so -print -quit)")"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
flags="$(pkg-config --cflags --libs zorstd zorsession)"
for wanted in "-std=c++20" "-I$prefix/" "-lzorstd" "-lzorsession"; do
  case "$flags" in
    *"$wanted"*) ;;
    *) echo "sdk: pkg-config output without $wanted: $flags"; exit 1 ;;
  esac
done
# The flags build a program with the compiler's own default standard, and
# the installed library finds txtres.
cat > "$work/names.cpp" <<'CPP'
#include <zor/tesselclient.h>
#include <zor/zorstd.h>
#include <cstdio>
int main() {
  TesselClient session(2);
  std::printf("%s\n", HaPlId(12).asString(-3).c_str());
}
CPP
# shellcheck disable=SC2046
g++ ${sanitize[@]+"${sanitize[@]}"} "$work/names.cpp" -o "$work/names" $(pkg-config --cflags --libs zorstd zorsession)
names="$(LD_LIBRARY_PATH="$libdir" "$work/names")"
if [ "$names" != "Börse Düsseldorf DUS" ]; then
  echo "sdk: expected the venue name from txtres, got '$names'"
  exit 1
fi
echo "sdk: outside project prints '$output'; pkg-config: $flags"
