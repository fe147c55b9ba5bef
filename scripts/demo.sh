#!/usr/bin/env bash
# The main job: installs what is needed, builds, and opens the quote desktop
# (tools/zordesk) with live quotes and a broadcast file received through
# SATFEED. With a display it opens a real window.
# Without one it runs for a few seconds under its own Xvfb (started with
# -noreset on a free display; the headless renderer when Xvfb is missing),
# writes a screenshot PNG and prints its path.
#   scripts/demo.sh [zordesk options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
desk="$root/build/tools/zordesk/zordesk"
work="${XDG_RUNTIME_DIR:-/tmp}/zordesk-demo-$$"
mkdir -p "$work"
cd "$work"   # the broadcast receiver keeps its files here
export ZOR_USER_PROFILE="$work/os2user.ini"   # the receiver's settings, kept with the demo

# A broadcast file sent over a channel that loses a burst of blocks and
# corrupts some bytes; the desktop's receiver rebuilds and delivers it.
head -c 60000 /dev/urandom > kurse.bin
"$root/build/tools/satsend/satsend" kurse.bin 'kurse.bin' 50 1 --burst 200:60 --corrupt 0.02 \
  --seed 4 -o broadcast.stream 2>/dev/null
rm -f kurse.bin
set -- --satfeed "$work/broadcast.stream" "$@"

if [ -n "${DISPLAY:-}" ]; then
  exec "$desk" "$@"
fi

source "$root/scripts/lib/xvfb.sh"
trap stop_xvfb EXIT
if [ -x /usr/bin/Xvfb ]; then
  start_xvfb || true   # without a server the headless renderer draws the screenshot
fi
"$desk" --seconds 9 --screenshot "$work/zordesk.png" "$@"
