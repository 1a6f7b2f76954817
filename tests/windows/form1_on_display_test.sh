#!/usr/bin/env bash
# Runs form1_on_display_test.exe, TForm1 over the Win32 backend, under Wine
# on a private X server: the pointer can be put and read back only where
# there is a screen.
#
# Usage: form1_on_display_test.sh TEST_EXE [DPI SCALE [SCREEN]]
# With DPI, the test runs in a prefix of its own whose screens are set to
# that DPI (LogPixels, as the display settings set it), and expects the
# window at SCALE; the screen is SCREEN (WxH), else large enough for the
# window at that scale.
# Without it WINEPREFIX names the prefix; without that a temporary one is
# made.
set -euo pipefail
test_exe=$1
dpi=${2:-}
scale=${3:-1}
screen=${4:-$((1024 * scale))x$((768 * scale))}
work=$(mktemp -d)
source "$(dirname "$0")/wine_display.sh"
own_prefix=""
if [[ -n "$dpi" || -z "${WINEPREFIX:-}" ]]; then
  export WINEPREFIX=$work/prefix
  own_prefix=1
fi
cleanup() {
  local status=$1
  stop_display
  ((status == 0)) || print_logs
  rm -rf "$work"
}
trap 'cleanup $?' EXIT
start_display "$screen"
restart_wineserver
if [[ -n "$own_prefix" ]]; then "$wine_exec" wineboot.exe -i >"$work/wineboot.log" 2>&1; fi
if [[ -n "$dpi" ]]; then
  "$wine_exec" reg.exe add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >"$work/reg.log" 2>&1 || fail "cannot set the prefix's DPI (not the program's fault)"
  export KIBRA_TEST_DPI=$dpi
fi
KIBRA_TEST_SCALE=$scale "$wine_exec" "$test_exe"
