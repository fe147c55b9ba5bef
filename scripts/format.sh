#!/usr/bin/env bash
# Formats the tree's C and C++ sources with the pinned clang-format (the
# version in scripts/deps/base.txt), or checks that they are formatted.
#   scripts/format.sh          rewrites every tracked source in place
#   scripts/format.sh --check  lists the files that differ and fails if any does
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "format: $formatter is not installed (bash scripts/install-deps.sh)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' | grep -v '/corpus/')
case "${1:-}" in
  --check) "$formatter" --dry-run -Werror "${files[@]}" ;;
  "") "$formatter" -i "${files[@]}" ;;
  --help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//' ;;
  *) echo "format: unknown option $1" >&2; exit 2 ;;
esac
