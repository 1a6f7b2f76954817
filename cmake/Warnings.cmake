# Warnings for our own targets only; third-party headers come in as SYSTEM.
function(kibra_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  # GCC's flow analysis under the sanitizers' instrumentation reports
  # uninitialised reads inside the standard library (std::function in
  # std::regex) that the plain build does not; they are not ours to mend.
  if(KIBRA_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()
