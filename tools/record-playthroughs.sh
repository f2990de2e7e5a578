#!/usr/bin/env bash
# Records the scripted playthroughs of the shipped world again:
# tests/replay/playthroughs/NAME.txt becomes tests/replay/recordings/NAME.rec,
# which the tests replay to catch any change of play. Run it after a change
# that alters play on purpose (or a new shipped world), and commit the result.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target yeb
program="$PWD/build/release/src/yeb"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
for script in tests/replay/playthroughs/*.txt; do
  name=$(basename "$script" .txt)
  rm -rf "${folder:?}"/*
  cp build/release/share/yeb/* "$folder"/  # the shipped files, as the build stages them
  (cd "$folder" && "$program" --headless --script "$OLDPWD/$script" --seed 11 \
    --record "$OLDPWD/tests/replay/recordings/$name.rec" DEMO)
  echo "recorded tests/replay/recordings/$name.rec"
done
