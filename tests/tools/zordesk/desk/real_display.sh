#!/usr/bin/env bash
# The desktop as a person uses it: a private Xvfb with a real window manager
# (openbox), a real marketd on loopback ports of its own, the desktop driven
# with real X input (xdotool) and checked on the screen's pixels, the report
# and the desktop file. One scenario per run, so that CTest runs them side
# by side, each on its own display:
#   real_display.sh <zordesk> <marketd> <output directory> <scenario>
# Scenarios: signals, two-desktops, keys-and-fonts, connect-now, menus, export, search,
# time-and-sales (see
# the functions below). Every wait has
# a deadline. Skips (exit 77) when a tool is not installed.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../.." && pwd)/scripts/lib/xvfb.sh"
zordesk="$1"
marketd="$2"
out="$3/real-display-$4"
scenario="$4"
for tool in /usr/bin/Xvfb /usr/bin/openbox /usr/bin/xdotool /usr/bin/wmctrl /usr/bin/import; do
  [ -x "$tool" ] || { echo "$tool is not installed: skipped"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out/settings"
settings="$out/settings"

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  stop_xvfb
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# wait_until SECONDS COMMAND...: runs the command every 0.1 s until it succeeds.
wait_until() {
  local limit=$(( $1 * 10 )) i
  shift
  for (( i = 0; i < limit; ++i )); do "$@" && return 0; sleep 0.1; done
  return 1
}

start_xvfb || fail "could not start Xvfb"
openbox --sm-disable >"$out/openbox.log" 2>&1 &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; }
wait_until 10 wm_ready || fail "openbox did not start"

# start_marketd [PORT]: the server on the given control port (and the three
# after it), else on ports the system chooses; sets port and feed.
start_marketd() {
  "$marketd" --port "${1:-0}" --pipe "\\PIPE\\ZOR\\DESK$$" --seed 1 >"$out/marketd.log" 2>&1 &
  pids+=($!)
  marketd_ready() { grep -q "control port" "$out/marketd.log"; }
  wait_until 20 marketd_ready || fail "marketd did not start"
  port=$(sed -n 's/.*control port \([0-9]*\).*/\1/p' "$out/marketd.log" | head -1)
  feed=$(sed -n 's/.*feed port \([0-9]*\).*/\1/p' "$out/marketd.log" | head -1)
}
[ "$scenario" = connect-now ] || start_marketd

# start_desk NAME [ARGUMENT...]: a desktop on the scenario's settings, its
# report in $out/NAME.report, its output in $out/NAME.log; its process id in
# desk_pid.
desk_pid=""
start_desk() {
  local name="$1"
  shift
  "$zordesk" --marketd "127.0.0.1:$port" --feed "127.0.0.1:$feed" --settings "$settings" --report "$out/$name.report" "$@" \
    >"$out/$name.log" 2>&1 &
  desk_pid=$!
  pids+=("$desk_pid")
}
# The window of a desktop by its process id (_NET_WM_PID or the title).
window_of() { xdotool search --sync --onlyvisible --name "Zor Desktop" 2>/dev/null | head -1; }
# pixel_is PNG X Y COLOUR: the screenshot's pixel (screen coordinates).
pixel_is() { [ "$(convert "$1" -format "%[pixel:p{$2,$3}]" info:)" = "$4" ]; }
# report_has NAME PATTERN: the desktop's report holds a line matching PATTERN.
report_has() { [ -s "$out/$1.report" ] && grep -q -- "$2" "$out/$1.report"; }
# ends_within SECONDS PID: the process ended in time; its exit code in ended_with.
ended_with=""
ends_within() {
  local pid="$2"
  wait_until "$1" bash -c "! kill -0 $pid 2>/dev/null" || return 1
  ended_with=0
  wait "$pid" || ended_with=$?
}

