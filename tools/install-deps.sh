#!/usr/bin/env bash
# Installs the packages that building and testing need, when they are missing.
# Debian 12: installs with apt-get as root (or through sudo); elsewhere it says
# what is missing and stops.
#
#   bash tools/install-deps.sh [web] [browser] [perf]
#
# web: what building the page takes (Emscripten, and Python to serve it);
# browser: what testing the page takes (Chromium and Node.js with npm);
# perf: what the performance suite takes (valgrind's callgrind).
set -euo pipefail

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev)
# The icon (libpng), the Debian package (dpkg-shlibdeps), and the checks of
# the manual page and the desktop entry.
packages+=(libpng-dev dpkg-dev groff-base desktop-file-utils)
# Pictures: PNG screenshots (libpng) and animated GIF captures (giflib).
packages+=(libgif-dev zlib1g-dev)
# The console font that tools/make_font.py reads, and what it takes to look at
# the window under Xvfb: a window manager (full screen), typing into it, and
# screenshots.
packages+=(console-setup-linux openbox xdotool imagemagick)

# Commands that another package than Debian's may bring (Node.js from its
# makers' own packages includes npm): asked for only when the command is
# missing.
commands=()
for group in "$@"; do
  case "$group" in
    web) packages+=(emscripten python3) ;;
    browser)
      packages+=(chromium)
      commands+=(node:nodejs npm:npm)
      ;;
    perf) packages+=(valgrind) ;;
    *)
      echo "yeb: unknown group \"$group\" (web, browser, perf)" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
for entry in "${commands[@]}"; do
  command -v "${entry%%:*}" >/dev/null 2>&1 || missing+=("${entry#*:}")
done

[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
  echo "yeb: please install these packages first: ${missing[*]}" >&2
  exit 1
fi

runner=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    runner=(sudo)
  else
    echo "yeb: these packages are missing and installing them needs root: ${missing[*]}" >&2
    echo "     run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

echo "yeb: installing ${missing[*]}"
"${runner[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${runner[@]}" apt-get install -y -q "${missing[@]}"
