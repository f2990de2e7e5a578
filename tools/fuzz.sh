#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer) and runs each for a while, starting from the shipped files.
#   bash tools/fuzz.sh [SECONDS_EACH]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
if ! command -v clang++ >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q clang
  else
    echo "yeb: fuzzing needs clang (apt-get install clang)" >&2
    exit 1
  fi
fi
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DYEB_FUZZ=ON -DYEB_BUILD_TESTS=OFF -DYEB_BUILD_BENCHMARKS=OFF >/dev/null
targets="world_file_fuzzer packed_board_fuzzer high_score_file_fuzzer help_library_fuzzer world_text_fuzzer"
cmake --build build/fuzz -j "$(nproc 2>/dev/null || echo 2)" --target $targets yeb_data

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
mkdir -p "$corpus/world" "$corpus/board" "$corpus/scores" "$corpus/help" "$corpus/text" "$corpus/findings"
cp build/fuzz/share/yeb/*.YEB "$corpus/world/"
cp worlds/*.yebt "$corpus/text/"
cp worlds/*.HLP "$corpus/help/"
cp build/fuzz/share/yeb/YEB.DAT "$corpus/help/"
# The boards of the shipped world, one file each.
world=build/fuzz/share/yeb/DEMO.YEB
length=$(stat -c %s "$world")
at=512
index=0
while [ $((at + 2)) -le "$length" ]; do
  size=$(od -An -tu2 -j "$at" -N 2 "$world" | tr -d ' ')
  dd if="$world" of="$corpus/board/board$index" bs=1 skip=$((at + 2)) count="$size" status=none
  at=$((at + 2 + size))
  index=$((index + 1))
done
printf '\0%.0s' $(seq 1 1590) > "$corpus/scores/empty"

run() {
  local target=$1 input=$2
  echo "yeb: fuzzing $target for $seconds s"
  "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=30 -max_len=65536 \
    -artifact_prefix="$corpus/findings/" "$corpus/$input" 2>&1 | tail -n 2
  if [ -n "$(ls -A "$corpus/findings")" ]; then
    mkdir -p build/fuzz/findings
    cp "$corpus"/findings/* build/fuzz/findings/
    echo "yeb: $target found a problem; the input is in build/fuzz/findings/" >&2
    exit 1
  fi
}
run world_file_fuzzer world
run packed_board_fuzzer board
run high_score_file_fuzzer scores
run help_library_fuzzer help
run world_text_fuzzer text
