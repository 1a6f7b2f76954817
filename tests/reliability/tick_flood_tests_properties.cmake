# Read by ctest after the discovered tests of tick_flood_tests are added:
# each blocks for several seconds on purpose, so each gets a time limit and
# the label "flood".
if(tick_flood_tests_TESTS)
  set_tests_properties(${tick_flood_tests_TESTS} PROPERTIES TIMEOUT 60 LABELS flood)
endif()
