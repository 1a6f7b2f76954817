# Fuzzing with clang's libFuzzer. The whole tree is compiled with coverage
# feedback and AddressSanitizer and UndefinedBehaviorSanitizer, so findings
# inside the libraries are seen; only the programs in fuzz/ link libFuzzer's
# driver (kibra_fuzz_target).
if(KIBRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KIBRA_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  if(KIBRA_SANITIZE)
    message(FATAL_ERROR "KIBRA_FUZZ sanitizes already; leave KIBRA_SANITIZE off")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# kibra_fuzz_target(name source...): one libFuzzer program.
function(kibra_fuzz_target name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  kibra_warnings(${name})
endfunction()
