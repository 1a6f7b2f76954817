#!/usr/bin/env bash
# Builds the web version: kibra.html, kibra.js and kibra.wasm in one folder,
# which any web server can serve as static files. Installs Debian's
# emscripten when it is missing. Prints the folder (the preset web-release
# builds in build/web-release).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KIBRA_JOBS:-$(nproc)}
scripts/install-packages.sh web
cmake --preset web-release >/dev/null
cmake --build --preset web-release -j"$jobs"
out=build/web-release/app
for f in kibra.html kibra.js kibra.wasm; do
  [[ -s $out/$f ]] || { echo "build-web: $out/$f was not made" >&2; exit 1; }
done
echo "web page: $(cd "$out" && pwd)/kibra.html"
