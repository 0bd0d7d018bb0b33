#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game's main job: until the game has its window and menus,
# the headless demo flight (any arguments given replace it, e.g. --scene Main --seconds 20).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" --target islandflight
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--demo-flight)
exec "${BUILD_DIR:-$root/build}/app/islandflight" --headless "${args[@]}"
