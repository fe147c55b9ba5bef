#!/usr/bin/env bash
# The main job: installs what is needed, builds, starts the market-data
# server simulator (marketd) on loopback and opens the quote desktop
# (tools/zordesk) on it, with live quotes, headlines and a broadcast file
# received through SATFEED. With a display it opens a real window.
# Without one it runs for a few seconds under its own Xvfb (started with
# -noreset on a free display; the headless renderer when Xvfb is missing),
# writes a screenshot PNG ($TMPDIR/zordesk-demo.png) and prints its path.
# It builds only the three programs it runs (in build-demo/, without tests
# and benchmarks), keeps the desktop's settings, the receiver's settings and
# the received files in a folder of its own and removes that folder at the
# end: the user's own ~/.config/zor is never touched.
# With --nats the desktop takes its quotes from a local nats-server through
# the bridge zorbridge (docs/scale.md) instead of the feed itself.
#   scripts/demo.sh [--nats] [zordesk options...]
set -euo pipefail
nats=""; if [ "${1:-}" = "--nats" ]; then nats=1; shift; fi
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
build="$root/build-demo"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOR_BUILD_TESTS=OFF -DZOR_BUILD_BENCH=OFF \
  >/dev/null
cmake --build "$build" -j "$(nproc)" --target zordesk marketd satsend ${nats:+zorbridge}
desk="$build/tools/zordesk/zordesk"
work="$(mktemp -d "${TMPDIR:-/tmp}/zordesk-demo-XXXXXX")"
screenshot="${TMPDIR:-/tmp}/zordesk-demo.png"
cd "$work"   # the servers' output and the received files live here
export ZOR_USER_PROFILE="$work/os2user.ini"   # the receiver's settings, kept with the demo
export XDG_DATA_HOME="$work/data"             # where the broadcast receiver delivers
mkdir -p "$work/settings"                     # the desktop's layout (desktop.ini)

# The broadcast companion: a file sent live over loopback through a channel
# that loses a burst of blocks and corrupts some bytes; the desktop's
# receiver rebuilds and delivers it. The channel stays open afterwards.
mkdir -p server received
head -c 60000 /dev/urandom > server/kurse.bin
"$build/tools/satsend/satsend" server/kurse.bin 'kurse.bin' 50 1 --burst 200:60 --corrupt 0.02 \
  --seed 4 --serve 0 --rate 2000 --hold 600 > server/satsend.out 2> server/satsend.log &
satsend=$!

# The server: every port chosen by the system, the market running from 09:00
# at one market minute a second so that quotes move on screen.
"$build/tools/marketd/marketd" --port 0 --pipe '\PIPE\ZOR\DEMO'"$$" --at 09:00 --speed 60 \
  > server/marketd.out 2> server/marketd.log &
marketd=$!
stopServers() {
  kill "$marketd" "$satsend" ${natsPids:-} 2>/dev/null || true
  wait "$marketd" "$satsend" ${natsPids:-} 2>/dev/null || true
  cd /
  rm -rf "$work"
}
trap stopServers EXIT
for _ in $(seq 1 300); do
  [ -s server/marketd.out ] && [ -s server/satsend.out ] && break
  kill -0 "$marketd" 2>/dev/null || { echo "marketd did not start:" >&2; cat server/marketd.log >&2; exit 1; }
  sleep 0.1
done
ports=$(head -1 server/marketd.out)
control=$(sed -n 's/.*control port \([0-9]*\).*/\1/p' <<<"$ports")
feed=$(sed -n 's/.*feed port \([0-9]*\).*/\1/p' <<<"$ports")
broadcast=$(sed -n 's/^satsend: port \([0-9]*\)$/\1/p' server/satsend.out)
echo "$ports"
feedAddress="127.0.0.1:$feed"
if [ -n "$nats" ]; then   # nats-server on a free port, the bridge from the feed to it
  nats-server -a 127.0.0.1 -p -1 -js -sd server/nats --ports_file_dir server -l server/nats.log & natsPids=$!
  for _ in $(seq 1 100); do ls server/nats-server_*.ports >/dev/null 2>&1 && break; sleep 0.1; done
  feedAddress=$(grep -o 'nats://127.0.0.1:[0-9]*' server/nats-server_*.ports | head -1)
  "$build/tools/zorbridge/zorbridge" --feed "127.0.0.1:$feed" --nats "$feedAddress" 2> server/zorbridge.log &
  natsPids="$natsPids $!"; echo "quotes over NATS at $feedAddress"
fi
set -- --settings "$work/settings" --marketd "127.0.0.1:$control" --feed "$feedAddress" \
  --satfeed "127.0.0.1:$broadcast" "$@"
cd received   # the broadcast receiver delivers here; the received-files window lists it

if [ -n "${DISPLAY:-}" ]; then
  "$desk" "$@" || status=$?
  exit "${status:-0}"
fi

source "$root/scripts/lib/xvfb.sh"
trap 'stop_xvfb; stopServers' EXIT
headless=()
if ! { [ -x /usr/bin/Xvfb ] && start_xvfb; }; then
  headless=(--headless)   # without a server the headless renderer draws the screenshot
fi
"$desk" "${headless[@]}" --seconds 9 --screenshot "$screenshot" "$@"
