#!/usr/bin/env bash
# The receiver's disk under a sparse stream: every second a start block,
# block 0xFFEF and an end block (105 bytes of input a second) go to the real
# satrecv; the size of its working directory is taken every second and the
# largest and the last are printed.
#   sparse_stream_disk.sh SATRECV LIBRARY [SECONDS]   (default 20)
set -euo pipefail
satrecv="$1" library="$2" seconds="${3:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset ZOR_USER_PROFILE XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME/.config/zor" "$work/w"
python3 - "$seconds" <<'PY' | "$satrecv" --lib "$library" --wait 6 --workdir "$work/w" - > /dev/null 2>&1 &
import struct, sys, time
for _ in range(int(sys.argv[1])):
    for block in (0x0000, 0xFFEF, 0xFFF0):
        sys.stdout.buffer.write(struct.pack('<HH', 46, block) + bytes(31))
    sys.stdout.buffer.flush()
    time.sleep(1)
PY
receiver=$!
largest=0 last=0
for ((i = 0; i < seconds + 8; ++i)); do
  last=$(du -sk "$work/w" | cut -f1)
  (( last > largest )) && largest=$last
  kill -0 "$receiver" 2>/dev/null || break
  sleep 1
done
wait "$receiver" || true
echo "sparse stream, $seconds s: working directory at most $largest KiB, at the end $last KiB"
