# The WebAssembly build (Emscripten): C++ exceptions are caught, as the
# application object catches them around every handler; memory grows as the
# bitmaps need.
#
# KIBRA_WEB_VECTORS picks what the generation step's vector path compiles to:
#   sse2     128-bit WebAssembly vectors, the step's SSE2 code compiled
#            through Emscripten's SSE2 intrinsics over them (the fastest:
#            bench/web-step.sh)
#   simd128  128-bit WebAssembly vectors through the portable vector code
#            alone, whose byte packing and bit masks become lane-by-lane
#            loops
#   none     no vector instructions: the vector code runs on scalars
set(KIBRA_WEB_VECTORS sse2 CACHE STRING "Vector instructions of the WebAssembly build")
set_property(CACHE KIBRA_WEB_VECTORS PROPERTY STRINGS simd128 sse2 none)
if(KIBRA_WEB_VECTORS STREQUAL "simd128")
  add_compile_options(-msimd128)
elseif(KIBRA_WEB_VECTORS STREQUAL "sse2")
  add_compile_options(-msimd128 -msse2)
elseif(NOT KIBRA_WEB_VECTORS STREQUAL "none")
  message(FATAL_ERROR "KIBRA_WEB_VECTORS is simd128, sse2 or none, not ${KIBRA_WEB_VECTORS}")
endif()
add_compile_options(-fexceptions)
add_link_options(-fexceptions "SHELL:-s ALLOW_MEMORY_GROWTH=1")
