#!/usr/bin/env bash
# What one tick costs in system calls, for the idle program and for the bare
# X client (bench/tools/bare_client.cpp): each runs under `strace -f` on its
# own virtual display, and the calls of 10 s (100 ticks), after 2 s of
# start-up, are counted per tick.
#   bench/x_syscalls.sh               both programs
#   KIBRA_STRACE_SECONDS=S            how long is counted (default 10)
#   KIBRA_STRACE_KEEP=DIR             keep the traces in DIR
# A poll for room to write comes before each write; of the others, one with
# a timeout of -1 waits for an answer (a round trip), one with a positive
# timeout for the next event or the next tick (a wake-up), and one with a
# timeout of 0 only looks. A read that finds nothing is empty.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KIBRA_STRACE_SECONDS:-10}
work=$(mktemp -d)
pids=()

# start_virtual_display and stop_process.
source scripts/virtual_display.sh
cleanup() {
  local pid
  for pid in "${pids[@]}"; do stop_process "$pid"; done
  [[ -n ${KIBRA_STRACE_KEEP:-} ]] && cp "$work"/*.trace "$KIBRA_STRACE_KEEP"/ 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

scripts/install-packages.sh test bench
cmake --preset bench >/dev/null
cmake --build --preset bench -j6 --target kibra kibra_bare_client >/dev/null

count() {
  local name=$1 program=$2 trace="$work/$1.trace"
  start_virtual_display
  local server=$xvfb
  pids+=("$server")
  DISPLAY=$display xdotool mousemove 0 0
  DISPLAY=$display strace -f -qq -ttt -o "$trace" \
    -e trace=poll,ppoll,select,pselect6,read,recvmsg,recvfrom,write,writev,sendmsg \
    "$program" >/dev/null 2>&1 &
  local tracer=$!
  pids+=("$tracer")
  sleep $(( seconds + 3 ))
  # The traced program is the tracer's only child.
  local child
  child=$(ps -o pid= --ppid "$tracer" | head -n 1 | tr -d ' ')
  [[ -n $child ]] && stop_process "$child"
  stop_process "$tracer"
  stop_process "$server"
  awk -v name="$name" -v seconds="$seconds" '
    NR == 1 { start = $2 + 2 }
    {
      t = $2
      if (t < start || t >= start + seconds) next
      call = $3; sub(/\(.*/, "", call)
      if (call ~ /^(poll|ppoll|select|pselect6)$/) {
        polls++
        line = $0
        if (call == "poll") { sub(/.*\], [0-9]+, /, "", line); timeout = line + 0 }
        else if (call == "select") timeout = ($0 ~ /tv_sec=0, tv_usec=0/ || $0 ~ /\{0, 0\}/) ? 0 : 1
        else timeout = 1
        if ($0 ~ /POLLOUT/) beforeWrites++
        else if (timeout < 0) replyWaits++
        else if (timeout > 0) eventWaits++
      } else if (call ~ /^(read|recvmsg|recvfrom)$/) {
        reads++
        if ($0 ~ /= -1 EAGAIN/ || $0 ~ /= 0$/) empty++
      } else if (call ~ /^(write|writev|sendmsg)$/) writes++
    }
    END {
      ticks = seconds * 10
      printf "  %-5s per tick: %.2f writes, %.2f reads (%.2f empty), %.2f polls (%.2f before a write, %.2f waits for an answer, %.2f waits for an event or the tick, %.2f looks)\n",
        name, writes / ticks, reads / ticks, empty / ticks, polls / ticks, beforeWrites / ticks,
        replyWaits / ticks, eventWaits / ticks, (polls - beforeWrites - replyWaits - eventWaits) / ticks
    }' "$trace"
}

echo "== system calls per tick over ${seconds} s, each program on its own Xvfb"
count kibra build/bench/app/kibra
count bare build/bench/bench/kibra_bare_client