# SIGTERM and SIGINT close the desktop as Datei -> Beenden does: the desktop
# is saved, the program ends with 0.
scenario_signals() {
  local signal
  for signal in TERM INT; do
    rm -f "$settings/desktop.ini"
    start_desk "$signal"
    wait_until 20 report_has "$signal" "^link feed connected" || fail "no quote feed before SIG$signal"
    kill -s "$signal" "$desk_pid"
    ends_within 15 "$desk_pid" || fail "the desktop did not end on SIG$signal"
    [ "$ended_with" = 0 ] || fail "SIG$signal: exit code $ended_with"
    grep -q "Type=8" "$settings/desktop.ini" || fail "SIG$signal did not save the desktop"
  done
}

# Two desktops on the same settings: the second says so in its title and
# status bar and never writes the desktop file; the first still saves.
scenario_two_desktops() {
  start_desk first
  local first=$desk_pid
  wait_until 20 report_has first "^status " || fail "the first desktop did not start"
  start_desk second
  local second=$desk_pid
  wait_until 20 report_has second "^status Nur lesen: desktop.ini" || fail "the second desktop does not say it is read-only"
  local id
  id=$(timeout 20 xdotool search --sync --name "nur lesen" | head -1)
  [ -n "$id" ] || fail "no read-only title"
  grep -q "read-only" "$out/second.log" || fail "no read-only message on standard error"
  import -window root "$out/two-desktops.png"
  wmctrl -i -c "$id"
  ends_within 15 "$second" || fail "the second desktop did not close"
  [ ! -e "$settings/desktop.ini" ] || fail "the read-only desktop wrote the desktop file"
  kill -s TERM "$first"
  ends_within 15 "$first" || fail "the first desktop did not end"
  grep -q "Type=8" "$settings/desktop.ini" || fail "the first desktop did not save"
}

# What a trader does with the keys and the font in the front monitor (the
# Frankfurt one, upper right of the default desktop): a click on its third
# row, Shift+Down twice selects rows 3 to 5, Shift+PgDn every row of the
# page passed; Schriften -> Zellenschrift by mouse, DejaVu Sans 16 chosen
# in the dialog with the keys: the columns are refitted so that no shown
# value is wider than its column, and so after a restart.
table_line() { grep "^table" "$out/$1.report" | head -1; }
scenario_keys_and_fonts() {
  start_desk keys
  wait_until 20 report_has keys "^shown 3 " || fail "no quotes shown"
  local id
  id=$(timeout 20 xdotool search --sync --name "Zor Desktop" | head -1)
  [ -n "$id" ] || fail "no desktop window"
  xdotool mousemove --window "$id" 711 132 click 1
  sleep 0.3
  xdotool key shift+Down shift+Down
  wait_until 5 bash -c "grep -q '^table selected 3 cursor 5 ' '$out/keys.report'" ||
    fail "Shift+Down from the clicked row 3: $(grep '^table' "$out/keys.report")"
  xdotool key shift+Next
  wait_until 5 bash -c "grep '^table' '$out/keys.report' | grep -q 'selected \([1-9][0-9]\) cursor'" ||
    fail "Shift+PgDn: $(grep '^table' "$out/keys.report")"
  local line selected cursor
  line=$(grep "^table selected [1-9][0-9]" "$out/keys.report" | head -1)
  selected=$(sed -n 's/^table selected \([0-9]*\) cursor \([0-9]*\).*/\1/p' <<<"$line")
  cursor=$(sed -n 's/^table selected \([0-9]*\) cursor \([0-9]*\).*/\2/p' <<<"$line")
  [ "$selected" = $(( cursor - 2 )) ] || fail "Shift+PgDn left rows out: $line"
  import -window root "$out/range.png"
  # The page scrolled to the cursor: every row on it is drawn selected.
  local y
  for y in 140 172 204 300; do
    pixel_is "$out/range.png" 840 "$y" "srgb(0,0,0)" || fail "a row passed is not drawn selected (y $y)"
  done

  xdotool mousemove --window "$id" 168 36 click 1
  sleep 0.3
  xdotool mousemove --window "$id" 190 56 click 1
  sleep 0.5
  xdotool key Home Tab Home Down Down Down Down Down Down Down Down Return
  wait_until 5 bash -c "grep -q '^table .* font \"DejaVu Sans\" 16 ' '$out/keys.report'" ||
    fail "the font was not chosen: $(grep '^table' "$out/keys.report")"
  grep '^table .* font "DejaVu Sans" 16 ' "$out/keys.report" | grep -q " cut 0$" ||
    fail "values cut in the new font: $(grep '^table' "$out/keys.report")"
  import -window root "$out/font.png"
  kill -s TERM "$desk_pid"
  ends_within 15 "$desk_pid" || fail "the desktop did not end"
  start_desk again
  wait_until 20 report_has again '^table .* font "DejaVu Sans" 16 ' || fail "the font did not come back"
  grep '^table .* font "DejaVu Sans" 16 ' "$out/again.report" | grep -q " cut 0$" ||
    fail "values cut after the restart: $(grep '^table' "$out/again.report")"
}

