#!/usr/bin/env bash
# Runs one Windows program under Wine the way the build and ctest run a
# native one: its standard output and error reach the caller with Linux line
# ends, and its exit status is the program's.
#
# Wine's own processes (wineserver and the services of the prefix) can
# outlive the program and hold on to whatever output it was given, which
# keeps a caller that reads a pipe waiting until they go. So the program
# writes to files, and the files are passed on once it has exited.
#
# Wine's loader claims the page of the shared user data (0x7ffe0000) only
# after it has started, and where address randomisation has put the
# loader's heap over that page, Wine gives up before the program's first
# instruction: status 1, nothing on standard output, and as the last line on
# standard error Wine's message "failed to map the shared user data:
# c0000018". That start, and only that, is reported in one line and made
# again, at most three starts in all: the program never ran. Every other
# outcome is the program's own and is passed on as it is. Where address
# randomisation can be turned off (setarch -R), it is: the heap then starts
# just after the loader, far below that page.
#
# WINEPREFIX and WINEDEBUG are taken from the environment; WINEDEBUG is -all
# unless set, and Wine's error channel is always on (err+all), since that
# message is the only sign of the failed start; it prints nothing when
# nothing goes wrong.
set -uo pipefail
export WINEDEBUG=${WINEDEBUG:--all},err+all
starts=3
start_failure_line='^([0-9a-f]+:)?err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018$'
launcher=()
if setarch -R true 2>/dev/null; then launcher=(setarch -R); fi

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# Wine's last word on the start just made, when it is that start-up failure.
start_failure() {
  ((status == 1)) && [[ ! -s "$out" ]] &&
    tr -d '\r' <"$err" | tail -n 1 | grep -E "$start_failure_line" | sed 's/^.*virtual_alloc_first_teb //'
}
verdict=""
for ((start = 1; start <= starts; start++)); do
  "${launcher[@]}" wine "$@" >"$out" 2>"$err" </dev/null
  status=$?
  message=$(start_failure) || break
  if ((start == starts)); then
    verdict="wine-exec: Wine did not start $(basename "$1") in $starts starts ($message); giving up"
  else
    echo "wine-exec: Wine did not start $(basename "$1") ($message); starting it again, start $((start + 1)) of $starts" >&2
  fi
done
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
[[ -z "$verdict" ]] || echo "$verdict" >&2
exit "$status"
