#!/usr/bin/env bash
# Compares what each shared library exports with its checked-in list
# (tests/abi/<library>.symbols: the defined dynamic symbols, demangled, with
# their version, sorted; weak functions and objects are left out because
# whether an inline function is emitted depends on the optimisation level),
# and fails on any exported symbol, weak ones included, of the standard
# library's templates or of a detail/internal namespace.
#   check-symbols.sh [--update] LIST_DIR NAME=LIBRARY_FILE...
# --update rewrites the lists instead (cmake --build build --target abi-symbols).
set -euo pipefail
update=0
if [ "${1:-}" = "--update" ]; then
  update=1
  shift
fi
lists="$1"
shift

# Mangled names of entities in std::, __gnu_cxx:: or a detail/internal
# namespace (functions, const members, typeinfo, vtables, guard variables).
forbidden='^_Z(T[ISVT]|GVZ?|TH|TW)?N?[KVr]*(St|Sa|Si|So|Ss|9__gnu_cxx|(3zor)?([0-9]+[A-Za-z]+)?(6detail|14connect_detail|8internal))'

status=0
for pair in "$@"; do
  name="${pair%%=*}"
  library="${pair#*=}"
  wrong="$(nm -D --defined-only "$library" | awk '{print $3}' | grep -E "$forbidden" | c++filt || true)"
  if [ -n "$wrong" ]; then
    echo "abi: $name exports internals:"
    echo "$wrong" | sed 's/^/  /'
    status=1
  fi
  # (__bss_start, _edata and _end are the linker's, not the library's;
  # __odr_asan.* are AddressSanitizer's markers of global variables.)
  current="$(nm -D --defined-only -C "$library" | awk '$2 != "W" && $2 != "V" && $2 != "u" && $2 != "w" && $2 != "v"' |
             cut -d' ' -f3- | grep -vxE '__bss_start|_edata|_end|__odr_asan\..*' | LC_ALL=C sort -u)"
  if [ "$update" = 1 ]; then
    printf '%s\n' "$current" > "$lists/$name.symbols"
    continue
  fi
  if [ ! -f "$lists/$name.symbols" ]; then
    echo "abi: no list $lists/$name.symbols (write it with --update)"
    status=1
    continue
  fi
  if ! difference="$(diff -u --label "$name.symbols (checked in)" --label "$name (built)" \
                       "$lists/$name.symbols" <(printf '%s\n' "$current"))"; then
    echo "abi: the exports of $name differ from tests/abi/$name.symbols:"
    echo "$difference"
    status=1
  fi
done
if [ "$status" != 0 ] && [ "$update" = 0 ]; then
  echo "abi: if the change is meant, rewrite the lists: cmake --build <build> --target abi-symbols"
fi
exit "$status"
