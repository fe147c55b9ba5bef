#!/usr/bin/env bash
# Starts Xvfb on a free display and runs mdidemo's script in it: three
# document windows (one a table of quotes) are tiled, cascaded and maximised
# through the window menu, the desktop is saved, closed and reopened into the
# same layout. The demo's own pictures of each step and a screenshot of the
# reopened X window (ImageMagick's import) are kept in the output directory.
#   mdidemo_screenshot.sh <mdidemo> <output-dir>
# Skips (exit 77) when Xvfb is not installed.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/scripts/lib/xvfb.sh"
demo="$1"
out="$2"
[ -x /usr/bin/Xvfb ] || { echo "Xvfb is not installed: skipped"; exit 77; }
rm -rf "$out"
mkdir -p "$out"

app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  stop_xvfb
  wait 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb || { echo "could not start Xvfb"; exit 1; }

"$demo" --script "$out" --hold 60 >"$out/demo.log" 2>&1 &
app=$!
for _ in $(seq 1 600); do
  [ -s "$out/result.txt" ] && break
  kill -0 "$app" 2>/dev/null || break
  sleep 0.1
done
[ -s "$out/result.txt" ] || { echo "the demo gave no result"; cat "$out/demo.log"; exit 1; }
if [ "$(cat "$out/result.txt")" != "OK" ]; then
  echo "layout not restored:"; cat "$out/result.txt"; exit 1
fi
id=$(timeout 30 xdotool search --sync --name "Zor Desktop" | head -1)
[ -n "$id" ] || { echo "the desktop window did not appear"; exit 1; }
import -window "$id" "$out/reopened-x11.png"
size=$(identify -format "%w %h" "$out/reopened-x11.png")
[ "$size" = "960 720" ] || { echo "unexpected window size: $size"; exit 1; }
for shot in tiled cascaded maximized closed reopened; do
  [ -s "$out/$shot.png" ] || { echo "missing $shot.png"; exit 1; }
done
# The X window shows what the window layer composed.
diff=$(compare -metric AE "$out/reopened.png" "$out/reopened-x11.png" null: 2>&1 || true)
[ "${diff%% *}" = "0" ] || { echo "the X window differs from the composed picture by $diff pixels"; exit 1; }
echo "screenshots in $out"
