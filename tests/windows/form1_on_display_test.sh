#!/usr/bin/env bash
# Runs form1_on_display_test.exe, TForm1 over the Win32 backend, under Wine
# on a private X server: the pointer can be put and read back only where
# there is a screen.
#
# Usage: form1_on_display_test.sh TEST_EXE
# WINEPREFIX names the prefix; without it a temporary one is made.
set -euo pipefail
test_exe=$1
work=$(mktemp -d)
source "$(dirname "$0")/wine_display.sh"
own_prefix=""
if [[ -z "${WINEPREFIX:-}" ]]; then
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
start_display
restart_wineserver
if [[ -n "$own_prefix" ]]; then "$wine_exec" wineboot.exe -i >"$work/wineboot.log" 2>&1; fi
"$wine_exec" "$test_exe"
