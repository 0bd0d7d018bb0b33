#!/usr/bin/env bash
# A headless run of the game as a player's machine would start it, with a data folder of its own:
#   HeadlessRunTest.sh EXIT [-e PATTERN]... -- EXE ARGS...
# passes when the run exits with EXIT and its output (stdout and stderr) holds every PATTERN (grep -E).
# ISLANDFLIGHT_DATA_DIR may be given to share stored progress between runs; a fresh folder otherwise.
set -uo pipefail
want_exit="$1"
shift
patterns=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  [ "$1" = "-e" ] && { patterns+=("$2"); shift 2; continue; }
  echo "unexpected argument '$1'" >&2
  exit 2
done
shift
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export ISLANDFLIGHT_DATA_DIR="${ISLANDFLIGHT_DATA_DIR:-$dir/data}"
"$@" >"$dir/out" 2>&1
code=$?
status=0
if [ "$code" != "$want_exit" ]; then
  echo "exit $code, expected $want_exit" >&2
  status=1
fi
for p in "${patterns[@]}"; do
  if ! grep -Eq -- "$p" "$dir/out"; then
    echo "missing in the output: $p" >&2
    status=1
  fi
done
if [ "$status" != 0 ]; then tail -40 "$dir/out" >&2; else tail -5 "$dir/out"; fi
exit "$status"
