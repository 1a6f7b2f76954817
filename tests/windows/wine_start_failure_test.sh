#!/usr/bin/env bash
# Wine's real start-up failure, forced: shared_page_taken.c, preloaded into
# Wine's loader, takes the page of the shared user data before Wine maps it,
# and wine-exec.sh has to recognise the failed start, say so in one
# line and start the program again, while a program that fails by itself
# still fails, started once more only when its own first start collided.
#
# Usage: wine_start_failure_test.sh WINE_EXEC_SH TEST_EXE FRAME_REPLAY_EXE
# TEST_EXE is a GoogleTest program (listing its tests is its success);
# FRAME_REPLAY_EXE without arguments ends with status 1, nothing on standard
# output and its usage on standard error: the look of the start-up failure,
# from a program that ran. Exits 77 (skipped) where the preloaded page does
# not stop Wine: a Wine that reserves the page before anything else loads.
set -uo pipefail
wine_exec=$1
test_exe=$2
replay_exe=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -shared -fPIC -o "$work/shared_page_taken.so" "$(dirname "$0")/shared_page_taken.c" || exit 1
export WINEDEBUG=-all,err+all
wine_message='err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018'
again="wine-exec: Wine did not start"
usage='frame_replay: usage: frame_replay TITLES FRAME GENERATION STARTED_MS [SCALE]'

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# run NAME TAKEN PROGRAM ARGS...: the wrapper with the page taken at every
# start (TAKEN is always), at the first only (once) or never (never).
run() {
  local name=$1 taken=$2
  shift 2
  local preload=()
  case $taken in
    always) preload=(LD_PRELOAD="$work/shared_page_taken.so") ;;
    once)
      touch "$work/token"
      preload=(LD_PRELOAD="$work/shared_page_taken.so" SHARED_PAGE_TAKEN_ONCE="$work/token")
      ;;
  esac
  env "${preload[@]}" "$wine_exec" "$@" >"$work/$name.out" 2>"$work/$name.err"
  echo $? >"$work/$name.status"
  echo "--- $name: status $(cat "$work/$name.status"), standard error:"
  cat "$work/$name.err"
}
lines() { grep -c "$1" "$work/$2.err"; }

# Wine itself, with the page taken: the failure the wrapper is there for.
LD_PRELOAD="$work/shared_page_taken.so" wine "$test_exe" --gtest_list_tests \
  >"$work/bare.out" 2>"$work/bare.err" </dev/null
bare_status=$?
if ((bare_status == 0)); then
  echo "SKIPPED: Wine starts even with the shared user data page taken"
  exit 77
fi
[[ $bare_status == 1 && ! -s "$work/bare.out" && "$(tr -d '\r' <"$work/bare.err")" == "$wine_message" ]] ||
  fail "Wine with the page taken: status $bare_status, $(wc -c <"$work/bare.out") bytes of output, \"$(cat "$work/bare.err")\""

run collided_once once "$test_exe" --gtest_list_tests
[[ "$(cat "$work/collided_once.status")" == 0 ]] || fail "the program did not pass after a restart"
[[ "$(cat "$work/collided_once.err")" == "$again $(basename "$test_exe") (${wine_message#*teb }); starting it again, start 2 of 3" ]] ||
  fail "not exactly one line for the failed start"
grep -q '^  ' "$work/collided_once.out" || fail "no test listed after the restart"

run collided_always always "$test_exe" --gtest_list_tests
[[ "$(cat "$work/collided_always.status")" == 1 ]] || fail "three failed starts did not end with status 1"
(($(lines "starting it again" collided_always) == 2)) || fail "not three starts in all"
[[ "$(tail -n 1 "$work/collided_always.err")" == *"in 3 starts"*"; giving up" ]] || fail "no line giving up"

run program_fails_after_collision once "$replay_exe"
[[ "$(cat "$work/program_fails_after_collision.status")" == 1 ]] || fail "the program's own failure did not fail"
(($(lines "starting it again" program_fails_after_collision) == 1)) || fail "the failed start was not restarted once"
[[ "$(tail -n 1 "$work/program_fails_after_collision.err")" == "$usage" ]] ||
  fail "the program's own message did not come through"

run program_fails never "$replay_exe"
[[ "$(cat "$work/program_fails.status")" == 1 ]] || fail "the program's own failure did not fail"
[[ "$(cat "$work/program_fails.err")" == "$usage" ]] || fail "the program's own failure was not passed on as it is"

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi
echo "PASS"
