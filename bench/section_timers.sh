#!/usr/bin/env bash
# Where a tick's time goes in the whole program: builds it with the section
# timers (-DKIBRA_SECTION_TIMERS=ON), runs it on a private virtual display
# with the pointer off the grid, and prints the median of each section over
# the lines it wrote (one line per 100 ticks; the first, warming up, is left
# out).
#   bench/section_timers.sh        one run of 30 s, and the peak resident memory
#   KIBRA_SECTION_SECONDS=S        how long the program runs (default 30)
#   KIBRA_BENCH_CORE=N             the core to pin it to (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${KIBRA_SECTION_SECONDS:-30}
core=${KIBRA_BENCH_CORE:-2}
work=$(mktemp -d)
xvfb="" kibra=""
source scripts/virtual_display.sh
# peak_kib.
source bench/process_readings.sh
cleanup() {
  [[ -n "$kibra" ]] && stop_process "$kibra"
  [[ -n "$xvfb" ]] && stop_process "$xvfb"
  rm -rf "$work"
}
trap cleanup EXIT

cmake --preset sections >/dev/null
cmake --build --preset sections -j4 >/dev/null

start_virtual_display
DISPLAY=$display xdotool mousemove 0 0
DISPLAY=$display taskset -c "$core" build/sections/app/kibra 2>"$work/sections.log" &
kibra=$!
sleep "$seconds"
peak_kb=$(peak_kib "$kibra")
stop_process "$kibra"
kibra=""
lines=$(grep -c '^tick sections' "$work/sections.log" || true)
if [[ "$lines" -lt 2 ]]; then
  echo "the program wrote $lines lines of section times:" >&2
  cat "$work/sections.log" >&2
  exit 1
fi
echo "== tick sections over $(( (lines - 1) * 100 )) ticks, core $core: median of the lines' medians, us"
# Each line: "tick sections, median us of 100 ticks: name value ... | tick v | between ticks (processor) v".
grep '^tick sections' "$work/sections.log" | tail -n +2 | awk '
  { sub(/^[^:]*: /, ""); gsub(/\| /, ""); gsub(/between ticks \(processor\)/, "between-ticks(processor)")
    for (i = 1; i < NF; i += 2) { name = $i; if (!(name in seen)) { seen[name] = 1; order[++n] = name }
                                  values[name] = values[name] " " $(i + 1) } }
  END { for (k = 1; k <= n; k++) { m = split(substr(values[order[k]], 2), v, " ")
          for (i = 1; i <= m; i++) for (j = i + 1; j <= m; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
          printf "  %-26s %8.1f\n", order[k], v[int((m + 1) / 2)] } }'
awk -v k="$peak_kb" 'BEGIN { printf "  peak resident memory %.1f MB\n", k / 1024 }'
