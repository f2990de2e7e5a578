#!/usr/bin/env bash
# Installs the packages that building and testing need, when they are missing.
# Debian 12: installs with apt-get as root (or through sudo); elsewhere it says
# what is missing and stops.
set -euo pipefail

packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsdl2-dev)
# The icon (libpng), the Debian package (dpkg-shlibdeps), and the checks of
# the manual page and the desktop entry.
packages+=(libpng-dev dpkg-dev groff-base desktop-file-utils)
# The console font that tools/make_font.py reads, and what it takes to look at
# the window under Xvfb: a window manager (full screen), typing into it, and
# screenshots.
packages+=(console-setup-linux openbox xdotool imagemagick)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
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
