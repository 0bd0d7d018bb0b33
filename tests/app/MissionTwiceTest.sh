#!/usr/bin/env bash
# The course flown twice on one player's data: the first run pays the rewards and stores the progress, the
# second starts with the course passed and its rewards claimed, and pays nothing again.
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
if [ "$status" != 0 ]; then tail -5 "$dir/out1" "$dir/out2" >&2; fi
exit "$status"
