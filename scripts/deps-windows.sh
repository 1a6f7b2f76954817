#!/usr/bin/env bash
# Installs the Debian packages that the Windows build and its tests need (the
# role windows of scripts/packages.txt): the MinGW-w64 cross compiler,
# GoogleTest's sources, Wine, a window manager and a Japanese font for Wine.
# Skips the install when every one of them is already there. Exits with
# status 1, saying why, when they are missing and cannot be installed.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" windows
