#!/usr/bin/env bash
# Cross-builds kibra and its tests for Windows and runs them under Wine: the
# unit tests as .exe programs through ctest's emulator (tests/windows/wine-exec.sh),
# with no display, and the end-to-end test of kibra.exe on a private X
# server. Everything runs in a temporary Wine prefix, removed afterwards;
# when anything fails, the prefix's boot log is printed too. KIBRA_JOBS caps
# the parallel jobs (all processors by default).
# Skipped, with the reason, only where the packages cannot be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! scripts/deps-windows.sh; then
  echo "windows: SKIPPED: the cross compiler or Wine cannot be installed here"
  exit 0
fi
jobs=${KIBRA_JOBS:-$(nproc)}
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"

scratch=$(mktemp -d)
# Wine's own errors are printed (they cost nothing when nothing fails);
# tests/windows/wine-exec.sh restarts the programs that Wine failed to start.
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all,err+all
boot_log=$scratch/wineboot.log
cleanup() {
  local status=$1
  if ((status != 0)) && [[ -s "$boot_log" ]]; then
    echo "--- the Wine prefix's boot log:"
    cat "$boot_log"
  fi
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap 'cleanup $?' EXIT
mkdir -p "$WINEPREFIX"
# Started first and with its output in files: a wineserver that a test
# starts keeps that test's output open, and ctest would wait for it.
wineserver -p >/dev/null 2>&1 </dev/null
echo "windows: making a Wine prefix"
tests/windows/wine-exec.sh wineboot.exe -i >"$boot_log" 2>&1
# No display for the unit tests; the tests that show kibra.exe bring their
# own. Those restart the wineserver, and the package test builds two
# release trees, so these (label "alone") come after the others, one at a
# time. Both run whatever the first gives; the script fails at the end,
# naming each that failed.
failed=()
env -u DISPLAY ctest --preset windows-unit -j"$jobs" || failed+=(windows-unit)
env -u DISPLAY ctest --preset windows-alone || failed+=(windows-alone)
if ((${#failed[@]} != 0)); then
  echo "windows: FAILED: the tests of ${failed[*]}"
  exit 1
fi