# A server that comes back while the desktop waits in its back-off: a click
# on the status bar connects at once instead of after the wait (before the
# fifth attempt the wait is 6.4 to 9.6 s).
free_ports() {
  python3 - <<'PY'
import random, socket
for _ in range(200):
    base = random.randint(20000, 60000)
    socks = []
    try:
        for p in range(base, base + 4):
            s = socket.socket(); s.bind(("127.0.0.1", p)); socks.append(s)
        print(base); break
    except OSError:
        pass
    finally:
        for s in socks: s.close()
PY
}
scenario_connect_now() {
  port=$(free_ports)
  [ -n "$port" ] || fail "no four free ports"
  feed=$(( port + 3 ))
  start_desk wait
  wait_until 20 report_has wait "^link session connecting attempt 5 " || fail "the desktop did not come to its fifth attempt"
  start_marketd "$port"
  local id
  id=$(timeout 20 xdotool search --sync --name "Zor Desktop" | head -1)
  xdotool mousemove --window "$id" 300 930 click 1
  # The back-off after the fifth attempt is well over 5 s: connected within 5 s
  # means the click ended the wait (the report is written once a second).
  wait_until 5 report_has wait "^link session connected" || fail "the click did not end the wait"
  wait_until 5 report_has wait "^link feed connected" || fail "the feed did not connect at once"
}

# Menus and submenus by mouse: Neu -> Kursmonitor lists every venue of the
# server in groups (Aktien Ausland -> Börse Warschau opens a monitor of venue
# 70); Datei -> Desktop öffnen lists the saved desktops and opens one; a
# double click on a headline opens its page.
# Positions are in the frame's coordinates: the bar at y 36, items 18 apart.
scenario_menus() {
  start_desk menus
  wait_until 20 report_has menus "^link feed connected" || fail "no quote feed"
  local id
  id=$(timeout 20 xdotool search --sync --name "Zor Desktop" | head -1)
  xdotool mousemove --window "$id" 26 36 click 1 sleep 0.3 mousemove --window "$id" 60 76 sleep 0.2 click 1
  wait_until 5 test -s "$settings/desktop.ini" || fail "Datei -> Desktop sichern did not save"
  xdotool mousemove --window "$id" 66 36 click 1 sleep 0.3 mousemove --window "$id" 100 58 sleep 0.3 \
    mousemove --window "$id" 230 58 sleep 0.2 mousemove --window "$id" 230 76 sleep 0.3 \
    mousemove --window "$id" 430 76 sleep 0.2 mousemove --window "$id" 430 418 sleep 0.3
  import -window root "$out/venues.png"
  # The item under the pointer is drawn highlighted: the submenu is on the
  # screen where the click goes (probed right of the item's text).
  pixel_is "$out/venues.png" 545 458 "srgb(0,0,128)" || fail "Börse Warschau is not shown highlighted under the pointer"
  xdotool click 1
  wait_until 5 report_has menus '^window 8 .*: monitor 70' || fail "no monitor of venue 70 from the venue submenu"
  xdotool mousemove --window "$id" 26 36 click 1 sleep 0.3 mousemove --window "$id" 60 94 sleep 0.2 click 1
  wait_until 5 bash -c "grep -q 'Hapl=70' '$settings/desktop2.ini'" || fail "Als neuen Desktop sichern did not save desktop2.ini"
  grep -q "Hapl=70" "$settings/desktop.ini" && fail "desktop.ini was overwritten"
  xdotool mousemove --window "$id" 26 36 click 1 sleep 0.3 mousemove --window "$id" 60 58 sleep 0.3 \
    mousemove --window "$id" 220 58 sleep 0.3
  import -window root "$out/desktops.png"
  pixel_is "$out/desktops.png" 240 98 "srgb(0,0,128)" || fail "desktop.ini is not listed under the pointer"
  xdotool click 1
  wait_until 5 bash -c "! grep -q ': monitor 70' '$out/menus.report'" || fail "Desktop öffnen -> desktop.ini did not open it"

  # A double click on the first headline (lower right) opens its news page.
  wait_until 10 report_has menus '^window 6 ' || fail "no headlines window"
  xdotool mousemove --window "$id" 880 536 click --repeat 2 --delay 80 1
  wait_until 5 report_has menus '^window 7 ' || fail "a double click on a headline opened no news page"
}

