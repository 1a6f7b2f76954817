# The WebAssembly build (Emscripten): C++ exceptions are caught, as the
# application object catches them around every handler; 128-bit vectors
# for the generation step; memory grows as the bitmaps need.
add_compile_options(-fexceptions -msimd128)
add_link_options(-fexceptions "SHELL:-s ALLOW_MEMORY_GROWTH=1")
