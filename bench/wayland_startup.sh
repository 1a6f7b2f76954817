#!/usr/bin/env bash
# From exec to the first frame on Wayland, for the program and for the bare
# Wayland client (bench/tools/wayland_bare_client.cpp), each started alone on
# a private headless sway of its own (bench/wayland_session.sh). The first
# frame is the first wl_surface.commit after an attach of a buffer: a small
# library preloaded into the client (bench/tools/first_commit.c) sees it
# pass through libwayland-client and writes how long after the exec it came
# (kibra_exec_timed takes the time just before its exec). It is the frame
# made when the first configure comes, the cells' blend waiting for the
# first tick, as on X11. And each one's peak resident memory (VmHWM) a
# second later, the preloaded library's few pages with it. Prints every
# run, then the medians.
#   bench/wayland_startup.sh      five runs of each
#   KIBRA_STARTUP_RUNS=N          how many runs (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${KIBRA_STARTUP_RUNS:-5}
pids=()
log=$(mktemp)

# start_wayland_session and stop_process.
source bench/wayland_session.sh
# peak_kib and median.
source bench/process_readings.sh
cleanup() {
  local pid
  for pid in "${pids[@]}"; do stop_process "$pid"; done
  rm -f "$log"
}
trap cleanup EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target kibra kibra_wayland_bare_client kibra_wayland_session \
  kibra_exec_timed kibra_first_commit >/dev/null
tools=$PWD/build/bench/bench

echo "== exec to the first commit with a buffer on a headless sway, ${runs} runs each"
for name in kibra bare; do
  program=build/bench/app/kibra
  [[ $name == bare ]] && program=$tools/kibra_wayland_bare_client
  times=() memory=()
  for run in $(seq "$runs"); do
    start_wayland_session "$tools/kibra_wayland_session"
    pids=("$session")
    env -u DISPLAY -u WAYLAND_SOCKET "${wayland_env[@]}" LD_PRELOAD="$tools/libkibra_first_commit.so" \
      "$tools/kibra_exec_timed" "$program" >"$log" 2>&1 &
    client=$!
    pids+=("$client")
    sleep 1
    kib=$(peak_kib "$client")
    stop_process "$client"
    ms=$(sed -n 's/^first commit with a buffer after \([0-9.]*\) ms$/\1/p' "$log")
    if [[ -z $ms ]]; then
      echo "  run $run: $name made no commit with a buffer within a second: $(tr '\n' ' ' <"$log")" >&2
      exit 1
    fi
    printf '  run %s: %-5s first commit with a buffer after %s ms, %s KiB resident at peak\n' \
      "$run" "$name" "$ms" "$kib"
    times+=("$ms") memory+=("$kib")
    stop_process "$session"
    pids=()
  done
  printf '  median: %-5s first commit with a buffer after %s ms (target <= 25), %s KiB at peak (target <= 16 MB)\n' \
    "$name" "$(printf '%s\n' "${times[@]}" | median)" "$(printf '%s\n' "${memory[@]}" | median)"
done
