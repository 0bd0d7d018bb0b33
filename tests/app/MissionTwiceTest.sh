#!/usr/bin/env bash
# The course flown twice on one player's data, each time started from the missions menu: the first run
# pays the rewards and stores the progress, the second starts with the course passed and its rewards
# claimed, and pays nothing again.
#   MissionTwiceTest.sh EXE
set -uo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export ISLANDFLIGHT_DATA_DIR="$dir/data"
status=0
for run in 1 2; do
  "$exe" --headless --mission C-01 >"$dir/out$run" 2>&1
  code=$?
  [ "$code" = 0 ] || { echo "run $run: exit $code" >&2; status=1; }
  grep -q '^mission C-01 over: LEVEL COMPLETED' "$dir/out$run" || { echo "run $run: not completed" >&2; status=1; }
done
expect() {
  grep -Eq -- "$2" "$dir/out$1" || { echo "run $1: missing: $2" >&2; status=1; }
}
expect 1 "Mission 'C-01' before the start: Unlocked, rewards 0 0 0"
expect 1 "Mission 'C-01' rewards: 325 coins earned, 525 coins in all"
expect 2 "Mission 'C-01' before the start: CanGoNext, rewards 2 2 2"
expect 2 "Mission 'C-01' rewards: 0 coins earned, 525 coins in all"
# Started from the missions menu; the first start asks for consent (closed: none given), the next does not.
expect 1 "^consent box: shown$"
expect 1 "^consent: 1$"
expect 2 "^consent box: none$"
expect 2 "^consent: 1$"
# The list opens on the first mission of a new player (none on this chart), then on the mission last started.
expect 1 "^missions list opens on: T-01$"
expect 2 "^missions list opens on: C-01$"
# Escape after the end: the end menu with the outcome and earnings, and the first rating prompt.
expect 1 "^end menu: LEVEL COMPLETED, EARNINGS \\+325$"
expect 1 "^rating prompt: shown$"
expect 2 "^end menu: LEVEL COMPLETED, EARNINGS 0$"
expect 2 "^rating prompt: none$"
if [ "$status" != 0 ]; then tail -5 "$dir/out1" "$dir/out2" >&2; fi
exit "$status"
