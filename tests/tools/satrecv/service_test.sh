#!/usr/bin/env bash
# satrecv as a long-running receiver, with the real programs on loopback:
#  1. a served stream that stays open: the delivery is reported (one line on
#     standard output) while satrecv still runs; a second satrecv on the same
#     working directory is refused; SIGTERM ends the first with its summary
#     and exit status 0;
#  2. SIGTERM while the input is still open and nothing came: the summary,
#     exit status 0 and no temporary directory left behind;
#  3. a delivery folder satrecv may not write into is named as such.
#   service_test.sh SATSEND SATRECV LIBRARY
set -euo pipefail
satsend="$1" satrecv="$2" library="$3"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
export HOME="$work" XDG_DATA_HOME="$work/data" ZOR_USER_PROFILE="$work/os2user.ini" TMPDIR="$work/tmp"
mkdir -p tmp
root="$work/data/zor/received"
fail() { echo "satrecv: $*" >&2; for f in out err out2 err2; do [ -f "$f" ] && { echo "--- $f:"; cat "$f"; }; done >&2; exit 1; }
# Waits up to 60 s until the command succeeds.
await() { for _ in $(seq 1 600); do "$@" && return 0; sleep 0.1; done; return 1; }
head -c 20000 /dev/urandom > original.bin

# 1. Served live, the connection held open after the stream.
"$satsend" original.bin '\out\live.bin' 0 1 --serve 0 --hold 120 > served.txt 2>/dev/null &
pids+=($!)
await test -s served.txt || fail "satsend did not serve"
port=$(sed -n 's/^satsend: port \([0-9]*\)$/\1/p' served.txt)
"$satrecv" --lib "$library" --workdir "$work/w" --tcp "127.0.0.1:$port" > out 2> err &
receiver=$!
pids+=("$receiver")
await grep -q "^delivered $root/out/live.bin 20000\$" out || fail "no delivery line while running"
kill -0 "$receiver" || fail "satrecv ended before it was stopped"
cmp original.bin "$root/out/live.bin"

rc=0
"$satrecv" --lib "$library" --workdir "$work/w" /dev/null > out2 2> err2 || rc=$?
[ "$rc" = 1 ] && grep -q "working directory $work/w is in use by another receiver (process $receiver)" err2 ||
  fail "a second receiver on the same working directory (exit $rc)"

kill -TERM "$receiver"
rc=0
wait "$receiver" || rc=$?
[ "$rc" = 0 ] || fail "exit $rc after SIGTERM"
grep -q "SIGTERM: stopping" err && grep -q "done: 1 delivered, 0 set aside, 0 lost" err ||
  fail "no summary after SIGTERM"
[ "$(grep -c '^delivered' out)" = 1 ] || fail "the delivery reported twice"

# 2. An input that stays open and brings nothing; a temporary working directory.
mkfifo idle
sleep 120 > idle &
pids+=($!)
"$satrecv" --lib "$library" idle > out 2> err &
receiver=$!
locked() { compgen -G 'tmp/satrecv-*/.satrecv.lock' > /dev/null; }
await locked || fail "no locked temporary working directory"
kill -TERM "$receiver"
rc=0
wait "$receiver" || rc=$?
[ "$rc" = 0 ] && grep -q "done: 0 delivered" err || fail "idle receiver: exit $rc after SIGTERM"
[ -z "$(ls tmp)" ] || fail "temporary working directory left behind: $(ls tmp)"

# 3. A delivery folder that cannot be written. Root writes anywhere, so then
#    satrecv runs as nobody.
as=()
if [ "$(id -u)" = 0 ]; then
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  chmod 755 "$work"
fi
rm -rf "$root" w3
mkdir -p "$root/out" w3
chmod 555 "$root/out"
[ ${#as[@]} = 0 ] || chown -R 65534:65534 "$work/data" w3 tmp
"$satsend" original.bin '\out\locked.bin' 0 1 -o stream 2>/dev/null
chmod 644 stream
rc=0
"${as[@]}" "$satrecv" --lib "$library" --wait 8 --workdir "$work/w3" stream > out 2> err || rc=$?
[ "$rc" = 3 ] || fail "unwritable delivery folder: exit $rc"
grep -q "cannot write into the delivery folder $root/out: Permission denied" err ||
  fail "the unwritable delivery folder is not named"
[ "$(grep -c 'cannot write into' err)" -le 2 ] || fail "the waiting delivery is reported at every poll"
echo "satrecv: live delivery, lock, SIGTERM and unwritable folder as expected"
