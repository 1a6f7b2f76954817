# Read by ctest after the discovered tests of sdl_error_box_tests are added:
# each drives a real X server, so each gets a time limit and runs alone.
if(sdl_error_box_tests_TESTS)
  set_tests_properties(${sdl_error_box_tests_TESTS} PROPERTIES TIMEOUT 60 RUN_SERIAL TRUE)
endif()
