#!/usr/bin/env bash
# The windowed demo flight under Xvfb (Mesa's software GL): full throttle for a few seconds of the take-off
# roll, then F3 takes a screenshot through the game's capture; the checker test reads its regions by colour.
set -euo pipefail
exe="$1"
checker="$2"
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
[ -s "$dir/display" ] || { echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$dir/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export ISLANDFLIGHT_DATA_DIR="$dir/data"

cat >"$dir/events" <<'SCRIPT'
0.5 down PageUp
4.0 down F3
4.1 up F3
4.5 close
SCRIPT
status=0
timeout 120 "$exe" --demo-flight --event-script "$dir/events" >"$dir/out" 2>"$dir/err" || status=$?
cat "$dir/err" >&2
[ "$status" -eq 0 ] || { echo "FAILED: exit code $status" >&2; exit 1; }
shot="$(ls "$dir"/data/Captures/islandflight-*.png 2>/dev/null | head -n1)"
[ -n "$shot" ] || { echo "FAILED: F3 wrote no screenshot" >&2; exit 1; }
SCREENSHOT_PNG="$shot" "$checker" --gtest_filter='DemoScreenshot.*' --gtest_fail_if_no_test_selected