# Datei -> Exportieren by mouse and keys: a click brings the monitor of venue
# 2 to the front, the prompt takes a typed name with a semicolon, Enter
# writes the CSV file into $XDG_DOCUMENTS_DIR.
scenario_export() {
  mkdir -p "$out/documents"
  XDG_DOCUMENTS_DIR="$out/documents" start_desk export
  wait_until 20 report_has export "^link feed connected" || fail "no quote feed"
  local id prompt file="$out/documents/kurse;neu.csv"
  id=$(timeout 20 xdotool search --sync --name "Zor Desktop" | head -1)
  xdotool mousemove --window "$id" 300 200 click 1 sleep 0.3
  xdotool mousemove --window "$id" 26 36 click 1 sleep 0.3 mousemove --window "$id" 60 130 sleep 0.2 click 1
  prompt=$(timeout 10 xdotool search --sync --onlyvisible --name "^Exportieren$" | head -1)
  [ -n "$prompt" ] || fail "Datei -> Exportieren opened no prompt"
  xdotool windowactivate --sync "$prompt" 2>/dev/null || xdotool windowfocus --sync "$prompt"
  xdotool key --delay 30 --repeat 10 BackSpace
  xdotool type --delay 30 "kurse;neu.csv"
  xdotool key Return
  wait_until 5 test -s "$file" || fail "no export file $file"
  head -c 3 "$file" | od -An -tx1 | grep -q "ef bb bf" || fail "the export has no byte order mark"
  head -1 "$file" | tail -c +4 | grep -q "^Symbol;Name;" || fail "the export's header line: $(head -1 "$file")"
  [ "$(wc -l <"$file")" -gt 10 ] || fail "the export holds too few rows"
}

# The instrument search with real keys: Ctrl+K in a monitor opens it, the
# security number of venue 2's first quote typed, Ctrl+Return adds it to a
# watch list, Return closes the search and brings venue 2's monitor forward.
scenario_search() {
  start_desk search
  wait_until 20 report_has search "^quote 2 " || fail "no quotes of venue 2"
  local id search security
  security=$(sed -n 's|^quote 2 \([0-9]*\)/0/0 .*|\1|p' "$out/search.report" | head -1)
  [ -n "$security" ] || fail "no stock of venue 2 in the report"
  id=$(timeout 20 xdotool search --sync --name "Zor Desktop" | head -1)
  xdotool mousemove --window "$id" 300 200 click 1 sleep 0.3 key ctrl+k
  search=$(timeout 10 xdotool search --sync --onlyvisible --name "^Instrument suchen$" | head -1)
  [ -n "$search" ] || fail "Ctrl+K opened no search"
  xdotool windowactivate --sync "$search" 2>/dev/null || xdotool windowfocus --sync "$search"
  xdotool type --delay 30 "$security"
  xdotool sleep 0.3 key ctrl+Return
  wait_until 5 report_has search "watch list 2:$security:0:0" || fail "Ctrl+Return added no row: $(grep '^window 9' "$out/search.report")"
  xdotool windowactivate --sync "$search" 2>/dev/null || xdotool windowfocus --sync "$search"
  xdotool key Return
  wait_until 5 sh -c "! xdotool search --onlyvisible --name '^Instrument suchen\$' >/dev/null" || fail "Return left the search open"
}

