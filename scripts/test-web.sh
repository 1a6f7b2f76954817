#!/usr/bin/env bash
# Tests the web version: the suites that need no window, cross-built to
# WebAssembly and run under node, and the page's tests in headless
# Chromium: the end-to-end test, whose frames a desktop build of
# web_frame_check holds against the model, and the page's states (loading,
# failing, a strict policy, offline). Installs what it needs; skips,
# saying why, when it cannot. KIBRA_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KIBRA_JOBS:-$(nproc)}
if ! scripts/install-packages.sh test-web cmake make emscripten nodejs googletest chromium; then
  echo "test-web: SKIPPED: the web tests need Debian's emscripten, nodejs, googletest and chromium"
  exit 0
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The model's side, native.
scripts/deps.sh
cmake -S . -B build/web-check -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIBRA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build/web-check -j"$jobs" --target web_frame_check
check=$(pwd)/build/web-check/tests/web/web_frame_check

scripts/web-cmake.sh build/web-test -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIBRA_WEB_FRAME_CHECK="$check" >/dev/null
cmake --build build/web-test -j"$jobs"
# A hang ends in a failure, not in the whole run's time.
ctest --test-dir build/web-test --output-on-failure --timeout 600 -j"$jobs"
