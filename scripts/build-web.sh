#!/usr/bin/env bash
# Builds the web version: the page kibra.html with its style sheet, loader,
# manifest, icon and service worker, and the program's kibra.js and
# kibra.wasm, in one folder, which any web server can serve as static files.
# Installs Debian's emscripten when it is missing. Prints the folder.
#
# Usage: scripts/build-web.sh [BUILD_DIR]   (default build/web-release, the
# preset web-release's)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/web-release}
# Emscripten's optimiser finds its node modules only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${KIBRA_JOBS:-$(nproc)}
scripts/install-packages.sh web
cmake --preset web-release -B "$build" >/dev/null
cmake --build "$build" -j"$jobs" --target kibra_page
out=$build/site
for f in kibra.html page.css page.js sw.js kibra.webmanifest kibra.svg kibra.js kibra.wasm; do
  [[ -s $out/$f ]] || { echo "build-web: $out/$f was not made" >&2; exit 1; }
done
echo "web page: $(cd "$out" && pwd)/kibra.html"
