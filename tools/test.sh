#!/usr/bin/env bash
# Builds the program twice (release, and debug with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test under both; then builds the
# page and runs its test in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh web browser
jobs=$(nproc 2>/dev/null || echo 2)
for preset in release debug; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --timeout 300
done
bash tools/web.sh --no-serve
(cd tests/web && npm ci --no-audit --no-fund && node --test)
