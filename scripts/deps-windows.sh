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
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "deps-windows: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "deps-windows: installing ${missing[*]}"
if ! { "${sudo[@]}" apt-get update -qq &&
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"; }; then
  echo "deps-windows: could not install: ${missing[*]}" >&2
  exit 1
fi
