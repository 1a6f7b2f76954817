#!/usr/bin/env bash
# kibra.exe's CPU per tick under Wine beside a bare Win32 program that does
# only a tick's work at the window system (bench/tools/win32_bare_client.cpp),
# both running at the same time, and the wineserver's CPU over the same
# time, reported apart. Prints the figures and the ratio for each round,
# then the medians.
#   bench/wine_cpu.sh             three rounds of 30 s
#   KIBRA_CPU_RUNS=N              how many rounds (default 3)
#   KIBRA_CPU_SECONDS=S           how long each round is watched (default 30)
#   KIBRA_JOBS=N                  parallel build jobs (default 4)
#
# Both programs run in one temporary Wine prefix, under its one wineserver,
# on one private Xvfb, as two programs share one Windows session: Wine's
# desktop takes the display of the first program of a wineserver's life, so
# two displays would need two prefixes, and the wineserver that serves both
# is read once. Its CPU is the work Wine does for both in a process of its
# own, so it is in neither program's figure.
#
# Each program's CPU is its own Linux process's (the one Wine runs the .exe
# in): the nanoseconds of every thread's /proc/PID/task/*/schedstat, and
# beside them the process's utime + stime of /proc/PID/stat, which also
# holds the threads that have ended, each divided by the ticks counted in
# the window's title (_NET_WM_NAME, through xprop): kibra.exe's generation,
# the bare program's tick count in the same place.
#
# Exit status 2, with the reason, where Wine or Xvfb cannot start here
# (nothing is measured); 1 where kibra.exe or the bare program fails.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${KIBRA_CPU_RUNS:-3}
watch=${KIBRA_CPU_SECONDS:-30}
jobs=${KIBRA_JOBS:-4}
build=build/windows-bench
warm_up=3

# Wine or Xvfb cannot start: not the programs' fault.
cannot_start() {
  echo "wine_cpu: cannot measure: $* (not kibra.exe's fault)" >&2
  exit 2
}
fail() {
  echo "wine_cpu: FAILED: $*" >&2
  exit 1
}
for tool in wine wineserver Xvfb xdotool xprop; do
  command -v "$tool" >/dev/null || cannot_start "$tool is not installed (scripts/deps-windows.sh)"
done

