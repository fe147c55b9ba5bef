#!/usr/bin/env bash
# The desktop under a real window manager (openbox) in Xvfb: the main window
# asks for no decorations of the manager's (it draws its own frame), so the
# manager reports no frame extents and the window sits at its frame's
# origin; its title is UTF-8 (_NET_WM_NAME with the umlaut); closing it
# through the manager (wmctrl -c: _NET_CLOSE_WINDOW, then WM_DELETE_WINDOW)
# saves the desktop and ends the program. Screenshot of the whole screen.
#   zordesk_wm_screenshot.sh <zordesk> <output directory>
# Skips (exit 77) when Xvfb, openbox or wmctrl is not installed.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)/scripts/lib/xvfb.sh"
zordesk="$1"
out="$2"
for tool in /usr/bin/Xvfb /usr/bin/openbox /usr/bin/wmctrl; do
  [ -x "$tool" ] || { echo "$tool is not installed: skipped"; exit 77; }
done
settings="$out/wm-settings"
rm -rf "$settings"
mkdir -p "$settings"

app="" wm=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  stop_xvfb
  wait 2>/dev/null || true
}
trap cleanup EXIT
start_xvfb || { echo "could not start Xvfb"; exit 1; }

openbox --sm-disable >"$out/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || { echo "openbox did not start"; exit 1; }

"$zordesk" --marketd 127.0.0.1:1 --settings "$settings" --seconds 120 >"$out/zordesk_wm.log" 2>&1 &
app=$!
id=$(timeout 30 xdotool search --sync --name "Zor Desktop" | head -1)
[ -n "$id" ] || { echo "the desktop window did not appear"; exit 1; }
sleep 2
import -window root "$out/zordesk_wm.png"

name=$(xprop -id "$id" _NET_WM_NAME)
echo "$name"
grep -q 'B.*rse' <<<"$name" && grep -q 'UTF8_STRING' <<<"$name" || { echo "no UTF-8 title"; exit 1; }
grep -q "Börse" <<<"$name" || { echo "the umlaut is lost: $name"; exit 1; }
extents=$(xprop -id "$id" _NET_FRAME_EXTENTS)
echo "$extents"
grep -q "= 0, 0, 0, 0" <<<"$extents" || { echo "the window manager adds a frame: $extents"; exit 1; }
xwininfo -id "$id" | grep -q "Relative upper-left X:  0" || { echo "the window sits inside a decorated frame"; exit 1; }

[ ! -e "$settings/desktop.ini" ] || { echo "desktop saved before the close"; exit 1; }
wmctrl -i -c "$id"
for _ in $(seq 1 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then echo "the program did not end on WM_DELETE_WINDOW"; exit 1; fi
wait "$app" || { echo "the program failed"; exit 1; }
app=""
grep -q "Type=8" "$settings/desktop.ini" || { echo "the desktop was not saved on WM_DELETE_WINDOW"; exit 1; }
echo "screenshot: $out/zordesk_wm.png"
