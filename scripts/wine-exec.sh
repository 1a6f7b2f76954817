#!/usr/bin/env bash
# Runs one Windows program under Wine the way the build and ctest run a
# native one: its standard output and error reach the caller with Linux line
# ends, and its exit status is the program's.
#
# Wine's own processes (wineserver and the services of the prefix) can
# outlive the program and hold on to whatever output it was given, which
# keeps a caller that reads a pipe waiting until they go. So the program
# writes to files, and the files are passed on once it has exited.
# WINEPREFIX and WINEDEBUG are taken from the environment; WINEDEBUG is -all
# unless set.
set -uo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
wine "$@" >"$out" 2>"$err" </dev/null
status=$?
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit "$status"
