#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping the
# install when every one of them is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libxtst-dev libxft-dev librsvg2-bin fonts-ipafont-gothic openbox
  xvfb xdotool x11-utils imagemagick xfonts-base
  desktop-file-utils appstream dpkg-dev file python3
)

exec "$(dirname "$0")/install-packages.sh" deps "${packages[@]}"
