#!/usr/bin/env bash
# Builds kibra.exe, the Windows program, with the MinGW-w64 cross compiler:
# a Release build, linked statically and stripped, that needs no DLL beyond
# those of Windows itself. Prints where it is.
#
# Usage: scripts/build-windows.sh [BUILD_DIR]   (default build/windows-release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/windows-release}
scripts/deps-windows.sh
# Stripped through the Release flags, so that the toolchain's -static stays.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DKIBRA_BUILD_TESTS=OFF -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s >/dev/null
cmake --build "$build" -j"${KIBRA_JOBS:-$(nproc)}" --target kibra
exe=$build/app/kibra.exe
scripts/check-windows-imports.sh "$exe"
echo "kibra.exe: $exe"
