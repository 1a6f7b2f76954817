#!/usr/bin/env bash
# The long soaks: 10^6 generations of the full tick in an optimised build and
# 10^5 under AddressSanitizer and UndefinedBehaviorSanitizer with leak
# checking, each printing its memory as it goes. Fails when memory grows
# after warm-up or a sanitizer reports. Counts may be given:
#
#   scripts/soak.sh [GENERATIONS [SANITIZED_GENERATIONS]]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KIBRA_JOBS:-$(nproc)}
generations=${1:-1000000}
sanitized=${2:-100000}
# The soak lives among the reliability tests, so its builds need the tests' toolchain.
scripts/deps.sh

cmake --preset soak >/dev/null
cmake --build --preset soak -j"$jobs" >/dev/null
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs" --target soak >/dev/null

build/soak/tests/reliability/soak/soak --generations "$generations" --soups 10 --reports 10
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  build/sanitize/tests/reliability/soak/soak --generations "$sanitized" --soups 10 --reports 10
