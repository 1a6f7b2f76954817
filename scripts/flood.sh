#!/usr/bin/env bash
# The long tick floods: a tick handler that blocks 500 ms at a time for
# FLOOD_SECONDS (default 120), and an error box held open for BOX_SECONDS
# (default 180), through the X11 backend on a private Xvfb; prints what
# was seen and fails when more than one tick ever waited, an event was lost
# or the ticks did not come back at about ten a second.
#
#   scripts/flood.sh [FLOOD_SECONDS [BOX_SECONDS]]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KIBRA_JOBS:-$(nproc)}
cmake --preset test >/dev/null
cmake --build --preset test -j"$jobs" --target tick_flood_tests >/dev/null
KIBRA_FLOOD_SECONDS=${1:-120} KIBRA_BOX_SECONDS=${2:-180} \
  build/test/tests/x11/reliability/tick_flood_tests
