#!/usr/bin/env bash
# The demo flight in a real X window under Xvfb (Mesa's software GL): scripted key events go through SDL's
# queue for a few seconds, the aircraft answers (throttle up, wheels rolling), and a window-close event
# ends the run with exit 0. F11 on the way makes the window full screen.
set -euo pipefail
exe="$1"
source "$(dirname "$0")/StartXvfb.sh"
export ISLANDFLIGHT_DATA_DIR="$dir/data"

cat >"$dir/events" <<'SCRIPT'
0.5 down PageUp
1.0 down F11
1.1 up F11
3.5 up PageUp
6.5 close
SCRIPT

status=0
timeout 120 "$exe" --demo-flight --event-script "$dir/events" >"$dir/out" 2>"$dir/err" || status=$?
cat "$dir/out"
cat "$dir/err" >&2
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "exit code $status, expected 0"
# A real window on the X server, not SDL's silent offscreen fallback.
grep -q "Window: x11 driver" "$dir/err" || fail "SDL did not open an x11 window"
grep -q "window closed after" "$dir/out" || fail "the run did not end by closing the window"
# F11 fills the 1280 x 800 screen.
grep -q "full screen on, 1280x800 pixels" "$dir/err" || fail "F11 did not make the window full screen"
last="$(grep '^t=' "$dir/out" | tail -n1)"
[ -n "$last" ] || fail "no status lines"
value() { sed -n "s/.* $1=\([-0-9.]*\).*/\1/p" <<<"$last"; }
awk -v t="$(value throttle)" -v v="$(value speed_kmh)" -v r="$(value wheel_rpm)" \
  'BEGIN { exit !(t > 0.9 && v > 10 && r > 20) }' ||
  fail "the aircraft did not answer the keys: $last"
echo "window demo flight: $last"
