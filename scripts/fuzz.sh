#!/usr/bin/env bash
# Runs the libFuzzer targets of the sanitizer build, every target at once, each seeded from content/.
#   scripts/fuzz.sh [--build DIR] [--seconds N] [--runs N] [--fork N] [TARGET...]
# By default every target for 10 seconds (the CI smoke). A long campaign, hours and up to ten million
# inputs each, with the figures at the end: scripts/fuzz-long.sh [HOURS], or by hand
#   scripts/fuzz.sh --seconds 14400 --runs 10000000
# --fork N runs N processes per target (libFuzzer's fork mode; it stops on time, not on --runs).
# Findings are kept as <build>/fuzz/<target>/crash-* (replay: <build>/tests/fuzz/fuzz_<target> FILE);
# the corpus grows in <build>/fuzz/<target>/corpus between runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-san}"
seconds=10
runs=0
fork=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --fork) fork="$2"; shift 2 ;;
    -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/tests/fuzz/fuzz_*; do [ -x "$exe" ] && targets+=("${exe##*/fuzz_}"); done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz: no fuzz targets in $build/tests/fuzz (configure with clang and -DISLANDFLIGHT_SANITIZE=ON)" >&2
  exit 1
fi

# The settings store target writes a database per input: keep that off the disk when memory allows.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# Long runs give way to everything else on the machine.
nice=()
[ "$seconds" -gt 60 ] && nice=(nice -n 15)

seed() {  # target folder
  local t="$1" dir="$2"
  rm -rf "$dir" && mkdir -p "$dir"
  case "$t" in
    NumberParse|NumberFormat)
      # Every number written in content/, one per file.
      grep -rhoIE -- '-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?' "$root/content" | sort -u |
        awk -v d="$dir" 'NR <= 2000 { f = sprintf("%s/n%05d", d, NR); printf "%s", $0 > f; close(f) }' ;;
    *)
      # Named by their path: content/ holds several files of one name.
      (cd "$root/content" && find . -name '*.json' -print0) | while IFS= read -r -d '' f; do
        f="${f#./}"
        cp "$root/content/$f" "$dir/${f//\//_}"
      done ;;
  esac
  if [ -d "$root/tests/fuzz/seeds/$t" ]; then cp -r "$root/tests/fuzz/seeds/$t/." "$dir/"; fi
}

max_len() {
  case "$1" in
    NumberParse|NumberFormat) echo 96 ;;
    SettingsStore) echo 20000 ;;
    StoredArrays) echo 300 ;;
    ObjectFile) echo 10000 ;;  # room for objects nested past the loader's depth limit
    *) echo 4096 ;;
  esac
}

pids=()
for t in "${targets[@]}"; do
  exe="$build/tests/fuzz/fuzz_$t"
  [ -x "$exe" ] || { echo "fuzz: no target $exe" >&2; exit 1; }
  work="$build/fuzz/$t"
  mkdir -p "$work/corpus"
  seed "$t" "$work/seeds"
  args=(-max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=20 -print_final_stats=1
        -artifact_prefix="$work/")
  [ "$runs" -gt 0 ] && args+=(-runs="$runs")
  [ "$fork" -gt 0 ] && args+=(-fork="$fork")
  case "$t" in NumberParse|NumberFormat) ;; *) args+=(-dict="$root/tests/fuzz/json.dict") ;; esac
  "${nice[@]}" "$exe" "${args[@]}" "$work/corpus" "$work/seeds" >"$work/log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  status=0
  wait "${pids[$i]}" || status=$?
  log="$build/fuzz/$t/log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  if [ -z "$execs" ]; then  # fork mode: the running total of every worker
    execs=$(sed -n 's/^#\([0-9]*\): cov:.*/\1/p' "$log" | tail -n 1)
    rate=$(sed -n 's/^#[0-9]*: cov:.* exec\/s \([0-9]*\) .*/\1/p' "$log" | tail -n 1)
  fi
  if [ "$status" -eq 0 ]; then
    printf 'fuzz %-14s %12s inputs %8s/s  no finding\n' "$t" "${execs:-?}" "${rate:-?}"
  else
    failed=1
    printf 'fuzz %-14s %12s inputs %8s/s  FINDING (exit %d), see %s\n' "$t" "${execs:-?}" "${rate:-?}" "$status" "$log"
    grep -E 'ERROR:|property failed|SUMMARY|Test unit written' "$log" | head -n 8 | sed 's/^/    /'
  fi
done
exit "$failed"
