#!/usr/bin/env bash
# Starts Xvfb on a free display, runs tabledemo in it, takes a screenshot of
# its window with ImageMagick's import and checks it: the window's size, and
# the table's colours (black selected row, white cells, pale grey title bar).
#   tabledemo_screenshot.sh <tabledemo> <output.png>
# Skips (exit 77) when Xvfb is not installed.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/scripts/lib/xvfb.sh"
demo="$1"
shot="$2"
[ -x /usr/bin/Xvfb ] || { echo "Xvfb is not installed: skipped"; exit 77; }

app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  stop_xvfb
  wait 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb || { echo "could not start Xvfb"; exit 1; }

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
