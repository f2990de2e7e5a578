#!/usr/bin/env bash
# The performance suite: builds the release, plays every stress world
# (tools/perf/stress_worlds.cpp) under callgrind and natively, and prints per
# world the instructions per actor turn, the real time of a virtual hour
# (median of several runs) and the peak memory; then the instructions of
# loading, saving and switching the boards of the 101-board world, and the
# Google Benchmark cases of the world files.
#
#   bash tools/perf.sh [--quick] [--no-bench]
#
# Instruction counts are exact and repeatable on a busy machine: they are the
# figures that count. --quick plays a shorter stretch (for trying things out).
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
bench=1
for argument in "$@"; do
  case "$argument" in
    --quick) quick=1 ;;
    --no-bench) bench=0 ;;
    *) echo "usage: bash tools/perf.sh [--quick] [--no-bench]" >&2; exit 2 ;;
  esac
done

bash tools/install-deps.sh perf
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target yeb_stress yeb_bench >/dev/null
stress=build/release/tools/yeb_stress
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Virtual seconds played under callgrind, and natively for the real time.
# The messaging world is far slower than the others, so it is played for less
# virtual time: a minute natively (the table scales it to an hour).
callgrind_seconds() { if [ "$1" = MESSAGES ]; then echo 2; elif [ $quick = 1 ]; then echo 10; else echo 60; fi; }
real_seconds() { if [ "$1" = MESSAGES ]; then echo 60; elif [ $quick = 1 ]; then echo 600; else echo 3600; fi; }
real_runs=$([ $quick = 1 ] && echo 1 || echo 5)

# The instructions counted inside one function of the driver.
instructions_in() {  # function, then the driver's arguments
  local function=$1
  shift
  local out="$work/callgrind.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    "--toggle-collect=*${function}*" "$stress" "$@" >/dev/null 2>"$work/valgrind.log"
  awk '/^(summary|totals):/ { print $2; exit }' "$out"
}

field() { awk -v key="$1" '$1 == key { print $2 }'; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-10s %-34s %9s %12s %9s %12s %9s\n' world board turns instr/turn "cg secs" "s/virt hour" "peak KiB"
while read -r name description; do
  cg=$(callgrind_seconds "$name")
  turns=$("$stress" play "$name" "$cg" --count-turns | field turns)
  instructions=$(instructions_in measured_play play "$name" "$cg")
  per_turn=$(awk -v i="$instructions" -v t="$turns" 'BEGIN { printf "%.0f", i / t }')
  seconds=$(real_seconds "$name")
  times=()
  peak=0
  for _ in $(seq "$real_runs"); do
    output=$("$stress" play "$name" "$seconds")
    times+=("$(echo "$output" | field real_ms)")
    peak=$(echo "$output" | field peak_kib)
  done
  real=$(printf '%s\n' "${times[@]}" | median)
  per_hour=$(awk -v ms="$real" -v s="$seconds" 'BEGIN { printf "%.3f", ms / 1000 * 3600 / s }')
  printf '%-10s %-34s %9s %12s %9s %12s %9s\n' "$name" "$description" "$turns" "$per_turn" "$cg" "$per_hour" "$peak"
done < <("$stress" list)

echo
echo "The 101-board world (FULL): instructions of one call each"
bytes=$("$stress" files FULL | field file_bytes)
printf '  %-28s %12s\n' "save_world ($bytes bytes)" "$(instructions_in measured_save files FULL)"
printf '  %-28s %12s\n' "load_world" "$(instructions_in measured_load files FULL)"
printf '  %-28s %12s\n' "switch_board (2 switches)" "$(instructions_in measured_switch files FULL)"

if [ $bench = 1 ]; then
  echo
  build/release/bench/yeb_bench --benchmark_min_time=0.2
fi
