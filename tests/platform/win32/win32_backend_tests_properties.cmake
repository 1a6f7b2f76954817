# Read by ctest after the discovered tests of win32_backend_tests are added:
# each of them runs a message loop with real timers, so each gets a time
# limit.
if(win32_backend_tests_TESTS)
  set_tests_properties(${win32_backend_tests_TESTS} PROPERTIES TIMEOUT 60)
endif()
