#!/usr/bin/env bash
# Installs the Debian packages that building and running kibra need, and
# nothing of the test toolchain (scripts/deps.sh adds that): the compiler,
# xcb (with MIT-SHM and the keyboard mapping), Xlib and Xft for the error
# box's text, a font for the error box, and for a machine without a display
# the virtual display, the pointer tool and the screenshot tool that
# scripts/start.sh uses.
# Sourced, it only sets run_packages.
run_packages=(
  cmake g++ make pkg-config
  libxcb1-dev libxcb-shm0-dev libxcb-keysyms1-dev libx11-dev libx11-xcb-dev libxft-dev
  fonts-ipafont-gothic xvfb xdotool x11-utils
)
[[ "${BASH_SOURCE[0]}" != "$0" ]] && return 0
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" run "${run_packages[@]}"
