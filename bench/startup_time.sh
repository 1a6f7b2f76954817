#!/usr/bin/env bash
# From exec to the first picture shown, for the program and for the bare X
# client (bench/tools/bare_client.cpp): each is started by
# bench/tools/first_picture.cpp on a private Xvfb of its own, which watches
# the window's pixels through the Damage extension. The first picture put is
# the program's answer to its first exposure (black but for the cells'
# blend, which needs the first tick's counts); the first picture with cells
# comes with the first tick, 100 ms in. And each one's resident memory a
# second later. Prints every run, then the medians.
#   bench/startup_time.sh        five runs of each
#   KIBRA_STARTUP_RUNS=N         how many runs (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${KIBRA_STARTUP_RUNS:-5}
pids=()

# start_virtual_display and stop_process.
source scripts/virtual_display.sh
# median.
source bench/process_readings.sh
cleanup() {
  local pid
  for pid in "${pids[@]}"; do stop_process "$pid"; done
}
trap cleanup EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target kibra kibra_bare_client kibra_first_picture >/dev/null
watch=build/bench/bench/kibra_first_picture

echo "== exec to the first picture shown, ${runs} runs each, each on its own Xvfb"
for name in kibra bare; do
  program=build/bench/app/kibra
  [[ $name == bare ]] && program=build/bench/bench/kibra_bare_client
  times=() lit=() memory=()
  for run in $(seq "$runs"); do
    start_virtual_display
    pids=("$xvfb")
    DISPLAY=$display xdotool mousemove 0 0
    out=$(DISPLAY=$display "$watch" "$program")
    ms=$(sed -n 's/^first picture put after \([0-9.]*\) ms$/\1/p' <<<"$out")
    cells=$(sed -n 's/^first picture not black after \([0-9.]*\) ms$/\1/p' <<<"$out")
    kib=$(sed -n 's/^resident memory after a second: \([0-9]*\) KiB$/\1/p' <<<"$out")
    printf '  run %s: %-5s first picture put after %s ms, not black after %s ms, %s KiB resident\n' \
      "$run" "$name" "$ms" "$cells" "$kib"
    times+=("$ms") lit+=("$cells") memory+=("$kib")
    stop_process "$xvfb"
    pids=()
  done
  printf '  median: %-5s first picture put after %s ms (target <= 25), not black after %s ms, %s KiB resident\n' \
    "$name" "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${lit[@]}" | median)" \
    "$(printf '%s\n' "${memory[@]}" | median)"
done
