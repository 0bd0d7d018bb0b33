#!/usr/bin/env bash
# The demo flight in a real X window under Xvfb (Mesa's software GL): scripted key events go through SDL's
# queue for a few seconds, the aircraft answers (throttle up, wheels rolling), and a window-close event
# ends the run with exit 0. F11 on the way makes the window full screen.
set -euo pipefail
exe="$1"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "Xvfb is missing: scripts/setup.sh installs it" >&2
  exit 1
fi
dir="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number: safe beside other tests in parallel.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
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
