#!/usr/bin/env bash
# Installs the Debian packages that the Windows build and its tests need:
# the MinGW-w64 cross compiler, GoogleTest's sources, Wine, a window manager
# and a Japanese font for Wine. Skips the install when every one of them is
# already there. Exits with status 1, saying why, when they are missing and
# cannot be installed.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64 googletest
  wine wine64 fonts-ipafont-gothic
  openbox xvfb xdotool x11-utils imagemagick
  nsis zip icoutils
)

exec "$(dirname "$0")/install-packages.sh" deps-windows "${packages[@]}"
