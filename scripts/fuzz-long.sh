#!/usr/bin/env bash
# A long fuzz campaign: builds the sanitizer tree if needed, then runs every fuzz target for HOURS
# (default 4), each up to ten million inputs; the settings store target, which writes a database per
# input, gets four processes. Prints one line per target: inputs run, rate, finding or not.
#   scripts/fuzz-long.sh [HOURS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
hours="${1:-4}"
seconds=$((hours * 3600))
san="${SAN_BUILD_DIR:-$root/build-san}"
compiler=()
command -v clang++ >/dev/null 2>&1 && compiler=(-DCMAKE_CXX_COMPILER=clang++)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$san" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DISLANDFLIGHT_SANITIZE=ON -DISLANDFLIGHT_BENCH=OFF \
  "${compiler[@]}" >/dev/null
cmake --build "$san" -j "$(nproc)"

others=()
for exe in "$san"/tests/fuzz/fuzz_*; do
  t="${exe##*/fuzz_}"
  [ "$t" = SettingsStore ] || others+=("$t")
done
status=0
"$root/scripts/fuzz.sh" --build "$san" --seconds "$seconds" --fork 4 SettingsStore &
store=$!
"$root/scripts/fuzz.sh" --build "$san" --seconds "$seconds" --runs 10000000 "${others[@]}" || status=1
wait "$store" || status=1
exit "$status"
