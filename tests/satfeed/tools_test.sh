#!/usr/bin/env bash
# satsend | satrecv: a file sent through a channel with a burst of lost blocks
# and corrupted bytes is delivered and reported, once through a stream file
# and once served live over loopback (--serve, --rate; satrecv --tcp).
#   tools_test.sh SATSEND SATRECV LIBRARY
set -euo pipefail
satsend="$1" satrecv="$2" library="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work" XDG_DATA_HOME="$work/data" ZOR_USER_PROFILE="$work/os2user.ini"
root="$work/data/zor/received"
head -c 150000 /dev/urandom > original.bin
"$satsend" original.bin '\out\copy.bin' 0 1 --burst 200:100 --corrupt 0.05 --seed 9 -o stream 2>/dev/null
"$satrecv" --lib "$library" --wait 120 stream > report.txt
cmp original.bin "$root/out/copy.bin"
[ "$(cat report.txt)" = "delivered $root/out/copy.bin 150000" ]
# The receiver's files went to a temporary working directory, not here.
[ "$(ls)" = "$(printf '%s\n' data original.bin report.txt stream)" ]

# The same file served live on loopback, paced, to a receiver that connects.
rm -rf "$root/out" report.txt
"$satsend" original.bin '\out\copy.bin' 0 1 --burst 200:100 --seed 9 --serve 0 --rate 4000 \
  > served.txt 2>/dev/null &
sender=$!
for _ in $(seq 1 300); do
  [ -s served.txt ] && break
  sleep 0.1
done
port=$(sed -n 's/^satsend: port \([0-9]*\)$/\1/p' served.txt)
[ -n "$port" ]
"$satrecv" --lib "$library" --wait 120 --workdir here --tcp "127.0.0.1:$port" > report.txt
wait "$sender"
cmp original.bin "$root/out/copy.bin"
[ "$(cat report.txt)" = "delivered $root/out/copy.bin 150000" ]
[ -d here/recdat ] && [ -d here/work ]
