# Hardening for the optimised Linux builds, as Debian builds its packages:
# checked string and memory calls (_FORTIFY_SOURCE=2, which needs the
# optimiser) and a relocation table made read-only before main runs (full
# RELRO). Left out under the sanitizers and the fuzzer, whose own
# interceptors stand in for the checked calls.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT KIBRA_SANITIZE AND NOT KIBRA_FUZZ)
  set(optimised $<CONFIG:Release,RelWithDebInfo>)
  # Undefined first: a toolchain that already sets it would otherwise warn
  # of the redefinition, and warnings are errors.
  add_compile_options($<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
  add_link_options($<${optimised}:LINKER:-z,relro,-z,now>)
endif()
