#!/usr/bin/env bash
# sanitized.program: the sanitized program itself on a private X server for a
# few seconds (window, ticks, the pointer read from X), then a SIGTERM, which
# the backend turns into the window's close. It must exit with status 0 and print no
# sanitizer report; leaks inside system libraries are suppressed by
# tests/lsan.supp, which the test's LSAN_OPTIONS name.
set -euo pipefail
program=$1

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 0; }
work=$(mktemp -d)
xvfb=""
pid=""
source "$(dirname "$0")/../../../scripts/virtual_display.sh"
cleanup() {
  [[ -n "$pid" ]] && stop_process "$pid"
  [[ -n "$xvfb" ]] && stop_process "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; cat "$work/program.log" >&2 2>/dev/null || true; exit 1; }

start_virtual_display || fail "Xvfb did not start"

DISPLAY=$display "$program" >"$work/program.log" 2>&1 &
pid=$!
sleep 4
kill -0 "$pid" 2>/dev/null || fail "the program ended by itself"
kill -TERM "$pid"
status=0
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  fail "the program did not close within 10 s of SIGTERM"
fi
wait "$pid" || status=$?
pid=""
if grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$work/program.log"; then
  fail "a sanitizer reported"
fi
[[ $status -eq 0 ]] || fail "the program exited with status $status"
echo "sanitized.program: ran, closed and exited cleanly"
