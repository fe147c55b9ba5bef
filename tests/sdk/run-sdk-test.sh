#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as an outside user
# would, without setting the language standard and then at C++17, 20 and 23
# (each program checks it was compiled as the standard asked for):
#  - the CMake project of tests/sdk with find_package(Zor COMPONENTS ...),
#    built and run (sdknames: the SDK's names beside X11's and the program's
#    own with ZOR_NO_GLOBAL_NAMES);
#  - a CMake project asking for a component Zor does not have fails with a
#    message naming it;
#  - every installed header compiles with -Werror at C++17, 20 and 23, with
#    and without ZOR_NO_GLOBAL_NAMES;
#  - a one-file program built with plain g++ $(pkg-config --cflags --libs ...)
#    and run with the prefix's library directory on the library path; the
#    .pc files name no language standard.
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
for standard in default 17 20 23; do
  build="$work/build-$standard"
  chosen=()
  [ "$standard" = default ] || chosen=(-DZOR_SDK_STANDARD="$standard")
  cmake -S "$source_dir/tests/sdk" -B "$build" -G Ninja "${chosen[@]+"${chosen[@]}"}" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="${sanitize[*]}" >/dev/null
  if ! cmake --build "$build" >"$work/build-$standard.log" 2>&1; then
    echo "sdk: the outside CMake project does not build at standard $standard:"
    cat "$work/build-$standard.log"
    exit 1
  fi
  "$build/sdkall" >/dev/null
  if ldd "$build/sdkcheck" | grep -q libregina; then
    echo "sdk: a program of the session library needs the REXX interpreter"
    exit 1
  fi
  "$build/sdknames"
  output="$("$build/sdkcheck")"
  if [ "$output" != "C 12/98" ]; then
    echo "sdk: expected 'C 12/98' at standard $standard, got '$output'"
    exit 1
  fi
done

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
for wanted in "-I$prefix/" "-lzorstd" "-lzorsession"; do
  case "$flags" in
    *"$wanted"*) ;;
    *) echo "sdk: pkg-config output without $wanted: $flags"; exit 1 ;;
  esac
done
case "$flags" in
  *-std=*) echo "sdk: pkg-config names a language standard: $flags"; exit 1 ;;
esac
# Every installed header, in one translation unit, compiles cleanly at each
# standard, with the global names and without them.
find "$prefix/include/zor" -name '*.h' | LC_ALL=C sort | sed 's/.*/#include "&"/' > "$work/every_header.cpp"
for standard in 17 20 23; do
  for names in "" -DZOR_NO_GLOBAL_NAMES; do
    # shellcheck disable=SC2046
    if ! g++ -std=c++"$standard" $names -Wall -Wextra -Wpedantic -Werror -fsyntax-only \
           $(pkg-config --cflags zorstd) "$work/every_header.cpp" 2>"$work/every_header.log"; then
      echo "sdk: the installed headers do not compile as C++$standard ${names:-with the global names}:"
      cat "$work/every_header.log"
      exit 1
    fi
  done
done
# The flags build a program with the compiler's own default standard and
# with each of C++17, 20 and 23, and the installed library finds txtres.
cp "$source_dir/tests/sdk/standard_check.h" "$work/"
cat > "$work/names.cpp" <<'CPP'
#include "standard_check.h"
#include <zor/tesselclient.h>
#include <zor/zorstd.h>
#include <cstdio>
int main() {
  TesselClient session(2);
  std::printf("%s\n", HaPlId(12).asString(-3).c_str());
}
CPP
for standard in default 17 20 23; do
  chosen=()
  [ "$standard" = default ] || chosen=(-std=c++"$standard" -DZOR_SDK_STANDARD="$standard")
  # shellcheck disable=SC2046
  g++ ${sanitize[@]+"${sanitize[@]}"} "${chosen[@]+"${chosen[@]}"}" "$work/names.cpp" -o "$work/names" \
    $(pkg-config --cflags --libs zorstd zorsession)
  names="$(LD_LIBRARY_PATH="$libdir" "$work/names")"
  if [ "$names" != "Börse Düsseldorf DUS" ]; then
    echo "sdk: expected the venue name from txtres at standard $standard, got '$names'"
    exit 1
  fi
done
echo "sdk: outside project prints '$output'; pkg-config: $flags"
