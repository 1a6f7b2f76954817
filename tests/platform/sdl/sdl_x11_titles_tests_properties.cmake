# Read by ctest after the discovered tests of sdl_x11_titles_tests are
# added: each drives a real X server, so each gets a time limit.
if(sdl_x11_titles_tests_TESTS)
  set_tests_properties(${sdl_x11_titles_tests_TESTS} PROPERTIES TIMEOUT 60)
endif()
