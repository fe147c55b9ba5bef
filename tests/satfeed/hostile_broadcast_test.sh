#!/usr/bin/env bash
# Hostile broadcasts against the real satsend and satrecv: nothing a sender
# names may escape the delivery root or reach the receiver's own files, every
# refusal is reported with its reason and in the exit status, satrecv's output
# cannot be forged, and a file that cannot be rebuilt ends in a non-zero exit.
#   hostile_broadcast_test.sh SATSEND SATRECV LIBRARY
set -euo pipefail
satsend="$1" satrecv="$2" library="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
# A scratch user: settings in the usual place below HOME.
export HOME="$work/home" XDG_DATA_HOME= XDG_CONFIG_HOME=
unset ZOR_USER_PROFILE XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME/.config/zor"
root="$HOME/.local/share/zor/received"
echo hi > f

# Runs satrecv on a stream in the working directory w; keeps status, output
# and errors in rc, out, err.
receive() {
  set +e
  "$satrecv" --lib "$library" --wait 60 --workdir "$work/w" "$@" > out 2> err
  rc=$?
  set -e
}
fail() {
  echo "FAILED: $*" >&2
  echo "--- status $rc, stdout:" >&2
  cat out >&2
  echo "--- stderr:" >&2
  cat err >&2
  exit 1
}

# 1. A broadcast settings file would redirect later deliveries: refused, and
# the delivery root holds no settings anyway.
printf '[SATFEED]\npathDelivery=%s/x/\n' "$work" > i
"$satsend" i '.config\zor\os2user.ini' 0 1 > s1 2>/dev/null
"$satsend" f pwned.txt 0 1 > s2 2>/dev/null
receive s1
[ "$rc" = 4 ] || fail "hidden settings name: status"
grep -q "refused \".config\\\\\\\\zor\\\\\\\\os2user.ini\": name component starts with '.'" err ||
  fail "hidden settings name: reason"
[ ! -s out ] || fail "hidden settings name: reported as delivered"
[ ! -e "$HOME/.config/zor/os2user.ini" ] && [ ! -e "$root/.config" ] || fail "settings file written"
receive s2
[ "$rc" = 0 ] && [ "$(cat out)" = "delivered $root/pwned.txt 3" ] || fail "ordinary file after the attempt"
[ ! -e "$work/x" ] || fail "delivery redirected"
for name in '.bashrc' 'sub\.ssh\authorized_keys' 'C:\.profile'; do
  "$satsend" f "$name" 0 1 > s 2>/dev/null
  receive s
  [ "$rc" = 4 ] && [ ! -s out ] || fail "hidden name $name"
done
[ -z "$(find "$HOME" -name '.bashrc' -o -name authorized_keys -o -name .profile)" ] || fail "hidden file written"

# A delivery root that holds the settings file, the trace file or the
# receiver's working directory: the receiver refuses to start.
for setting in "pathDelivery=$HOME" "pathDelivery=$work/w" "pathUser=$HOME/.config" \
  "traceFile=$root/trace.txt"; do
  printf '[SATFEED]\n%s\n' "$setting" > "$HOME/.config/zor/os2user.ini"
  receive s2
  [ "$rc" = 1 ] && grep -q "the receiver refused to start: " err || fail "unsafe setting $setting"
done
rm "$HOME/.config/zor/os2user.ini"

# 2. Names of the receiver's working files reach only the delivery root.
printf 'forged' > g
for name in 'recdat\zz.rdy' 'work\test.dat' 'TRANSA\auto.dat'; do
  "$satsend" g "$name" 0 1 > s 2>/dev/null
  receive s
  [ "$rc" = 0 ] || fail "working-file name $name"
done
[ ! -e w/recdat/zz.rdy ] && [ ! -e w/TRANSA/auto.dat ] || fail "working file reached"
for name in recdat/zz.rdy work/test.dat TRANSA/auto.dat; do
  [ "$(cat "$root/$name")" = forged ] || fail "$name not delivered under the root"
done

# 3. A newline in a name cannot forge satrecv's output; names print escaped.
"$satsend" f $'evil\ndelivered /etc/shadow 1' 0 1 > s 2>/dev/null
receive s
[ "$rc" = 4 ] && [ ! -s out ] || fail "newline name"
grep -qF 'refused "evil\x0Adelivered /etc/shadow 1": control character in the name' err || fail "newline reason"
[ "$(grep -c shadow err)" = 1 ] && ! grep -q '^delivered' err || fail "newline name printed raw"

