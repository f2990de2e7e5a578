#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer
# halting at the first report, and libFuzzer) and runs every one of them.
#   bash tools/fuzz.sh [SECONDS] [TARGET...]             each target for SECONDS (60), one
#                                                        after another
#   bash tools/fuzz.sh --long [--parallel N] [TARGET...] each target to 10 million runs or
#                                                        an hour, on N processes (all the
#                                                        machine's cores)
# Without TARGET names, every target runs. In the long run, N processes more
# than there are targets are shared out among them (libFuzzer's -fork).
# Every fuzz/<name>_fuzzer.cpp is a target. Its seeds are the files in
# fuzz/seeds/<name>/ and those made below for the targets that read the
# shipped files; fuzz/<name>.options may give it libFuzzer settings
# ("[libfuzzer]", then lines "max_len = 4096").
# Every report a target makes is shown; the inputs that caused them are kept in
# build/fuzz/findings/<name>/. The long run keeps its corpus in
# build/fuzz/corpus/<name>/, its logs in build/fuzz/long/ and writes its table
# to build/fuzz/long-run.md. The exit status is 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."

long_runs=10000000
long_seconds=3600

# The seeds of a target, into folder $2.
seed() {
  local target=$1 into=$2
  mkdir -p "$into"
  if [ -d "fuzz/seeds/$target" ]; then cp "fuzz/seeds/$target"/* "$into"/; fi
  case "$target" in
    world_file_fuzzer) cp build/fuzz/share/yeb/*.YEB "$into"/ ;;
    world_text_fuzzer) cp worlds/*.yebt "$into"/ ;;
    help_library_fuzzer) cp worlds/*.HLP build/fuzz/share/yeb/YEB.DAT "$into"/ ;;
    high_score_file_fuzzer) head -c 1590 /dev/zero >"$into/empty" ;;
    packed_board_fuzzer)
      # The boards of the shipped world, one file each.
      local world=build/fuzz/share/yeb/DEMO.YEB length at=512 index=0 size
      length=$(stat -c %s "$world")
      while [ $((at + 2)) -le "$length" ]; do
        size=$(od -An -tu2 -j "$at" -N 2 "$world" | tr -d ' ')
        dd if="$world" of="$into/board$index" bs=1 skip=$((at + 2)) count="$size" status=none
        at=$((at + 2 + size))
        index=$((index + 1))
      done
      ;;
  esac
}

# The libFuzzer settings of fuzz/<target>.options.
options() {
  local file="fuzz/$1.options"
  [ -f "$file" ] || return 0
  sed -n '/^\[libfuzzer\]/,/^\[/{/^[a-z_]* *=/{s/^\([a-z_]*\) *= *\(.*\)$/-\1=\2/p}}' "$file"
}

# Runs one target on a corpus; its log goes to $logs/<target>.log, its
# findings to $logs/findings/<target>/.
run() {
  # The corpus by its full name: a target may change its working folder.
  local target=$1 corpus
  corpus=$(cd "$2" && pwd)
  shift 2
  local findings="$logs/findings/$target"
  mkdir -p "$findings"
  # shellcheck disable=SC2046
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/fuzz/$target" -timeout=30 -max_len=65536 $(options "$target") "$@" \
    -artifact_prefix="$findings/" "$corpus" >"$logs/$target.log" 2>&1 || true
}

# What a run reported: the log without libFuzzer's progress lines.
reports() {
  grep -v -E '^#[0-9]+|^INFO:|^[[:space:]]+NEW_FUNC|^"|^###### |^Done [0-9]+ runs|^Loaded [0-9]+/' \
    "$1" || true
}

# Shows the reports of a target that found something and keeps its inputs;
# false when it found something.
collect() {
  local target=$1
  local findings="$logs/findings/$target"
  [ -n "$(ls -A "$findings")" ] || return 0
  mkdir -p "build/fuzz/findings/$target"
  cp "$findings"/* "build/fuzz/findings/$target/"
  echo "yeb: $target found a problem; its report:" >&2
  reports "$logs/$target.log" >&2
  echo "yeb: the input is in build/fuzz/findings/$target/" >&2
  return 1
}

# One line of the long run's table.
table_row() {
  local target=$1 log="$logs/$1.log" runs taken count ended
  runs=$(sed -n -e 's/^Done \([0-9]*\) runs.*/\1/p' \
    -e 's/^INFO: fuzzed for \([0-9]*\) iterations.*/\1/p' "$log" | tail -n 1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1)
  runs=${runs:-0}
  taken=$(cat "$logs/$target.seconds")
  count=$(find "$logs/findings/$target" -type f | wc -l)
  if [ "$count" -gt 0 ]; then
    ended="a finding"
  elif [ "$runs" -ge "$long_runs" ]; then
    ended="$long_runs runs"
  else
    ended="the time limit"
  fi
  echo "| $target | $runs | $taken | $((runs / (taken > 0 ? taken : 1))) | $count | $ended |"
}

