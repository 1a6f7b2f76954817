#!/usr/bin/env bash
# The generation step compiled to WebAssembly and run under node, beside
# the same step on this machine's processor: with 128-bit vectors (through
# Emscripten's SSE2 intrinsics, the web build's own choice, and through the
# portable vector code alone) and without any. Prints nanoseconds per generation and each figure's ratio to
# the native one of its start (natively, the path the program picks on
# this processor: the last listed).
#   KIBRA_BENCH_CORE=N   the core to pin to (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
core=${KIBRA_BENCH_CORE:-2}
jobs=${KIBRA_JOBS:-$(nproc)}
scripts/install-packages.sh web
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs" --target step_timing >/dev/null
taskset -c "$core" build/bench/bench/step_timing >"$work/native"
for vectors in sse2 simd128 none; do
  cmake --preset "web-bench-$vectors" >/dev/null
  cmake --build --preset "web-bench-$vectors" -j"$jobs" >/dev/null
  taskset -c "$core" node --no-experimental-fetch "build/web-bench-$vectors/bench/step_timing.js" \
    >"$work/$vectors"
done

# The native figure of a start: its best path, the last listed.
awk -v core="$core" '
  FNR == 1 { build = FILENAME; sub(".*/", "", build) }
  $1 == "ash" { start = "ash"; path = $4; ns = $5 }
  $1 == "fresh" { start = "fresh"; path = $3; ns = $4 }
  build == "native" { native[start] = ns; nativePath[start] = path }
  build != "native" && path == "vector" { wasm[build, start] = ns }
  END {
    printf "generation step, core %d: ns per generation (ratio to native)\n", core
    split("fresh ash", starts, " ")
    for (i = 1; i <= 2; ++i) {
      s = starts[i]
      printf "  %-5s native %s %7.0f | wasm sse2 %7.0f (%.2fx) | wasm simd128 %7.0f (%.2fx) | wasm none %7.0f (%.2fx)\n",
        s, nativePath[s], native[s], wasm["sse2", s], wasm["sse2", s] / native[s],
        wasm["simd128", s], wasm["simd128", s] / native[s], wasm["none", s], wasm["none", s] / native[s]
    }
  }' "$work/native" "$work/sse2" "$work/simd128" "$work/none"
echo "all paths:"
for build in native sse2 simd128 none; do sed "s/^/  $build: /" "$work/$build"; done
