#!/usr/bin/env bash
# The windowed demo flight under Xvfb (Mesa's software GL): full throttle for a few seconds of the take-off
# roll, then F3 takes a screenshot through the game's capture; the checker test reads its regions by colour.
set -euo pipefail
exe="$1"
checker="$2"
source "$(dirname "$0")/StartXvfb.sh"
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
shot="$(ls "$dir"/data/Captures/islandflight-*.png 2>/dev/null | head -n1 || true)"
[ -n "$shot" ] || { echo "FAILED: F3 wrote no screenshot" >&2; exit 1; }
SCREENSHOT_PNG="$shot" "$checker" --gtest_filter='DemoScreenshot.*' --gtest_fail_if_no_test_selected
