#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game's main job (headless for now).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" --target islandflight
exec "${BUILD_DIR:-$root/build}/app/islandflight" --headless "$@"
