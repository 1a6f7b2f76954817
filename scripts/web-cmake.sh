#!/usr/bin/env bash
# web-cmake.sh BUILD_DIR [CMAKE_ARGS...]: configures a WebAssembly build
# with Debian's Emscripten, the way its own tools want to be called.
#
# emcmake passes node flags that the system's node rejects, so CMake gets
# Emscripten's toolchain file directly, and node (which runs the test
# programs) gets no experimental fetch: with it, node tries to fetch the
# .wasm file as a URL. Emscripten's optimiser finds its node modules only
# through NODE_PATH.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
shift
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
toolchain=$(dirname "$(readlink -f "$(command -v emcc)")")/cmake/Modules/Platform/Emscripten.cmake
[[ -f $toolchain ]] || toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" "$@"
