#!/usr/bin/env bash
# The Debian packages as a user gets them: scripts/package.sh builds them
# (lintian must report no error), dpkg -x unpacks all four into a scratch
# root, and outside programs are built against that root alone, once with
# find_package(Zor) and once with pkg-config, and run on its libraries. The
# packages must carry what they say: no file outside /usr, no maintainer
# script but the loader's cache refresh, every program with its man page, and the
# REXX package's dependencies on the interpreter.
#   run-package-test.sh <source-dir> <package-build-dir>
set -euo pipefail
source_dir="$1"
build_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

mapfile -t debs < <(bash "$source_dir/scripts/package.sh" "$build_dir")
[ "${#debs[@]}" = 4 ] || fail "expected 4 packages, got: ${debs[*]}"
root="$work/root"
for deb in "${debs[@]}"; do
  dpkg-deb -x "$deb" "$root"
  control="$(dpkg-deb -I "$deb")"
  outside="$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '^\./usr/\|^\./$' || true)"
  [ -z "$outside" ] || fail "$(basename "$deb") installs outside /usr: $outside"
  if grep -qE ' (preinst|prerm|conffiles) ' <<<"$control"; then
    fail "$(basename "$deb") has configuration files or scripts before install or removal"
  fi
  # After install and removal at most the loader's cache is refreshed, so
  # removing the packages leaves nothing behind.
  mkdir -p "$work/control"
  dpkg-deb -e "$deb" "$work/control/$(basename "$deb")"
  for script in "$work/control/$(basename "$deb")"/post*; do
    [ -e "$script" ] || continue
    extra="$(grep -v '^#\|^set -e$\|^$\|ldconfig\|^fi$\|^if \|^then$' "$script" || true)"
    [ -z "$extra" ] || fail "$(basename "$deb") $(basename "$script") does more than ldconfig: $extra"
  done
done
depends="$(dpkg-deb -f "$build_dir"/packages/zor-rexx_*.deb Depends)"
grep -q "libregina3" <<<"$depends" && grep -q "libzor1 (= " <<<"$depends" || fail "zor-rexx depends on: $depends"
libdir="$(dirname "$(find "$root/usr/lib" -name libzorstd.so.1 -print -quit)")"
[ -f "$libdir/zor/libtxtres.so" ] || fail "no txtres module in $libdir/zor"
for program in "$root"/usr/bin/*; do
  [ -f "$root/usr/share/man/man1/$(basename "$program").1.gz" ] || fail "no man page of $(basename "$program")"
done
[ -z "$(readelf -d "$root/usr/bin/marketd" | grep -i 'rpath\|runpath')" ] || fail "marketd carries a run path"

# With CMake: the outside project of tests/sdk.
cmake -S "$source_dir/tests/sdk" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log"; fail "find_package(Zor) against the packages"; }
cmake --build "$work/cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "building against the packages"; }
output="$(LD_LIBRARY_PATH="$libdir" "$work/cmake/sdkcheck")"
[ "$output" = "C 12/98" ] || fail "sdkcheck printed '$output'"

# With pkg-config: one file, the venue's name from the txtres module.
cat > "$work/names.cpp" <<'CPP'
#include <zor/tesselclient.h>
#include <zor/version.h>
#include <zor/zorstd.h>
#include <cstdio>
int main() {
  TesselClient session(2);
  std::printf("%s %s\n", zor::version(), HaPlId(12).asString(-3).c_str());
}
CPP
export PKG_CONFIG_PATH="$libdir/pkgconfig" PKG_CONFIG_LIBDIR="$libdir/pkgconfig"
# shellcheck disable=SC2046
g++ "$work/names.cpp" -o "$work/names" $(pkg-config --cflags --libs zorstd zorsession)
names="$(LD_LIBRARY_PATH="$libdir" "$work/names")"
[ "$names" = "$(sed -n 's/^project(Zor VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt") Börse Düsseldorf DUS" ] ||
  fail "the pkg-config program printed '$names'"
echo "package: ${#debs[@]} packages built, lintian clean, outside programs build and run against them"
