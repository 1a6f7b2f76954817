#!/usr/bin/env bash
# The whole program's CPU per tick beside a bare X client that does only a
# tick's X work (bench/tools/bare_client.cpp), both running at the same time,
# each on its own virtual display, and beside them a process that only wakes
# every 100 ms (the floor of any program with a 100 ms timer). Prints the
# figures and the ratio for each run, then the medians.
#   bench/program_cpu.sh          three runs of 30 s
#   KIBRA_CPU_RUNS=N              how many runs (default 3)
#   KIBRA_CPU_SECONDS=S           how long each run is watched (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${KIBRA_CPU_RUNS:-3}
watch=${KIBRA_CPU_SECONDS:-30}
work=$(mktemp -d)
pids=()

# start_virtual_display and stop_process.
source scripts/virtual_display.sh
# cpu_ns and median.
source bench/process_readings.sh
cleanup() {
  local pid
  for pid in "${pids[@]}"; do stop_process "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT

# The tick count in the title of the one window on a display.
ticks_shown() {
  local window
  window=$(DISPLAY=$1 xdotool search --name 'Vornet' 2>/dev/null | head -n 1)
  DISPLAY=$1 xprop -id "$window" _NET_WM_NAME | sed -n 's/.*：\([0-9]*\):.*/\1/p'
}

cmake --preset bench >/dev/null
cmake --build --preset bench -j6 --target kibra kibra_bare_client >/dev/null
programs=(build/bench/app/kibra build/bench/bench/kibra_bare_client)
names=(kibra bare)

echo "== kibra beside a bare X client, each on its own Xvfb, ${runs} runs of ${watch} s"
ours=() bare=() ratios=() wakes=()
for run in $(seq "$runs"); do
  displays=() procs=() servers=()
  for i in 0 1; do
    start_virtual_display
    displays[i]=$display
    servers[i]=$xvfb
    pids+=("$xvfb")
    DISPLAY=${displays[i]} xdotool mousemove 0 0
    DISPLAY=${displays[i]} "${programs[i]}" >"$work/${names[i]}-$run.log" 2>&1 &
    procs[i]=$!
    pids+=("${procs[i]}")
  done
  perl -e 'select(undef, undef, undef, 0.1) while 1' &
  waker=$!
  pids+=("$waker")
  sleep 3
  declare -A t0 c0
  for i in 0 1; do t0[$i]=$(ticks_shown "${displays[i]}"); c0[$i]=$(cpu_ns "${procs[i]}"); done
  w0=$(cpu_ns "$waker")
  sleep "$watch"
  w1=$(cpu_ns "$waker")
  figures=()
  for i in 0 1; do
    t1=$(ticks_shown "${displays[i]}")
    c1=$(cpu_ns "${procs[i]}")
    figures[i]=$(awk -v c=$(( c1 - c0[$i] )) -v t=$(( t1 - t0[$i] )) 'BEGIN { printf "%.4f", c / t / 1e6 }')
    printf '  run %s: %-5s %s ticks, %s ms of CPU per tick\n' "$run" "${names[i]}" $(( t1 - t0[$i] )) "${figures[i]}"
  done
  wake=$(awk -v c=$(( w1 - w0 )) -v t="$watch" 'BEGIN { printf "%.4f", c / (t * 10) / 1e6 }')
  printf '  run %s: waker %s ms of CPU per wake-up\n' "$run" "$wake"
  ratio=$(awk -v a="${figures[0]}" -v b="${figures[1]}" 'BEGIN { printf "%.2f", a / b }')
  printf '  run %s: kibra / bare = %s\n' "$run" "$ratio"
  ours+=("${figures[0]}") bare+=("${figures[1]}") ratios+=("$ratio") wakes+=("$wake")
  for i in 0 1; do stop_process "${procs[i]}"; stop_process "${servers[i]}"; done
  stop_process "$waker"
  pids=()
done
printf '  median: kibra %s ms, bare client %s ms, waker %s ms, ratio %s (target <= 1.3)\n' \
  "$(printf '%s\n' "${ours[@]}" | median)" "$(printf '%s\n' "${bare[@]}" | median)" \
  "$(printf '%s\n' "${wakes[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | median)"
