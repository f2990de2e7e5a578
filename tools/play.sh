#!/usr/bin/env bash
# Builds the program and starts it on the shipped worlds: in a window on a
# desktop, in the terminal otherwise. It plays in the user's own game folder
# (~/.local/share/yeb, made and filled with the shipped worlds on first use),
# so saved games, high scores and edited worlds stay out of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target yeb
# Started without a world in a folder that holds none, as the repository's
# root is, the program picks the user's game folder itself.
exec build/release/src/yeb "$@"
