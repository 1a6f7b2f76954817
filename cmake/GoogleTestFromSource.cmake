# GoogleTest built for the target from the sources that Debian's googletest
# package installs, for a cross build that cannot use the host's libraries.
# Nothing is downloaded. Gives the targets GTest::gtest and GTest::gtest_main,
# as find_package(GTest) does.
set(KIBRA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest's sources (Debian package googletest)")
if(NOT EXISTS ${KIBRA_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest's sources are not in ${KIBRA_GOOGLETEST_SOURCE}: "
                      "install Debian's googletest package, or set KIBRA_GOOGLETEST_SOURCE")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# SYSTEM: our warnings do not reach GoogleTest's headers.
add_subdirectory(${KIBRA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# Its own warnings are its makers' to mend, not errors of our builds.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
# GoogleTest names them itself from 1.11 on.
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
# The test programs run under an emulator: list their tests when ctest
# starts rather than at build time, so building needs no emulator.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
