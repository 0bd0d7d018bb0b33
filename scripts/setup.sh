#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail

packages=(cmake g++ make pkg-config libbullet-dev libglm-dev nlohmann-json3-dev libsqlite3-dev
          libgtest-dev libgmock-dev libbenchmark-dev
          # The desktop window, its GL context and sound; Xvfb and Mesa's software GL for the window test.
          libsdl2-dev libepoxy-dev xvfb xauth libgl1-mesa-dri libglx-mesa0
          # PNG captures; the font atlas of the widget toolkit.
          libpng-dev libstb-dev fonts-dejavu-core
          # GL without a display (SDL's offscreen driver) for the drawing tests and benchmark.
          libegl1 libegl-mesa0
          # A decimal-comma C locale is built from its sources for the culture-fixed text tests.
          locales)
# The sanitizer build and the fuzz targets (clang's libFuzzer and sanitizer runtimes).
packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "islandflight: this system has no apt-get. Install these (or your distribution's equivalents) and run again:" >&2
  echo "  ${missing[*]}" >&2
  echo "  (CMake 3.25+, a C++20 compiler, Bullet, GLM, nlohmann-json, SQLite 3, GoogleTest/GoogleMock, Google Benchmark, SDL2, libepoxy, Xvfb, Mesa)" >&2
  exit 1
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "islandflight: installing ${missing[*]} needs root; run as root or install sudo." >&2
    exit 1
  fi
fi
echo "islandflight: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
