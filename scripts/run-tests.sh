#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs the whole test suite; then builds it again under
# AddressSanitizer and UndefinedBehaviorSanitizer (with clang when installed) in build-san/, runs the
# suite there, and gives each fuzz target a short smoke run. SANITIZE=0 skips the second tree.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/build.sh"
(cd "${BUILD_DIR:-$root/build}" && ctest -j "$jobs" --output-on-failure --timeout 300)
[ "${SANITIZE:-1}" = 0 ] && exit 0

san="${SAN_BUILD_DIR:-$root/build-san}"
compiler=()
command -v clang++ >/dev/null 2>&1 && compiler=(-DCMAKE_CXX_COMPILER=clang++)
cmake -S "$root" -B "$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DISLANDFLIGHT_SANITIZE=ON -DISLANDFLIGHT_BENCH=OFF \
  "${compiler[@]}" >/dev/null
cmake --build "$san" -j "$jobs"
(cd "$san" && UBSAN_OPTIONS=print_stacktrace=1 ctest -j "$jobs" --output-on-failure --timeout 300)
if compgen -G "$san/tests/fuzz/fuzz_*" >/dev/null; then
  "$root/scripts/fuzz.sh" --build "$san" --seconds "${FUZZ_SECONDS:-10}"
fi
