#!/usr/bin/env bash
# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer
# (-DKIBRA_SANITIZE=ON) in build/sanitize and runs the test suite there with
# leak checking on; any report fails the test it comes from.
#
# Left out, as they cannot be judged under the sanitizers: package.deb (it
# packages and installs the build's own binary, and a sanitized binary is not
# what ships; the program it starts is killed at the end, so a report would
# go unread) and the end-to-end tests of the real binary on a virtual
# display, for the same reason. In their place the sanitized build adds
# sanitized.program, which runs the program on a private X server, closes it
# and fails on any report. Everything else runs, the X11 backend's tests on
# their private Xvfb displays included.
#
# scripts/lsan.supp holds the suppressions for leaks inside system libraries;
# it suppresses nothing of ours.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KIBRA_JOBS:-$(nproc)}
build=build/sanitize

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIBRA_SANITIZE=ON \
  -DKIBRA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$jobs"

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$build" --output-on-failure -j"$jobs" -E '^(package|e2e)[._]' -LE e2e
