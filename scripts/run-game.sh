#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game's main job: the demo flight in the desktop window when
# there is a display, else the headless demo flight (saying so). Any arguments given replace the demo flight,
# e.g. --scene Main --seconds 20 (add --headless to stay without a window).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" --target islandflight
exe="${BUILD_DIR:-$root/build}/app/islandflight"
args=("$@")
[ ${#args[@]} -eq 0 ] && args=(--demo-flight)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [[ " ${args[*]} " != *" --headless "* ]]; then
  echo "islandflight: no display here; running headless (the scripted pilot flies the demo)" >&2
  args=(--headless "${args[@]}")
fi
exec "$exe" "${args[@]}"
