#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the programs from
# there with nothing of the build tree in reach: no installed file names the
# build tree, every program's run path is $ORIGIN/../lib, and satrecv (which
# loads SATFEED with dlopen) and marketd (whose connection library loads
# TCPLINK) load every Zor library from the prefix.
#   run-installed-programs.sh <build-dir>
set -euo pipefail
build_dir="$(cd "$1" && pwd)"
work="$(realpath "$(mktemp -d)")"
marketd_pid=""
cleanup() {
  if [ -n "$marketd_pid" ]; then kill "$marketd_pid" 2>/dev/null || true; wait "$marketd_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
prefix="$work/prefix"
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
unset LD_LIBRARY_PATH SATFEED_LIBRARY

status=0
for program in "$prefix"/bin/*; do
  runpath="$(readelf -d "$program" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')"
  if [ "$runpath" != "\$ORIGIN/../lib" ]; then
    echo "installed: $(basename "$program") has run path '$runpath', not \$ORIGIN/../lib"
    status=1
  fi
done
# Debug information may name the sources' folders; nothing else may.
mkdir -p "$work/stripped"
for file in "$prefix"/bin/* "$prefix"/lib/*.so*; do
  [ -L "$file" ] && continue
  objcopy --strip-debug "$file" "$work/stripped/$(basename "$file")"
  if grep -q --binary-files=text -F "$build_dir" "$work/stripped/$(basename "$file")"; then
    echo "installed: $(basename "$file") names the build tree $build_dir"
    status=1
  fi
done
# Nothing generically named lands in a shared folder such as /usr/local/lib:
# the libraries and .pc files carry Zor's names, modules lie in lib/zor/.
for file in "$prefix"/lib/*.so* "$prefix"/lib/pkgconfig/*.pc; do
  case "$(basename "$file")" in
    libzor*|libtcplink.so*|libfanout.so*|libsatfeed.so*|zor*.pc|tcplink.pc|fanout.pc|satfeed.pc) ;;
    *) echo "installed: $(basename "$file") may clash with another package's"; status=1 ;;
  esac
done
[ -f "$prefix/lib/zor/libtxtres.so" ] || { echo "installed: no lib/zor/libtxtres.so"; status=1; }

# A C++ client of the server links the session library, not the REXX
# interpreter.
if ldd "$prefix/bin/zordesk" | grep -q libregina; then
  echo "installed: zordesk needs the REXX interpreter:"; ldd "$prefix/bin/zordesk" | grep regina
  status=1
fi
for page in marketd satrecv satsend zordesk tabledemo mdidemo quotetable; do
  [ -s "$prefix/share/man/man1/$page.1" ] || { echo "installed: no man page $page.1"; status=1; }
done

# The Zor libraries a process initialised, from the dynamic linker's trace
# (LD_DEBUG=libs: "calling init: PATH"), as real paths.
zor_libraries() {
  cat "$@" | sed -n 's/.*calling init: //p' | grep 'lib\(zor\|connect\|tcplink\|pipelink\|fanout\|satfeed\|txtres\)' |
    xargs -r realpath -m -s | sort -u
}

# satrecv from the prefix receives a small file satsend from the prefix sends.
mkdir -p "$work/recv"
head -c 3000 /dev/urandom > "$work/payload.bin"
"$prefix/bin/satsend" "$work/payload.bin" '\out\payload.bin' 0 1 -o "$work/stream" 2>/dev/null
(cd "$work/recv" && LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/satrecv.trace" \
   "$prefix/bin/satrecv" --wait 20 "$work/stream" >"$work/satrecv.out" 2>"$work/satrecv.err") || {
  echo "installed: satrecv failed:"; cat "$work/satrecv.err"; status=1; }
loaded="$(zor_libraries "$work"/satrecv.trace*)"
grep -qx "$prefix/lib/libsatfeed.so.1" <<<"$loaded" || { echo "installed: satrecv did not load the prefix's libsatfeed"; status=1; }
outside="$(grep -v "^$prefix/" <<<"$loaded" || true)"
[ -z "$outside" ] || { echo "installed: satrecv loaded $outside"; status=1; }

# marketd from the prefix comes up on ports the system chooses.
LD_DEBUG=libs LD_DEBUG_OUTPUT="$work/marketd.trace" "$prefix/bin/marketd" --port 0 --pipe '\PIPE\ZOR\SDKTEST'"$$" \
  >"$work/marketd.out" 2>"$work/marketd.err" &
marketd_pid=$!
for _ in $(seq 1 300); do
  grep -q "control port" "$work/marketd.out" && break
  kill -0 "$marketd_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q "control port" "$work/marketd.out"; then
  echo "installed: marketd did not come up:"; cat "$work/marketd.err"; status=1
fi
kill "$marketd_pid" && wait "$marketd_pid" || true
marketd_pid=""
loaded="$(zor_libraries "$work"/marketd.trace*)"
grep -qx "$prefix/lib/libtcplink.so.1" <<<"$loaded" || { echo "installed: marketd did not load TCPLINK from the prefix"; status=1; }
outside="$(grep -v "^$prefix/" <<<"$loaded" || true)"
[ -z "$outside" ] || { echo "installed: marketd loaded $outside"; status=1; }

[ "$status" = 0 ] && echo "installed: programs run from $prefix on its own libraries"
exit "$status"
