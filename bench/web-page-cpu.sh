#!/usr/bin/env bash
# Builds the web page (scripts/build-web.sh) and measures the processor time
# it takes at ten generations a second in headless Chromium, against the
# plain JavaScript peer page bench/web-peer.html, in one run
# (bench/web-page-cpu.mjs).
#   KIBRA_PAGE_SECONDS=S   how long each page is watched in a round (default 20)
#   KIBRA_PAGE_ROUNDS=N    how many turns each page takes (default 2)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build-web.sh build/web-release >/dev/null
scripts/install-packages.sh page
node bench/web-page-cpu.mjs build/web-release/site bench "${KIBRA_PAGE_SECONDS:-20}" "${KIBRA_PAGE_ROUNDS:-2}"