scripts/deps-windows.sh >/dev/null || cannot_start "the cross compiler or Wine cannot be installed"
cmake --preset windows-bench >/dev/null
cmake --build "$build" -j"$jobs" --target kibra kibra_win32_bare_client >/dev/null
programs=("$build/app/kibra.exe" "$build/bench/kibra_win32_bare_client.exe")
names=(kibra bare)

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all,err+all LC_ALL=C.UTF-8
unset DISPLAY
# start_virtual_display and stop_process.
source scripts/virtual_display.sh
# cpu_ns and median.
source bench/process_readings.sh
xvfb=""
wineserver_pid=""
procs=()
cleanup() {
  local pid
  for pid in "${procs[@]}"; do stop_process "$pid"; done
  if [[ -n "$wineserver_pid" ]]; then
    wineserver -k >/dev/null 2>&1 || true
    stop_process "$wineserver_pid"
  fi
  [[ -z "$xvfb" ]] || stop_process "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT

# utime + stime of a process, in nanoseconds.
stat_ns() {
  awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); printf "%.0f\n", ($12 + $13) * 1e9 / hz }' \
    /proc/"$1"/stat
}
# The count in the title of a window: the generation's place.
ticks_shown() {
  xprop -id "$1" -notype _NET_WM_NAME | sed -n 's/.*：\([0-9]*\):[0-9]*時間"$/\1/p'
}
# The Linux process of an .exe that a launch started: the launch itself
# (Wine's loader becomes the program's process) or one of its descendants,
# whichever's command line names the .exe.
exe_process() {
  local launched=$1 exe=$2 pid queue=("$1")
  while ((${#queue[@]} != 0)); do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    if tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF "$exe"; then
      echo "$pid"
      return
    fi
    mapfile -t -O "${#queue[@]}" queue < <(pgrep -P "$pid" || true)
  done
  echo "no process of $launched names $exe" >&2
  return 1
}
# Wine's own failure to start a program (see tests/windows/wine-exec.sh):
# it never ran.
wine_start_failed() {
  tr -d '\r' <"$1" | grep -q 'failed to map the shared user data'
}
launcher=()
if setarch -R true 2>/dev/null; then launcher=(setarch -R); fi

# Starts program i and waits for its window; sets procs[i] (its process)
# and windows[i] (its X window). Wine's failed starts are made again.
start_program() {
  local i=$1 exe name log launched window start
  exe=$(basename "${programs[i]}")
  name=${names[i]}
  for start in 1 2 3; do
    log=$work/$name-$run-$start.log
    "${launcher[@]}" wine "${programs[i]}" >"$log" 2>&1 </dev/null &
    launched=$!
    procs[i]=$launched
    window=""
    for _ in $(seq 600); do
      window=$(xdotool search --onlyvisible --class "^${exe//./\\.}\$" 2>/dev/null | head -n 1) || true
      [[ -z "$window" ]] && kill -0 "$launched" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -n "$window" ]]; then
      procs[i]=$(exe_process "$launched" "$exe") || fail "cannot find $exe's process"
      windows[i]=$window
      return
    fi
    local outcome="showed no window in 60 s" status=0
    if ! kill -0 "$launched" 2>/dev/null; then
      wait "$launched" || status=$?
      outcome="ended with status $status before its window showed"
    fi
    stop_process "$launched"
    if ! wine_start_failed "$log"; then
      fail "$exe $outcome; its output: $(tr -d '\r' <"$log" | tr '\n' ' ')"
    fi
    echo "  Wine did not start $exe (start $start of 3)" >&2
  done
  cannot_start "Wine did not start $exe in three starts"
}

start_virtual_display || cannot_start "Xvfb did not start"
export DISPLAY=$display
mkdir -p "$WINEPREFIX"
# In the foreground of its own process, with its output in a file: the
# process started here is the server, read and ended by its pid.
wineserver -f -p >"$work/wineserver.log" 2>&1 </dev/null &
wineserver_pid=$!
"${launcher[@]}" wine wineboot.exe -i >"$work/wineboot.log" 2>&1 </dev/null ||
  cannot_start "Wine cannot make a prefix: $(tr -d '\r' <"$work/wineboot.log" | tail -n 5 | tr '\n' ' ')"
kill -0 "$wineserver_pid" 2>/dev/null ||
  cannot_start "the wineserver did not start: $(tr '\n' ' ' <"$work/wineserver.log")"
xdotool mousemove 0 0

echo "== kibra.exe beside a bare Win32 program under Wine, one wineserver, one Xvfb," \
  "${runs} rounds of ${watch} s"
declare -A figure stat_figure
ratios=() servers=()
for run in $(seq "$runs"); do
  windows=()
  for i in 0 1; do start_program "$i"; done
  sleep "$warm_up"
  declare -A t0 c0 s0
  for i in 0 1; do
    t0[$i]=$(ticks_shown "${windows[i]}")
    c0[$i]=$(cpu_ns "${procs[i]}")
    s0[$i]=$(stat_ns "${procs[i]}")
  done
  w0=$(cpu_ns "$wineserver_pid")
  sleep "$watch"
  w1=$(cpu_ns "$wineserver_pid")
  for i in 0 1; do
    kill -0 "${procs[i]}" 2>/dev/null || fail "${names[i]} ended during round $run"
    t1=$(ticks_shown "${windows[i]}")
    c1=$(cpu_ns "${procs[i]}")
    s1=$(stat_ns "${procs[i]}")
    [[ -n "${t0[$i]}" && -n "$t1" ]] || fail "cannot read the tick count in ${names[i]}'s title"
    ticks=$((t1 - t0[$i]))
    ((ticks > 0)) || fail "${names[i]} ticked no tick in $watch s"
    figure[$run,$i]=$(awk -v c=$((c1 - c0[$i])) -v t="$ticks" 'BEGIN { printf "%.4f", c / t / 1e6 }')
    stat_figure[$run,$i]=$(awk -v c="$s1" -v c0="${s0[$i]}" -v t="$ticks" \
      'BEGIN { printf "%.4f", (c - c0) / t / 1e6 }')
    printf '  round %s: %-5s %s ticks (%.1f a second), %s ms of CPU per tick (utime + stime: %s ms)\n' \
      "$run" "${names[i]}" "$ticks" "$(awk -v t="$ticks" -v s="$watch" 'BEGIN { print t / s }')" \
      "${figure[$run,$i]}" "${stat_figure[$run,$i]}"
  done
  server=$(awk -v c=$((w1 - w0)) -v s="$watch" 'BEGIN { printf "%.4f", c / (s * 10) / 1e6 }')
  ratio=$(awk -v a="${figure[$run,0]}" -v b="${figure[$run,1]}" 'BEGIN { printf "%.2f", a / b }')
  printf '  round %s: wineserver %s ms of CPU per 100 ms (serving both); kibra / bare = %s\n' \
    "$run" "$server" "$ratio"
  ratios+=("$ratio") servers+=("$server")
  for i in 0 1; do stop_process "${procs[i]}"; done
  procs=()
done
column() { for run in $(seq "$runs"); do echo "${figure[$run,$1]}"; done | median; }
printf '  median: kibra.exe %s ms, bare %s ms per tick, ratio %s; wineserver %s ms per 100 ms\n' \
  "$(column 0)" "$(column 1)" "$(printf '%s\n' "${ratios[@]}" | median)" \
  "$(printf '%s\n' "${servers[@]}" | median)"
