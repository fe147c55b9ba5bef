#!/usr/bin/env bash
# zordesk with a desktop file that is a FIFO or a link to /dev/zero: it
# neither hangs nor reads without end; it says why the file is not used, opens
# the default desktop, ends after --seconds and exits non-zero because the
# desktop could not be saved there. A monitor's filter of 10 MB in a desktop
# file is cut to 256 bytes (and saved so).
#   zordesk_hostile_desktop.sh ZORDESK WORKDIR
set -u
zordesk="$1"
work="$2/hostile-desktop"
status=0
for kind in fifo device; do
  rm -rf "$work" && mkdir -p "$work"
  if [ "$kind" = fifo ]; then mkfifo "$work/desktop.ini"; else ln -s /dev/zero "$work/desktop.ini"; fi
  start=$(date +%s)
  timeout 60 env -u DISPLAY "$zordesk" --headless --marketd 127.0.0.1:1 --settings "$work" --seconds 2 \
    >"$work/out" 2>"$work/err"
  rc=$?
  took=$(( $(date +%s) - start ))
  want="is a FIFO"
  [ "$kind" = device ] && want="is a device"
  if ! grep -q "the desktop file is not used, the default desktop opens: .*$want, not a regular file" "$work/err"; then
    echo "$kind: no reason given"; cat "$work/err"; status=1
  fi
  if [ "$rc" -ne 1 ]; then echo "$kind: exit $rc, expected 1 (the desktop could not be saved)"; status=1; fi
  if [ "$took" -gt 30 ]; then echo "$kind: took $took s"; status=1; fi
done
rm -rf "$work" && mkdir -p "$work"
run() { timeout 60 env -u DISPLAY "$zordesk" --headless --marketd 127.0.0.1:1 --settings "$work" --seconds 2 >"$work/out" 2>"$work/err"; }
run  # the default desktop, saved
huge="$work/filter"
head -c 10000000 /dev/zero | tr '\0' x >"$huge"
awk -v file="$huge" '!done && /^Filter=$/ { getline text <file; print "Filter=" text; done = 1; next } { print }' \
  "$work/desktop.ini" >"$work/desktop.new" && mv "$work/desktop.new" "$work/desktop.ini"
if ! grep -q "^Filter=xxxxxxxxxx" "$work/desktop.ini"; then echo "filter: no 10 MB filter written"; status=1; fi
run
rc=$?
if [ "$rc" -ne 0 ]; then echo "filter: exit $rc"; cat "$work/err"; status=1; fi
grep -q "a monitor's filter of 10000000 bytes is cut to its first 256" "$work/err" || { echo "filter: not cut"; status=1; }
longest=$(awk '/^Filter=/ { if (length($0) > n) n = length($0) } END { print n + 0 }' "$work/desktop.ini")
if [ "$longest" -gt 263 ]; then echo "filter: saved with $longest characters"; status=1; fi
rm -rf "$work"
exit $status
