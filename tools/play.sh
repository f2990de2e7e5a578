#!/usr/bin/env bash
# Builds the program and its game folder (the shipped worlds compiled from
# their text, and the help texts) and starts it there: in a window on a
# desktop, in the terminal otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target yeb game_folder
cd build/release/game
exec ../src/yeb "$@"
