# Read by ctest after the discovered tests of sdl_backend_tests are added:
# each of them starts SDL's video, so each gets a time limit.
if(sdl_backend_tests_TESTS)
  set_tests_properties(${sdl_backend_tests_TESTS} PROPERTIES TIMEOUT 30)
endif()
