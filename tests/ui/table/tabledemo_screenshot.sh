#!/usr/bin/env bash
# Starts Xvfb on a free display, runs tabledemo in it, takes a screenshot of
# its window with ImageMagick's import and checks it: the window's size, and
# the table's colours (black selected row, white cells, pale grey title bar).
#   tabledemo_screenshot.sh <tabledemo> <output.png>
# Skips (exit 77) when Xvfb is not installed.
set -euo pipefail
demo="$1"
shot="$2"
[ -x /usr/bin/Xvfb ] || { echo "Xvfb is not installed: skipped"; exit 77; }

server=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

for attempt in $(seq 0 19); do
  n=$(( 300 + ($$ + attempt * 37) % 600 ))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  /usr/bin/Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$server" 2>/dev/null; then server=""; break; fi
    if DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then break 2; fi
    sleep 0.1
  done
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  server=""
done
[ -n "$server" ] || { echo "could not start Xvfb"; exit 1; }
export DISPLAY=":$n"

"$demo" --seconds 60 &
app=$!
id=$(timeout 30 xdotool search --sync --name "Zor Kurstabelle" | head -1)
[ -n "$id" ] || { echo "the demo window did not appear"; exit 1; }
sleep 1  # a few feed updates are painted
import -window "$id" "$shot"

size=$(identify -format "%w %h" "$shot")
[ "$size" = "1100 360" ] || { echo "unexpected window size: $size"; exit 1; }
colors=$(convert "$shot" -unique-colors -depth 8 txt:- | tr 'A-F' 'a-f')
for want in "#000000" "#ffffff" "#cccccc"; do
  grep -q "$want" <<<"$colors" || { echo "colour $want missing from the screenshot"; exit 1; }
done
echo "screenshot: $shot ($size)"
