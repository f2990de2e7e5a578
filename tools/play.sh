#!/usr/bin/env bash
# Builds the program and starts it on the shipped worlds: in a window on a
# desktop, in the terminal otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target yeb
cd worlds
exec ../build/release/src/yeb "$@"
