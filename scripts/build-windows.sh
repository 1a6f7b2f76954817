#!/usr/bin/env bash
# Builds kibra.exe, the Windows program, with the MinGW-w64 cross compiler:
# a Release build (the preset windows-release, in build/windows-release),
# linked statically and stripped, that needs no DLL beyond those of Windows
# itself. Prints where it is.
#
# Usage: scripts/build-windows.sh [BUILD_DIR]   (default build/windows-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows-release}
scripts/deps-windows.sh
# Stripped through the Release flags, so that the toolchain's -static stays.
cmake --preset windows-release -B "$build" >/dev/null
cmake --build "$build" -j"${KIBRA_JOBS:-$(nproc)}" --target kibra
exe=$build/app/kibra.exe
tests/windows/check-windows-imports.sh "$exe"
echo "kibra.exe: $exe"
