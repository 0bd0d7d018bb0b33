# Sourced by the window tests: a temporary folder in $dir, an Xvfb of its own on a free display exported
# as DISPLAY, both cleaned up when the test ends. Xvfb picks the display itself and writes its number, so
# tests run safely side by side.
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

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$dir/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
