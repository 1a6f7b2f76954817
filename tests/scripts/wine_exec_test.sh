#!/usr/bin/env bash
# tests/windows/wine-exec.sh against a stand-in for wine on PATH that fails to
# start, as Wine does when the shared user data page is taken, for its first
# N calls, and then ends as told. Only that exact failure (status 1, nothing
# on standard output, Wine's message as the last line on standard error) is
# reported in one line and started again, three starts at most; every other
# outcome reaches the caller as it is, with Linux line ends.
#
# Usage: wine_exec_test.sh WINE_EXEC_SH
set -uo pipefail
wine_exec=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/wine" <<'EOF'
#!/usr/bin/env bash
calls=$(($(cat "$FAKE_WINE_DIR/calls") + 1))
echo "$calls" >"$FAKE_WINE_DIR/calls"
printf '%s|' "$@" >"$FAKE_WINE_DIR/args"
echo "$WINEDEBUG" >"$FAKE_WINE_DIR/winedebug"
cat /proc/self/personality >"$FAKE_WINE_DIR/personality"
if ((calls <= FAKE_WINE_FAILURES)); then
  printf '%s\r\n' "$FAKE_WINE_FAILURE" >&2
  exit 1
fi
printf "$FAKE_WINE_OUT"
printf "$FAKE_WINE_ERR" >&2
exit "$FAKE_WINE_STATUS"
EOF
chmod +x "$work/bin/wine"

failures=0
check() {
  local what=$1 got=$2 want=$3
  if [[ "$got" != "$want" ]]; then
    printf 'FAIL: %s: %s\n  got:  %q\n  want: %q\n' "$case_name" "$what" "$got" "$want"
    failures=$((failures + 1))
  fi
}
# Runs the wrapper with the stand-in's environment (variable=value...) on a
# program with arguments that must reach Wine unchanged.
wine_exec() {
  (cd "$work" && echo 0 >calls &&
    env PATH="$work/bin:$PATH" FAKE_WINE_DIR="$work" FAKE_WINE_FAILURES=0 \
      FAKE_WINE_FAILURE="$wine_line" FAKE_WINE_OUT= FAKE_WINE_ERR= FAKE_WINE_STATUS=0 "$@" \
      "$wine_exec" t.exe --gtest_filter='A.*' 'two words')
}

message='wine: failed to map the shared user data: c0000018'
wine_line="err:virtual:virtual_alloc_first_teb $message"
again() { echo "wine-exec: Wine did not start t.exe ($message); starting it again, start $1 of 3"; }
gave_up="wine-exec: Wine did not start t.exe in 3 starts ($message); giving up"

# expect NAME STARTS STDOUT STDERR STATUS VARIABLE=VALUE...: the wrapper, with
# the stand-in told by the variables, starts Wine STARTS times and gives the
# caller exactly STDOUT, STDERR and STATUS.
expect() {
  case_name=$1
  local want_calls=$2 want_out=$3 want_err=$4 want_status=$5
  shift 5
  local got_out got_status
  got_out=$(wine_exec "$@" 2>"$work/stderr")
  got_status=$?
  check "exit status" "$got_status" "$want_status"
  check "starts" "$(cat "$work/calls")" "$want_calls"
  check "stdout" "$got_out" "$want_out"
  check "stderr" "$(cat "$work/stderr")" "$want_err"
  check "arguments" "$(cat "$work/args")" "t.exe|--gtest_filter=A.*|two words|"
}

# Wine's start-up failure: started again, one line each time, at most three
# starts; then the program's own outcome.
expect "passes at once" 1 ok "" 0 FAKE_WINE_OUT='ok\r\n'
expect "restarted once" 2 ok "$(again 2)"$'\n'note 0 \
  FAKE_WINE_FAILURES=1 FAKE_WINE_OUT='ok\r\n' FAKE_WINE_ERR='note\r\n'
expect "restarted twice, then a test fails" 3 "[  FAILED  ] A.B" "$(again 2)"$'\n'"$(again 3)"$'\n'x 1 \
  FAKE_WINE_FAILURES=2 FAKE_WINE_OUT='[  FAILED  ] A.B\n' FAKE_WINE_ERR='x\n' FAKE_WINE_STATUS=1
expect "gives up after three starts" 3 "" "$(again 2)"$'\n'"$(again 3)"$'\n'"$wine_line"$'\n'"$gave_up" 1 \
  FAKE_WINE_FAILURES=3
expect "the message with a thread id" 2 ok "$(again 2)" 0 \
  FAKE_WINE_FAILURES=1 FAKE_WINE_FAILURE="0024:$wine_line" FAKE_WINE_OUT='ok\n'

# Everything else passes through, started once.
other_status="${wine_line%c0000018}c0000017"
expect "status 1 with output" 1 partial "$wine_line" 1 \
  FAKE_WINE_OUT='partial\n' FAKE_WINE_ERR="$wine_line\n" FAKE_WINE_STATUS=1
expect "status 1, another error" 1 "" "err:module:import_dll Library x.dll not found" 1 \
  FAKE_WINE_ERR='err:module:import_dll Library x.dll not found\n' FAKE_WINE_STATUS=1
expect "status 1, another status of that call" 1 "" "$other_status" 1 \
  FAKE_WINE_ERR="$other_status\n" FAKE_WINE_STATUS=1
expect "status 1, the message not last" 1 "" "$wine_line"$'\n'after 1 \
  FAKE_WINE_ERR="$wine_line\nafter\n" FAKE_WINE_STATUS=1
expect "status 1, nothing at all" 1 "" "" 1 FAKE_WINE_STATUS=1
expect "status 0 with the message" 1 "" "$wine_line" 0 FAKE_WINE_ERR="$wine_line\n"
expect "status 2 with the message" 1 "" "$wine_line" 2 FAKE_WINE_ERR="$wine_line\n" FAKE_WINE_STATUS=2
expect "status 3 with output" 1 $'a\nb' c 3 \
  FAKE_WINE_OUT='a\r\nb\r\n' FAKE_WINE_ERR='c\r\n' FAKE_WINE_STATUS=3

case_name="Wine's error channel"
for debug in "" "-all" "+seh"; do
  wine_exec WINEDEBUG="$debug"
  check "WINEDEBUG from '$debug'" "$(cat "$work/winedebug")" "${debug:--all},err+all"
done

case_name="address randomisation"
# ADDR_NO_RANDOMIZE, where this machine lets setarch turn it off.
if setarch -R true 2>/dev/null; then
  check "Wine runs with ADDR_NO_RANDOMIZE" $((0x$(cat "$work/personality") & 0x0040000)) $((0x0040000))
else
  echo "setarch -R does not work here: Wine runs with address randomisation"
fi

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi
echo "PASS"
