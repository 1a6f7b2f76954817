#!/usr/bin/env bash
# app.program_command_line: the real program answers --help and --version on
# stdout with status 0, and refuses anything else on stderr with status 2,
# all without a display: the command line is read before any window system.
# A good --scale goes on to the window system, which is missing: status 1.
set -euo pipefail
program=$1
version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# expect ARGUMENTS... -- STATUS STDOUT_FIRST_LINE STDERR_FIRST_LINE
expect() {
  local arguments=() status=0
  while [[ $1 != -- ]]; do arguments+=("$1"); shift; done
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET timeout 10 "$program" "${arguments[@]}" \
    >"$work/out" 2>"$work/err" || status=$?
  local out err
  out=$(head -n 1 "$work/out")
  err=$(head -n 1 "$work/err")
  if [[ $status != "$1" || $out != "$2" || $err != "$3" ]]; then
    echo "FAIL: kibra ${arguments[*]}: status $status, stdout \"$out\", stderr \"$err\";" \
         "expected $1, \"$2\", \"$3\"" >&2
    failures=$((failures + 1))
  else
    echo "ok: kibra ${arguments[*]}: status $status"
  fi
}
expect --help -- 0 "usage: kibra [--scale N] [--backend=wayland|x11] | --help | --version" ""
expect --version -- 0 "kibra $version" ""
expect --bogus -- 2 "" "kibra: unknown option '--bogus'"
# The usage follows the refusal.
usage=$(sed -n 2p "$work/err")
if [[ $usage != "usage: kibra [--scale N] [--backend=wayland|x11] | --help | --version" ]]; then
  echo "FAIL: kibra --bogus: the refusal's second line is \"$usage\", not the usage" >&2
  failures=$((failures + 1))
fi
expect pattern.txt -- 2 "" "kibra: takes no arguments, was given 'pattern.txt'"
expect --scale 9 -- 2 "" "kibra: '--scale' takes a whole number from 1 to 8, was given '9'"
# A good --scale is taken, and the program goes on to look for its display.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET timeout 10 "$program" --scale 2 >"$work/out" 2>"$work/err" ||
  status=$?
if [[ $status != 1 || -s $work/out ]] || ! grep -q '^kibra: .*DISPLAY' "$work/err"; then
  echo "FAIL: kibra --scale 2 without a display: status $status, stderr \"$(head -n 1 "$work/err")\"" >&2
  failures=$((failures + 1))
else
  echo "ok: kibra --scale 2: status $status, no display"
fi
((failures == 0))
