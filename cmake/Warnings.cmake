# Warnings for our own targets only; third-party headers come in as SYSTEM.
# They are errors where CMAKE_COMPILE_WARNING_AS_ERROR is on, as in the test
# presets that ./test and the CI run, and not in a build of one's own, where
# a newer compiler may warn of more.
function(kibra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC's flow analysis under the sanitizers' instrumentation reports
  # uninitialised reads inside the standard library (std::function in
  # std::regex) that the plain build does not; they are not ours to mend.
  if(KIBRA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
