#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer in build/fuzz and runs each
# one for the given number of seconds, all of them side by side; prints the
# executions and findings of each and fails when any target found something.
#
#   scripts/fuzz.sh all 60        # every target for a minute
#   scripts/fuzz.sh blend 600     # one target: blend, bmp or step
#
# The corpus of each target grows in build/fuzz/corpus/<target>/ from run to
# run; findings (crash-*, leak-*, oom-*, timeout-*) are saved in
# build/fuzz/findings/<target>/ with the log of the run beside them.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 all|blend|bmp|step SECONDS" >&2; exit 2; }
[[ $# -eq 2 && $2 =~ ^[0-9]+$ ]] || usage
case $1 in
  all) targets=(blend bmp step) ;;
  blend | bmp | step) targets=("$1") ;;
  *) usage ;;
esac
seconds=$2

build=build/fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${KIBRA_JOBS:-$(nproc)}" \
  --target bmp_seed_corpus "${targets[@]/#/fuzz_}" >/dev/null

# One target: libFuzzer's own limits, besides its checks and the sanitizers'.
# -rss_limit_mb bounds the whole process; the bitmap target refuses any
# single allocation above 64 MiB itself.
run() {
  local target=$1
  local corpus=$build/corpus/$target findings=$build/findings/$target
  local seeds=()
  [[ $target == bmp ]] && seeds=("$build/fuzz/seeds/bmp")
  mkdir -p "$corpus" "$findings"
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$findings/" \
    "$corpus" "${seeds[@]}" >"$findings/last-run.log" 2>&1
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
declare -A pids
for target in "${targets[@]}"; do
  find "$build/findings/$target" -maxdepth 1 -name 'last-run.log' -delete 2>/dev/null || true
  run "$target" &
  pids[$target]=$!
done

failed=0
for target in "${targets[@]}"; do
  status=0
  wait "${pids[$target]}" || status=$?
  log=$build/findings/$target/last-run.log
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  artifacts=$(sed -n "s/.*Test unit written to \(.*\)/\1/p" "$log")
  count=$(grep -c . <<<"$artifacts" || true)
  corpus=$(find "$build/corpus/$target" -type f | wc -l)
  printf '%-6s %12s executions in %s s (%s/s), corpus %s, findings %s\n' \
    "$target" "${executions:-?}" "$seconds" "${rate:-?}" "$corpus" "$count"
  if [[ $status -ne 0 || $count -ne 0 ]]; then
    failed=1
    echo "$target: libFuzzer exited with $status; the log is $log" >&2
    [[ -n "$artifacts" ]] && echo "$target: saved $artifacts" >&2
    grep -m 20 -E 'ERROR|check failed|runtime error|SUMMARY' "$log" >&2 || true
  fi
done
exit "$failed"
