#!/usr/bin/env bash
# Golden outputs: everything the program shows, sounds and writes in a set of
# runs, recorded so that a change meant to leave behaviour alone (a speed-up)
# can be shown to change not one byte.
#
#   bash tools/golden.sh record FOLDER    records the outputs of this tree
#   bash tools/golden.sh compare FOLDER   records them again and compares
#
# The runs: every stress world of the performance suite played through the
# headless mode (screen dumps along the way, the sound log, a saved game),
# the suite's driver on each (actor turns, the final random state, hashes of
# screen, sound and board), and every end-to-end test, whose runs leave
# their dumps, sound logs, output and files (tests/e2e/run_program.cpp);
# files that differ between two recordings of the same tree are listed in
# unsteady.txt and compared on neither side.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ] || { [ "$1" != record ] && [ "$1" != compare ]; }; then
  echo "usage: bash tools/golden.sh record|compare FOLDER" >&2
  exit 2
fi
mode=$1
target=$2

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" >/dev/null
yeb=$PWD/build/release/src/yeb
[ -x "$yeb" ] || yeb=$PWD/build/release/yeb
stress=$PWD/build/release/tools/yeb_stress

record() {
  local out=$1
  rm -rf "$out"
  mkdir -p "$out/stress"
  local worlds
  worlds=$(mktemp -d)
  "$stress" write "$worlds"
  while read -r name _; do
    local run="$out/stress/$name"
    mkdir -p "$run"
    cp "$worlds/$name.YEB" "$run/"
    cat >"$run/script.txt" <<'EOF'
wait 100
dump title.txt
key p
wait 100
key right
wait 1500
dump play-15s.txt
wait 1500
dump play-30s.txt
key s
wait 50
key enter
wait 100
EOF
    (cd "$run" && "$yeb" --headless --script script.txt --seed 7 --dump end.txt \
      --sound-log sound.log "$name" >stdout 2>stderr && echo 0 >exit_code || echo $? >exit_code)
    local seconds=60
    [ "$name" = MESSAGES ] && seconds=5
    "$stress" play "$name" "$seconds" --count-turns | grep -v -e '^real_ms' -e '^peak_kib' >"$run/driver.txt"
  done < <("$stress" list)
  rm -rf "$worlds"

  # The shipped world (as the build compiles it), walked and shot through for
  # a while: its objects, scrolls, items and sounds.
  local run="$out/stress/DEMO"
  mkdir -p "$run"
  cp build/release/share/yeb/* "$run/"
  {
    printf 'wait 100\nkey esc\nwait 50\nkey p\nwait 100\n'
    for step in right right right up up left down down down right right shift+up shift+left \
      right right right right up up up up shift+right left left left down down t space \
      right right right right right right down down down down left left left up up; do
      echo "key $step"
      echo "wait 40"
    done
    echo "dump walked.txt"
    echo "wait 1000"
  } >"$run/script.txt"
  (cd "$run" && "$yeb" --headless --script script.txt --seed 11 --dump end.txt \
    --sound-log sound.log DEMO >stdout 2>stderr && echo 0 >exit_code || echo $? >exit_code)
  # The end-to-end runs, twice: a file that differs between the two (a run
  # that is killed at a moment of real time) is not a golden output, and only
  # the list of such files is kept. Recordings name the build and the wall
  # time they were started at; those two lines are not compared either.
  for pass in 1 2; do
    YEB_RECORD_RUNS="$out/e2e-$pass" ctest --preset release -j "$jobs" >/dev/null ||
      { echo "golden: the tests failed while recording" >&2; return 1; }
    find "$out/e2e-$pass" -name '*.rec' -exec sed -i -e 's/^program .*/program (this build)/' \
      -e 's/^started .*/started (when)/' {} +
  done
  (cd "$out/e2e-1" && find . -type f | sort) >"$out/e2e-files"
  mv "$out/e2e-1" "$out/e2e"
  while read -r file; do
    if ! cmp -s "$out/e2e/$file" "$out/e2e-2/$file"; then
      echo "$file" >>"$out/unsteady.txt"
      rm -f "$out/e2e/$file"
    fi
  done <"$out/e2e-files"
  rm -rf "$out/e2e-2" "$out/e2e-files"
  touch "$out/unsteady.txt"
}

if [ "$mode" = record ]; then
  record "$target"
  echo "golden: recorded $(find "$target" -type f | wc -l) files in $target"
  exit 0
fi

fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
record "$fresh/now"
# What was unsteady in either recording is compared in neither.
cp -r "$target" "$fresh/then"
sort -u "$fresh/then/unsteady.txt" "$fresh/now/unsteady.txt" >"$fresh/unsteady"
while read -r file; do
  rm -f "$fresh/then/e2e/$file" "$fresh/now/e2e/$file"
done <"$fresh/unsteady"
rm -f "$fresh/then/unsteady.txt" "$fresh/now/unsteady.txt"
if [ -s "$fresh/unsteady" ]; then
  echo "golden: not compared, as they differ from run to run:"
  sed 's/^/  /' "$fresh/unsteady"
fi
if diff -r "$fresh/then" "$fresh/now" >"$fresh/diff" 2>&1; then
  echo "golden: identical ($(find "$fresh/then" -type f | wc -l) files compared)"
else
  echo "golden: the outputs differ from $target:" >&2
  head -50 "$fresh/diff" >&2
  exit 1
fi
