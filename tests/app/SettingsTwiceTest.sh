#!/usr/bin/env bash
# The player's settings over two starts on one data folder: the first takes and stores every default, the
# second reads every value back and stores the same again.
#   SettingsTwiceTest.sh EXE
set -uo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
export ISLANDFLIGHT_DATA_DIR="$dir/data"
status=0
for run in 1 2; do
  "$exe" --headless --seconds 1 >"$dir/out$run" 2>&1
  code=$?
  [ "$code" = 0 ] || { echo "run $run: exit $code" >&2; status=1; }
done
# MENU KEYS DEFAULTS-OF-THE-FIRST-RUN: each run's start-up line, and the values both runs used.
check() {
  local menu="$1" keys="$2" defaults="$3" run line values=()
  for run in 1 2; do
    line=$(grep -Eo "$menu: [0-9]+ settings at start-up, [0-9]+ from defaults: .*" "$dir/out$run" | head -1)
    want="$menu: $keys settings at start-up, $([ $run = 1 ] && echo "$defaults" || echo 0) from defaults"
    case "$line" in
      "$want: "*) ;;
      *) echo "run $run: expected '$want', got '$line'" >&2; status=1 ;;
    esac
    values+=("${line#*from defaults: }")
  done
  [ "${values[0]}" = "${values[1]}" ] || { echo "$menu: the second run changed '${values[0]}' into '${values[1]}'" >&2; status=1; }
  case " ${values[0]} " in
    *=-\ *) echo "$menu: a key was left unstored: ${values[0]}" >&2; status=1 ;;
  esac
}
# The side offset is not read on a screen it was not stored for; a desktop without touch stores only
# the keyboard's pitch inversion (read) and the steering's speed dependence (set).
check MenuSettings 15 14
check MenuControls 2 1
if [ "$status" != 0 ]; then tail -5 "$dir/out1" "$dir/out2" >&2; fi
exit "$status"
