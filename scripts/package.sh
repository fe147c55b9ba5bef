#!/usr/bin/env bash
# Builds the Debian packages: scripts/package.sh [build-dir]
# Configures a build of the libraries and programs only (no tests, no
# benchmarks) for the prefix /usr in build-dir (default build-deb), makes the
# packages with `cpack -G DEB` (libzor1, libzor-dev, zor-tools, zor-rexx;
# cmake/ZorPackaging.cmake) and checks each with lintian, which must report
# no error. Prints the path of each package.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-deb}"
bash "$root/scripts/install-deps.sh" >/dev/null
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DZOR_DEBIAN_LAYOUT=ON -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >"$build/build.log" 2>&1 || { tail -30 "$build/build.log" >&2; exit 1; }
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >"$build/cpack.log" 2>&1) || {
  cat "$build/cpack.log" >&2
  echo "package: cpack failed" >&2
  exit 1
}
status=0
for deb in "$build"/packages/*.deb; do
  # Errors fail the build; warnings are shown.
  if ! lintian --fail-on error "$deb" >"$build/lintian.log" 2>&1; then
    echo "package: lintian reports errors on $(basename "$deb"):" >&2
    cat "$build/lintian.log" >&2
    status=1
  fi
  echo "$deb"
done
exit "$status"