# 4. A header whose size exceeds the file it came in (both copies altered):
# reported as not rebuilt, non-zero status.
head -c 5000 /dev/urandom > big
"$satsend" big sized.dat 0 1 > s 2>/dev/null
python3 - s <<'PY'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
for record in (0, len(data) // 35 - 1):      # START_BLOCK and end block
    at = record * 35 + 4 + 12                 # record header 2, block number 2, Size at 12
    data[at:at + 4] = struct.pack('<I', 4000000)
open(sys.argv[1], 'wb').write(data)
PY
receive s
[ "$rc" = 3 ] && [ ! -s out ] && grep -q 'not rebuilt ".*": no readable header' err || fail "bad size"

# 5. A name too long for the system: refused once with the reason and set
# aside, not decoded again every 5 seconds.
long=$(printf 'n%.0s' $(seq 1 240))
"$satsend" f "dir\\$long" 0 1 > s 2>/dev/null
receive s
[ "$rc" = 4 ] && grep -q ': name too long for the system$' err || fail "long name"
[ "$(grep -c refused err)" = 1 ] || fail "long name reported more than once"
ls w/recdat/refused/*.rec > /dev/null 2>&1 || fail "long name not set aside"
[ -z "$(ls w/recdat/*.rdy 2>/dev/null)" ] || fail "long name left waiting"

# 6. The sparse stream (a start block, block 0xFFEF, an end block, again and
# again) costs no disk: each transmission is abandoned at its gap, reported.
python3 - > s <<'PY'
import struct, sys
for _ in range(5):
    for block in (0x0000, 0xFFEF, 0xFFF0):
        sys.stdout.buffer.write(struct.pack('<HH', 46, block) + bytes(31))
PY
receive s
[ "$rc" = 3 ] && grep -q 'skipped 65518 blocks after 1 received' err || fail "sparse stream"
[ "$(du -sk w/recdat | cut -f1)" -lt 100 ] || fail "sparse stream filled the disk"

# 7. A full working space refuses new receive files with one line each.
printf '[SATFEED]\nworkingSpaceMiB=1\n' > "$HOME/.config/zor/os2user.ini"
mkdir -p w/work && head -c 2000000 /dev/urandom > w/work/junk
"$satsend" f full.txt 0 1 > s 2>/dev/null
receive s
[ "$rc" = 3 ] && [ ! -s out ] && [ "$(grep -c 'working space is full' err)" = 1 ] || fail "full working space"
[ ! -e "$root/full.txt" ] || fail "delivered into a full working space"
rm w/work/junk "$HOME/.config/zor/os2user.ini"

# 8. Files that arrive within the same second keep each their own receive
# file, and one poll decodes them all (the first poll comes 5 s after start).
for n in 1 2 3; do "$satsend" f "same$n.txt" 0 1 2>/dev/null; done > s
set +e
"$satrecv" --lib "$library" --wait 9 --workdir "$work/w" s > out 2> err
rc=$?
set -e
[ "$rc" = 0 ] && [ "$(grep -c '^delivered .*/same[123].txt 3$' out)" = 3 ] || fail "files of the same second"

# satrecv reports only what the receiver delivered: an empty stream and a
# channel that loses too much end non-zero with a reason and no delivery,
# whatever changes in its directories meanwhile.
receive - < /dev/null
[ "$rc" = 3 ] && [ ! -s out ] && grep -q 'no file rebuilt: the input held no block of channel 46' err ||
  fail "empty stream"
head -c 100000 /dev/urandom > lossy
"$satsend" lossy lossy.bin 0 1 --drop 0.3 --protect-ends --seed 3 > s 2>/dev/null
receive s
[ "$rc" = 3 ] && [ ! -s out ] && grep -q 'codewords have more errors than the code repairs' err ||
  fail "lossy channel"
"$satsend" lossy lossy.bin 0 1 --drop 0.3 --seed 4 > s 2>/dev/null
receive s
[ "$rc" = 3 ] && [ ! -s out ] && grep -q 'no file rebuilt' err || fail "lossy channel without protected ends"

# Without --workdir the caller's directory stays as it was.
mkdir caller && cd caller
"$satsend" ../f plain.txt 0 1 > ../s 2>/dev/null
"$satrecv" --lib "$library" --wait 60 ../s > ../out 2> log.txt
[ "$(ls)" = log.txt ] && [ "$(cat ../out)" = "delivered $root/plain.txt 3" ] || { rc=?; fail "caller's directory"; }
cd ..

# On a terminal a progress line follows the blocks and the decoding.
"$satsend" lossy progress.bin 0 1 > s 2>/dev/null
script -qec "'$satrecv' --lib '$library' --wait 60 --workdir '$work/w' s" /dev/null > tty.txt
grep -q 'satrecv: [0-9]* blocks taken' tty.txt && grep -q 'satrecv: decoding' tty.txt || {
  cat tty.txt >&2
  exit 1
}