# The whole run is one function, read before any of it runs, so that the
# script can be edited while a long run goes on.
main() {
  local mode=short seconds=60 parallel chosen=() targets=() target found=0
  parallel=$(nproc 2>/dev/null || echo 2)
  while [ $# -gt 0 ]; do
    case "$1" in
      --long) mode=long ;;
      --parallel) parallel=$2; shift ;;
      --parallel=*) parallel=${1#--parallel=} ;;
      [0-9]*) seconds=$1 ;;
      *_fuzzer) chosen+=("$1") ;;
      *) echo "yeb: usage: bash tools/fuzz.sh [SECONDS | --long [--parallel N]] [TARGET...]" >&2; exit 2 ;;
    esac
    shift
  done

  if ! command -v clang++ >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
      DEBIAN_FRONTEND=noninteractive apt-get install -y -q clang
    else
      echo "yeb: fuzzing needs clang (apt-get install clang)" >&2
      exit 1
    fi
  fi

  local source name
  for source in fuzz/*_fuzzer.cpp; do
    name=$(basename "$source" .cpp)
    if [ ${#chosen[@]} -eq 0 ] || [[ " ${chosen[*]} " == *" $name "* ]]; then targets+=("$name"); fi
  done
  if [ ${#targets[@]} -eq 0 ]; then
    echo "yeb: no such fuzz target: ${chosen[*]}" >&2
    exit 2
  fi

  cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DYEB_FUZZ=ON -DYEB_BUILD_TESTS=OFF -DYEB_BUILD_BENCHMARKS=OFF >/dev/null
  cmake --build build/fuzz -j "$(nproc 2>/dev/null || echo 2)" --target "${targets[@]}" yeb_data

  if [ "$mode" = short ]; then
    logs=$(mktemp -d)
    trap 'rm -rf "$logs"' EXIT
    for target in "${targets[@]}"; do
      echo "yeb: fuzzing $target for $seconds s"
      seed "$target" "$logs/corpus/$target"
      run "$target" "$logs/corpus/$target" -max_total_time="$seconds"
      grep -E '^Done [0-9]+ runs' "$logs/$target.log" || tail -n 1 "$logs/$target.log"
      collect "$target" || found=1
    done
    exit "$found"
  fi

  # By its full name, as the targets change their working folder.
  logs=$PWD/build/fuzz/long
  rm -rf "$logs"
  mkdir -p "$logs"
  local workers=$((parallel / ${#targets[@]})) fork=()
  [ "$workers" -ge 1 ] || workers=1
  [ "$workers" -eq 1 ] || fork=(-fork="$workers")
  echo "yeb: fuzzing ${#targets[@]} targets to $long_runs runs or $long_seconds s each" \
    "on $parallel processes ($workers a target); logs in build/fuzz/long/"
  local started commit begin
  started=$(date -u +%Y-%m-%dT%H:%M:%SZ)
  commit=$(git rev-parse --short HEAD)
  for target in "${targets[@]}"; do
    seed "$target" "build/fuzz/corpus/$target"
    while [ "$(jobs -rp | wc -l)" -ge $((parallel / workers)) ]; do wait -n || true; done
    (
      begin=$(date +%s)
      run "$target" "build/fuzz/corpus/$target" -runs="$long_runs" -max_total_time="$long_seconds" \
        "${fork[@]}"
      echo $(($(date +%s) - begin)) >"$logs/$target.seconds"
    ) &
  done
  wait

  {
    echo "Long fuzz run of $commit, started $started, on $parallel processes ($workers a target)."
    echo
    echo "| target | runs | seconds | runs per second | findings | ended by |"
    echo "|---|---:|---:|---:|---:|---|"
    for target in "${targets[@]}"; do table_row "$target"; done
  } >build/fuzz/long-run.md
  cat build/fuzz/long-run.md
  for target in "${targets[@]}"; do collect "$target" || found=1; done
  exit "$found"
}

main "$@"
