# The WebAssembly build with Debian's Emscripten, called the way its own
# tools want it. emcmake would pass node flags that the system's node
# rejects, so CMake reads Emscripten's platform file directly; node, which
# runs the test programs, gets no experimental fetch: with it, node tries to
# fetch the .wasm file as a URL. The optimiser finds its node modules only
# through NODE_PATH, which the web presets set.
find_program(KIBRA_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${KIBRA_NODE};--no-experimental-fetch"
    CACHE STRING "What runs the WebAssembly test programs")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
