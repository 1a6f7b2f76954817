#!/usr/bin/env bash
# Measures the tick beside the tick before the one sweep, the plain tick, a
# memset of the BackBuffer and another Life program on the same universe;
# the tick and the one before it from cold caches; and the whole program's
# CPU and memory at ten ticks a second on a virtual display. Prints each
# figure beside its target.
#   bench/perf.sh            all figures (about four minutes)
#   KIBRA_BENCH_CORE=N       the core to pin to (default 2)
#   KIBRA_PROGRAM_SECONDS=S  how long the whole program is watched (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
core=${KIBRA_BENCH_CORE:-2}
watch=${KIBRA_PROGRAM_SECONDS:-30}
soups=(1 12345678 43210987 55555555 86399999)
work=$(mktemp -d)
xvfb="" kibra=""
source scripts/virtual_display.sh
# cpu_ns and peak_kib.
source bench/process_readings.sh
cleanup() {
  [[ -n "$kibra" ]] && stop_process "$kibra"
  [[ -n "$xvfb" ]] && stop_process "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT
verdict() { awk -v v="$1" -v t="$2" -v op="$3" 'BEGIN { ok = (op == ">=") ? v >= t : v <= t; print ok ? "met" : "NOT met" }'; }

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target bench_tick kibra_soup kibra >/dev/null

echo "== The tick over the first 1,000 generations of 5 soups, core $core, medians of 5"
# In random order, so that a change in the machine's load meets every
# benchmark alike.
taskset -c "$core" build/bench/bench/bench_tick --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true \
  --benchmark_filter='^BM_[^AC]|^BM_Clear' \
  --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$work/tick.csv"
# Mean over the soups of each median, in microseconds per generation.
per_generation() {
  awk -F, -v pattern="$1" '$1 ~ pattern && $1 ~ /_median"?$/ {
      t = $3; unit = $5; gsub(/"/, "", unit)
      if (unit == "ms") t *= 1000; else if (unit == "ns") t /= 1000; else if (unit == "s") t *= 1e6
      sum += t / 1000; n++ }
    END { if (n) printf "%.2f", sum / n; else print "nan" }' "$work/tick.csv"
}
avx2=$(per_generation '^"BM_Tick/[0-9]/2_')
vector=$(per_generation '^"BM_Tick/[0-9]/1_')
tick=$avx2
[[ "$avx2" == nan ]] && tick=$vector
reference=$(per_generation '^"BM_ReferenceTick/')
memset=$(per_generation '^"BM_MemsetBackBuffer')
speedup=$(awk -v a="$reference" -v b="$tick" 'BEGIN { printf "%.1f", a / b }')
floor=$(awk -v a="$tick" -v b="$memset" 'BEGIN { printf "%.1f", a / b }')
before=$(per_generation '^"BM_ClearThenBlendTick/')
printf '  tick: %s us (vector path %s us); clear then blend: %s us; plain tick: %s us; memset: %s us\n' \
  "$tick" "$vector" "$before" "$reference" "$memset"
printf '  1. tick vs plain tick: %sx faster (target >= 25x): %s\n' "$speedup" "$(verdict "$speedup" 25 '>=')"
printf '  3. tick vs memset: %sx (target <= 5x): %s\n' "$floor" "$(verdict "$floor" 5 '<=')"

echo "== From cold caches, both ways from the same grids, 300 generations of each soup, us per generation"
taskset -c "$core" build/bench/bench/bench_tick --benchmark_filter='^BM_Cold' --benchmark_format=csv 2>/dev/null |
  awk -F, '/^"BM_Cold/ { n++; printf "  soup %d: sweep %.1f, clear then blend %.1f\n", n - 1, $NF, $(NF - 1) }'

echo "== Another Life program on the same universe (B3/S23:P271,201), 1,000 generations"
scripts/install-packages.sh bench >/dev/null 2>&1 || echo "  (the peer cannot be installed here)"
if command -v bgolly >/dev/null; then
  # Median wall time of five runs of a command, in seconds.
  median_seconds() {
    local times=()
    for _ in 1 2 3 4 5; do
      local start end
      start=$(date +%s%N)
      taskset -c "$core" "$@" >/dev/null 2>&1
      end=$(date +%s%N)
      times+=($(( end - start )))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n 3p | awk '{ printf "%.6f", $1 / 1e9 }'
  }
  ratios=()
  for seed in "${soups[@]}"; do
    rle="$work/soup-$seed.rle"
    build/bench/bench/kibra_soup rle "$seed" >"$rle"
    build/bench/bench/kibra_soup populations "$seed" 999 >"$work/ours-$seed.txt"
    bgolly -m 1000 -i 1 "$rle" 2>/dev/null | grep -E '^[0-9]+:' | tr -d , | head -n 1000 >"$work/peer-$seed.txt"
    if ! cmp -s "$work/ours-$seed.txt" "$work/peer-$seed.txt"; then
      echo "  soup $seed: populations differ from the peer's; not timed"
      diff "$work/ours-$seed.txt" "$work/peer-$seed.txt" | head -n 4
      continue
    fi
    peer_run=$(median_seconds bgolly -m 1000 -q -q "$rle")
    peer_start=$(median_seconds bgolly -m 0 -q -q "$rle")
    ours=$(taskset -c "$core" build/bench/bench/kibra_soup time "$seed" 1000 5)
    ratio=$(awk -v p="$peer_run" -v s="$peer_start" -v o="$ours" 'BEGIN { printf "%.1f", (p - s) / o }')
    ratios+=("$ratio")
    printf '  soup %s: populations match for 1,000 generations; peer %.2f ms (start-up %.2f ms subtracted), ours %.2f ms: %sx\n' \
      "$seed" "$(awk -v v="$peer_run" -v s="$peer_start" 'BEGIN { print (v - s) * 1000 }')" \
      "$(awk -v s="$peer_start" 'BEGIN { print s * 1000 }')" "$(awk -v o="$ours" 'BEGIN { print o * 1000 }')" "$ratio"
  done
  if [[ ${#ratios[@]} -gt 0 ]]; then
    median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')
    printf '  2. step vs the peer: %sx faster, median of the soups (target >= 8x): %s\n' "$median" "$(verdict "$median" 8 '>=')"
  fi
else
  echo "  the peer (Debian package golly) could not be installed: figure 2 not measured"
fi

echo "== The whole program at ten ticks a second on a virtual display, ${watch} s"
start_virtual_display
DISPLAY=$display xdotool mousemove 0 0
DISPLAY=$display build/bench/app/kibra >"$work/kibra.log" 2>&1 &
kibra=$!
# The generation in the program's title.
generation() {
  local window
  window=$(DISPLAY=$display xdotool search --classname '^kibra$' 2>/dev/null | head -n 1)
  DISPLAY=$display xprop -id "$window" _NET_WM_NAME | sed -n 's/.*：\([0-9]*\):.*/\1/p'
}
sleep 3
g0=$(generation); c0=$(cpu_ns "$kibra")
sleep "$watch"
g1=$(generation); c1=$(cpu_ns "$kibra")
peak_kb=$(peak_kib "$kibra")
ticks=$(( g1 - g0 ))
per_tick=$(awk -v c=$(( c1 - c0 )) -v t="$ticks" 'BEGIN { printf "%.3f", c / t / 1e6 }')
peak_mb=$(awk -v k="$peak_kb" 'BEGIN { printf "%.1f", k / 1024 }')
printf '  %s generations in %s s; CPU %s ms per tick (target <= 0.2 ms): %s\n' "$ticks" "$watch" "$per_tick" "$(verdict "$per_tick" 0.2 '<=')"
printf '  4. peak resident memory %s MB (target <= 16 MB): %s\n' "$peak_mb" "$(verdict "$peak_mb" 16 '<=')"
