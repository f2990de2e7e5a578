#!/usr/bin/env bash
# Builds the page with Emscripten into build/web/site/ and serves it on
# 127.0.0.1 with Python's http.server.
#
#   bash tools/web.sh [--no-serve] [--port N]
#
# --no-serve only builds; --port picks the port (8000 by default).
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
port=8000
while [ $# -gt 0 ]; do
  case "$1" in
    --no-serve) serve=0 ;;
    --port)
      [ $# -ge 2 ] || { echo "yeb: --port needs a number" >&2; exit 2; }
      port=$2
      shift
      ;;
    *)
      echo "usage: bash tools/web.sh [--no-serve] [--port N]" >&2
      exit 2
      ;;
  esac
  shift
done

bash tools/install-deps.sh web
# The shipped worlds are compiled from their text by yeb-world, and the help
# texts packed by pack_library, which must run here: the release build's.
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target yeb-world pack_library
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc 2>/dev/null || echo 2)"
[ "$serve" -eq 1 ] || exit 0

python=python3
command -v "$python" >/dev/null 2>&1 || python=python
echo "yeb: the game is at http://127.0.0.1:$port/index.html (Ctrl-C stops serving)"
exec "$python" -m http.server "$port" --bind 127.0.0.1 --directory build/web/site
