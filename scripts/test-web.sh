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
if ! scripts/install-packages.sh web web-test page; then
  echo "test-web: SKIPPED: the web tests need Debian's emscripten, nodejs, googletest and chromium"
  exit 0
fi

# The model's side, native, which the web build's end-to-end test runs.
scripts/deps.sh
cmake --preset web-check >/dev/null
cmake --build --preset web-check -j"$jobs"

# A hang ends in a failure, not in the whole run's time: the preset gives
# every test a time limit.
cmake --preset web-test >/dev/null
cmake --build --preset web-test -j"$jobs"
ctest --preset web-test -j"$jobs"
