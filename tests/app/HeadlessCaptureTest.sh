#!/usr/bin/env bash
# The test ground run headless with the "Utilitary" key pressed twice: its camera's screenshot capture
# writes two numbered PNGs of the screen's size into the data folder's Captures/, and the run exits 0.
# Then again with the capture folder unwritable (a file in its place): a warning names each file and the
# run still goes to its end with exit 0.
set -euo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
cat >"$dir/events" <<'SCRIPT'
0.5 down U
0.6 up U
2.0 down U
2.1 up U
SCRIPT
run() {
  local status=0
  ISLANDFLIGHT_DATA_DIR="$dir/data" timeout 120 "$exe" --headless --scene TestGround --seconds 3 \
    --event-script "$dir/events" >"$dir/out" 2>"$dir/err" || status=$?
  cat "$dir/out"
  cat "$dir/err" >&2
  [ "$status" -eq 0 ] || fail "exit code $status, expected 0"
  grep -q "scene TestGround: 180 frames" "$dir/out" || fail "the run did not go to its end"
}
# Width and height from a PNG's header chunk, "1280x720"; empty when the file is not a PNG.
png_size() {
  [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = "89504e470d0a1a0a" ] || return 0
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x${h}"
}

run
for n in 00 01; do
  f="$dir/data/Captures/CapturedImage$n.png"
  [ -f "$f" ] || fail "CapturedImage$n.png was not written"
  [ "$(png_size "$f")" = "1280x720" ] || fail "CapturedImage$n.png is not a 1280x720 PNG"
  grep -q "Screen Captured: CapturedImage$n.png" "$dir/err" || fail "no capture line for $n"
done
[ ! -e "$dir/data/Captures/CapturedImage02.png" ] || fail "a third capture"
# Time stood still for a real second around each capture: 3 s of frames, about 1 s of game time.
grep -Eq "fixed steps, 1\.[0-9]+ s simulated" "$dir/out" || fail "the game did not stand still around the captures"

rm -rf "$dir/data"
mkdir -p "$dir/data"
echo "not a folder" >"$dir/data/Captures"
run
grep -q "warning.*CapturedImage00.png" "$dir/err" || fail "no warning naming CapturedImage00.png"
grep -q "warning.*CapturedImage01.png" "$dir/err" || fail "no warning naming CapturedImage01.png"
! grep -q "Screen Captured" "$dir/err" || fail "a failed write was reported as a capture"
echo "headless captures: two PNGs written, and an unwritable folder only warned"
