#!/usr/bin/env bash
# scripts/test-windows.sh against stand-ins for everything it runs (the
# packages' check, cmake, ctest, Wine): the unit preset's tests and then the
# alone preset's run whatever the first gives, and the script fails at the
# end, naming each preset that failed; when both pass, it passes.
#
# Usage: test_windows_script_test.sh SCRIPTS_TEST_WINDOWS_SH
set -uo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts" "$work/tree/tests/windows" "$work/bin"
cp "$script" "$work/tree/scripts/test-windows.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/scripts/deps-windows.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/tree/tests/windows/wine-exec.sh"
for tool in cmake wineserver; do printf '#!/bin/sh\nexit 0\n' >"$work/bin/$tool"; done
# ctest records each preset it runs, and fails for those in FAILING_PRESETS.
cat >"$work/bin/ctest" <<'STUB'
#!/usr/bin/env bash
while (($# > 0)); do
  if [[ "$1" == --preset ]]; then preset=$2; fi
  shift
done
echo "$preset" >>"$CTEST_CALLS"
[[ " $FAILING_PRESETS " != *" $preset "* ]]
STUB
chmod +x "$work/tree/scripts/"*.sh "$work/tree/tests/windows/wine-exec.sh" "$work/bin/"*

failures=0
run_case() {
  local name=$1 failing=$2 want_status=$3 want_message=$4
  : >"$work/calls"
  output=$(PATH="$work/bin:$PATH" CTEST_CALLS="$work/calls" FAILING_PRESETS="$failing" \
    "$work/tree/scripts/test-windows.sh" 2>&1)
  status=$?
  calls=$(paste -sd' ' "$work/calls")
  if [[ "$calls" != "windows-unit windows-alone" ]]; then
    echo "FAIL: $name: presets run: '$calls', want both, the unit one first"
    failures=$((failures + 1))
  fi
  if [[ "$status" != "$want_status" ]]; then
    echo "FAIL: $name: status $status, want $want_status; output: $output"
    failures=$((failures + 1))
  fi
  if [[ -n "$want_message" && "$output" != *"$want_message"* ]]; then
    echo "FAIL: $name: no '$want_message' in the output: $output"
    failures=$((failures + 1))
  fi
}
run_case "both pass" "" 0 ""
run_case "the unit tests fail" "windows-unit" 1 "windows: FAILED: the tests of windows-unit"
run_case "the alone tests fail" "windows-alone" 1 "windows: FAILED: the tests of windows-alone"
run_case "both fail" "windows-unit windows-alone" 1 \
  "windows: FAILED: the tests of windows-unit windows-alone"
if ((failures == 0)); then echo "test-windows.sh: every case holds"; fi
((failures == 0))
