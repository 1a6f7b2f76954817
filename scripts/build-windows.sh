#!/usr/bin/env bash
# Builds kibra.exe, the Windows program, with the MinGW-w64 cross compiler:
# a Release build (the preset windows-release, in build/windows-release),
# linked statically and stripped, that needs no DLL beyond those of Windows
# itself. Prints where it is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps-windows.sh
# Stripped through the Release flags, so that the toolchain's -static stays.
cmake --preset windows-release >/dev/null
cmake --build --preset windows-release -j"${KIBRA_JOBS:-$(nproc)}"
exe=build/windows-release/app/kibra.exe
tests/windows/check-windows-imports.sh "$exe"
echo "kibra.exe: $exe"