# Time and sales by mouse: a click on the front monitor's third row, the
# right button on it, Umsätze in the context menu: a time-and-sales window of
# that instrument fills with the day's trades (its title tells the day's
# volume), its price column is drawn in the tick colours, Ctrl+C puts its
# selected rows on the clipboard (read by xclip), and it is saved with the
# desktop.
scenario_time_and_sales() {
  start_desk sales
  wait_until 20 report_has sales "^shown 3 " || fail "no quotes shown"
  local id
  id=$(timeout 20 xdotool search --sync --name "Zor Desktop" | head -1)
  [ -n "$id" ] || fail "no desktop window"
  xdotool mousemove --window "$id" 711 132 click 1
  sleep 0.3
  xdotool mousemove --window "$id" 711 132 click 3
  sleep 0.5
  # The menu opens at the pointer; Umsätze is its eighth item (a separator
  # after the third).
  xdotool mousemove --window "$id" 745 258 sleep 0.2 click 1
  wait_until 20 report_has sales '^window 10 .*: time and sales 2:[0-9]*:0:0 trades [1-9]' ||
    fail "no time and sales window with trades: $(grep '^window 10' "$out/sales.report")"
  local line
  line=$(grep '^window 10 ' "$out/sales.report" | head -1)
  grep -q '"Umsätze .* – Volumen [1-9][0-9]*"' <<<"$line" || fail "no day's volume in the title: $line"
  # Its first row (the newest trade): the window's upper left corner in the
  # desktop plus the frame's bar, the window's title and the table's titles.
  local left top
  left=$(sed -n 's/.* at (\([0-9]*\),\([0-9]*\)).*/\1/p' <<<"$line")
  top=$(sed -n 's/.* at (\([0-9]*\),\([0-9]*\)).*/\2/p' <<<"$line")
  xdotool mousemove --window "$id" $(( left + 40 )) $(( top + 96 )) click 1 sleep 0.3 key space ctrl+c
  sleep 0.5
  local copied
  copied=$(timeout 5 xclip -o -selection clipboard)
  grep -qE '^[0-9]{2}:[0-9]{2}:[0-9]{2}'$'\t''[0-9.]+'$'\t''[0-9]+'$'\t''[0-9]+$' <<<"$copied" ||
    fail "Ctrl+C did not copy the newest trade: '$copied'"
  import -window root "$out/time-and-sales.png"
  # Prices in the tick colours: green and red pixels inside the window.
  local place colours
  place=$(sed -n 's/.* at (\([0-9]*\),\([0-9]*\))-(\([0-9]*\),\([0-9]*\)).*/\3-\1 \4-\2 \1 \2/p' <<<"$line")
  read -r w h x y <<<"$place"
  colours=$(convert "$out/time-and-sales.png" -crop "$(( w ))x$(( h ))+$x+$(( y + 40 ))" -unique-colors txt:- 2>/dev/null)
  grep -qi "#008A00" <<<"$colours" || fail "no rising price drawn green"
  grep -qi "#D00000" <<<"$colours" || fail "no falling price drawn red"
  kill -s TERM "$desk_pid"
  ends_within 15 "$desk_pid" || fail "the desktop did not end"
  grep -q "Type=10" "$settings/desktop.ini" || fail "the time and sales window was not saved"
}

case "$scenario" in
  search) scenario_search ;;
  menus) scenario_menus ;;
  export) scenario_export ;;
  signals) scenario_signals ;;
  two-desktops) scenario_two_desktops ;;
  keys-and-fonts) scenario_keys_and_fonts ;;
  connect-now) scenario_connect_now ;;
  time-and-sales) scenario_time_and_sales ;;
  *) fail "no scenario $scenario" ;;
esac
echo "PASS: $scenario"
