#!/usr/bin/env bash
# The whole program's CPU per tick on Wayland beside a bare Wayland client
# that does only a tick's protocol work (bench/tools/wayland_bare_client.cpp),
# both at the same time on one private headless sway (bench/wayland_session.sh).
# CPU is utime + stime from /proc/PID/stat (in clock ticks, 10 ms each here)
# over the run, and for a finer reading the run time of every thread from
# /proc/PID/task/*/schedstat; ticks are counted from the titles, which sway's
# IPC reads. Prints the figures and the ratio for each round, then the
# medians, and each program's peak resident memory (VmHWM) at the end.
#   bench/wayland_cpu.sh            three rounds of 30 s
#   KIBRA_CPU_RUNS=N                how many rounds (default 3)
#   KIBRA_CPU_SECONDS=S             how long each round is watched (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${KIBRA_CPU_RUNS:-3}
watch=${KIBRA_CPU_SECONDS:-30}
work=$(mktemp -d)
pids=()

# start_wayland_session and stop_process.
source bench/wayland_session.sh
# cpu_ns, peak_kib and median.
source bench/process_readings.sh
cleanup() {
  local pid
  for pid in "${pids[@]}"; do stop_process "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT

hertz=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks (the fields after the name).
stat_ticks() { sed 's/^.*) //' /proc/"$1"/stat | awk '{ print $12 + $13 }'; }
# The tick count in the title of the window whose app_id is given.
ticks_shown() {
  python3 tests/wayland/sway_ipc.py "$swaysock" window "$1" | sed -n 's/.*：\([0-9]*\):.*/\1/p'
}

cmake --preset bench >/dev/null
cmake --build --preset bench -j4 --target kibra kibra_wayland_bare_client kibra_wayland_session >/dev/null
programs=(build/bench/app/kibra build/bench/bench/kibra_wayland_bare_client)
names=(kibra bare)
apps=(kibra kibra_bare)

echo "== kibra beside a bare Wayland client on one headless sway, ${runs} rounds of ${watch} s"
declare -A stat_fig ns_fig peak
ratios=() fine_ratios=()
for run in $(seq "$runs"); do
  start_wayland_session build/bench/bench/kibra_wayland_session
  pids+=("$session")
  procs=()
  for i in 0 1; do
    env -u DISPLAY -u WAYLAND_SOCKET "${wayland_env[@]}" "${programs[i]}" \
      >"$work/${names[i]}-$run.log" 2>&1 &
    procs[i]=$!
    pids+=("${procs[i]}")
  done
  sleep 3
  declare -A t0 s0 n0
  for i in 0 1; do
    t0[$i]=$(ticks_shown "${apps[i]}") s0[$i]=$(stat_ticks "${procs[i]}") n0[$i]=$(cpu_ns "${procs[i]}")
  done
  sleep "$watch"
  for i in 0 1; do
    t1=$(ticks_shown "${apps[i]}") s1=$(stat_ticks "${procs[i]}") n1=$(cpu_ns "${procs[i]}")
    ticks=$(( t1 - t0[$i] ))
    stat_fig[$i,$run]=$(awk -v c=$(( s1 - s0[$i] )) -v t="$ticks" -v hz="$hertz" \
      'BEGIN { printf "%.4f", c * 1000 / hz / t }')
    ns_fig[$i,$run]=$(awk -v c=$(( n1 - n0[$i] )) -v t="$ticks" 'BEGIN { printf "%.4f", c / t / 1e6 }')
    peak[$i,$run]=$(peak_kib "${procs[i]}")
    printf '  round %s: %-5s %s ticks, %s ms of CPU per tick (stat), %s ms (schedstat), peak %s KiB\n' \
      "$run" "${names[i]}" "$ticks" "${stat_fig[$i,$run]}" "${ns_fig[$i,$run]}" "${peak[$i,$run]}"
  done
  ratio=$(awk -v a="${stat_fig[0,$run]}" -v b="${stat_fig[1,$run]}" 'BEGIN { printf "%.2f", a / b }')
  fine=$(awk -v a="${ns_fig[0,$run]}" -v b="${ns_fig[1,$run]}" 'BEGIN { printf "%.2f", a / b }')
  printf '  round %s: kibra / bare = %s (stat), %s (schedstat)\n' "$run" "$ratio" "$fine"
  ratios+=("$ratio") fine_ratios+=("$fine")
  for i in 0 1; do stop_process "${procs[i]}"; done
  stop_process "$session"
  pids=()
done
of() { local -n table=$1; for run in $(seq "$runs"); do echo "${table[$2,$run]}"; done | median; }
printf '  median: kibra %s ms, bare client %s ms (stat), ratio %s (target <= 1.3)\n' \
  "$(of stat_fig 0)" "$(of stat_fig 1)" "$(printf '%s\n' "${ratios[@]}" | median)"
printf '  median: kibra %s ms, bare client %s ms (schedstat), ratio %s\n' \
  "$(of ns_fig 0)" "$(of ns_fig 1)" "$(printf '%s\n' "${fine_ratios[@]}" | median)"
printf '  median peak resident memory: kibra %s KiB, bare client %s KiB (target <= 16 MB)\n' \
  "$(of peak 0)" "$(of peak 1)"
