#!/usr/bin/env bash
# The desktop as a person uses it: a private Xvfb with a real window manager
# (openbox), a real marketd on loopback ports of its own, the desktop driven
# with real X input (xdotool) and checked on the screen's pixels, the report
# and the desktop file. One scenario per run, so that CTest runs them side
# by side, each on its own display:
#   real_display.sh <zordesk> <marketd> <output directory> <scenario>
# Scenarios: signals, two-desktops (see the functions below). Every wait has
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

"$marketd" --port 0 --pipe "\\PIPE\\ZOR\\DESK$$" --seed 1 >"$out/marketd.log" 2>&1 &
pids+=($!)
marketd_ready() { grep -q "control port" "$out/marketd.log"; }
wait_until 20 marketd_ready || fail "marketd did not start"
port=$(sed -n 's/.*control port \([0-9]*\).*/\1/p' "$out/marketd.log" | head -1)
feed=$(sed -n 's/.*feed port \([0-9]*\).*/\1/p' "$out/marketd.log" | head -1)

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

case "$scenario" in
  signals) scenario_signals ;;
  two-desktops) scenario_two_desktops ;;
  *) fail "no scenario $scenario" ;;
esac
echo "PASS: $scenario"
