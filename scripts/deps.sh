#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the package checks
# need: those of scripts/deps-run.sh and the test toolchain. Skips the
# install when every one of them is already there.
set -euo pipefail
source "$(dirname "$0")/deps-run.sh"

test_packages=(
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxext-dev libxtst-dev xfonts-base openbox
  desktop-file-utils appstream dpkg-dev file lintian python3
  librsvg2-bin imagemagick
)

exec "$(dirname "$0")/install-packages.sh" deps "${run_packages[@]}" "${test_packages[@]}"
